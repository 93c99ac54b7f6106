// What a frontend of the run sequence is, and the machine it drives: a
// frontend answers the machine's idle call (the program polls an empty key
// buffer) by showing what changed, typing the next key and letting time pass
// up to the poll's deadline, in virtual time, by sleeping on the host's event
// queue, or by sleeping in a browser until its next event. What every
// frontend does alike is its core's (host/frontend_core.h). It never unwinds
// the program: to end a run it types ESC, as the user would.
//
// The frontends reach the machine through this header only (its clock, key
// buffer, video state and beeper; pc98/machine.h).
#pragma once

#include <functional>
#include <vector>

#include "host/key_script.h"
#include "pc98/machine.h"

namespace host {

class Font;
class FrontendCore;
class TextOut;

// Called once, when the script is used up and the program waits for a key.
using Snapshot = std::function<void(pc98::Machine&)>;

// What the run sequence hands a frontend it makes.
struct FrontendInputs {
    ScriptQueue script;  // typed first
    Snapshot snapshot;
    Font& font;
    TextOut* tape = nullptr;  // --tape: where the tape goes (the frontend core writes it)
    int stop_notice = -1;  // readable once a stop signal is caught (StopSignals::notice_fd), or -1
};

class Frontend : public pc98::Host {
public:
    // What it does alike with the others (none: a test's own frontend).
    virtual FrontendCore* core() { return nullptr; }
    // The clock and idle slice the frontend runs the machine with; called on
    // the fresh machine before anything runs.
    virtual void start(pc98::Machine& m) = 0;
    // After the program has returned (the last frames, sounds, snapshot).
    virtual void finish(pc98::Machine& m) = 0;
    // True when the state line is printed at exit rather than at the snapshot.
    virtual bool state_at_exit() const { return false; }
    // True when the frontend had to stop a program that did not end when
    // asked (the run's status is then ExitStatus::Stuck).
    virtual bool stopped_stuck() const { return false; }
};

// The frontend bound to the machine for the lifetime of the object.
class BoundFrontend {
public:
    BoundFrontend(pc98::Machine& m, pc98::Host& host) : m_(m) { m_.set_host(&host); }
    ~BoundFrontend() { m_.set_host(nullptr); }
    BoundFrontend(const BoundFrontend&) = delete;
    BoundFrontend& operator=(const BoundFrontend&) = delete;

private:
    pc98::Machine& m_;
};

}  // namespace host
