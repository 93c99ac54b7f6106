#include "host/window/window_slot.h"

#include <fcntl.h>
#include <unistd.h>

#include <system_error>

#include "host/window/window_state.h"

namespace host {

WindowSlot::WindowSlot(const std::filesystem::path& file) {
    if (file.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (!writable_kept_file(file)) return;
    fd_ = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0600);
    if (fd_ < 0) return;
    for (int slot = 0; slot < kSlots; ++slot) {
        // A lock of the open file, not of the process: a second window of
        // one process would not share it.
        struct flock byte {};
        byte.l_type = F_WRLCK;
        byte.l_whence = SEEK_SET;
        byte.l_start = slot;
        byte.l_len = 1;
        if (fcntl(fd_, F_OFD_SETLK, &byte) == 0) {
            number_ = slot;
            return;
        }
    }
    number_ = kSlots - 1;
}

WindowSlot::~WindowSlot() {
    if (fd_ >= 0) close(fd_);
}

}  // namespace host
