// A stop signal seen by a window asleep on SDL's event queue. SDL's wait on
// the display's connection goes on sleeping after a signal, so a thread of
// its own waits on the stop notice (StopSignals::notice_fd) and pushes an
// event of the type below, which ends the wait at once.
#pragma once

#include <SDL.h>

#include <thread>

namespace host {

class StopNotice {
public:
    // `notice_fd`: readable once a stop signal is caught; -1: none comes.
    // SDL's event subsystem must be running.
    explicit StopNotice(int notice_fd);
    ~StopNotice();  // ends the thread
    StopNotice(const StopNotice&) = delete;
    StopNotice& operator=(const StopNotice&) = delete;

    bool is(const SDL_Event& e) const { return type_ != kNone && e.type == type_; }

private:
    static constexpr Uint32 kNone = static_cast<Uint32>(-1);
    void watch(int notice_fd);

    Uint32 type_ = kNone;
    int quit_[2] = {-1, -1};  // a pipe: closing its write end ends the thread
    std::thread thread_;
};

}  // namespace host
