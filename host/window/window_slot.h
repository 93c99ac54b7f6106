// Which of the windows open at once this one is: the first free byte of a
// small lock file in the state folder, locked for the window's life (the
// lock goes with the process, however it ends). The first window opens in
// the middle of the screen, each further one a step down and to the right of
// it, so none opens exactly on top of another.
#pragma once

#include <filesystem>

namespace host {

class WindowSlot {
public:
    static constexpr int kSlots = 16;  // past these, the last one is shared
    static constexpr int kStep = 40;   // pixels down and to the right per slot

    // Without a file (no state folder): the first slot.
    explicit WindowSlot(const std::filesystem::path& file);
    ~WindowSlot();
    WindowSlot(const WindowSlot&) = delete;
    WindowSlot& operator=(const WindowSlot&) = delete;

    int number() const { return number_; }

private:
    int fd_ = -1;
    int number_ = 0;
};

}  // namespace host
