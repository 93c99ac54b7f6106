// The web edition's runs: each through the run sequence every frontend
// shares, on a fresh machine with drive A: at the page's data folder (where
// the page has put the definition files it uses) and no environment; the
// page reaches the running frontend between its suspensions.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/kept_values.h"
#include "web/page.h"
#include "web/web_frontend.h"

namespace web {

class Edition {
public:
    static constexpr const char* kDriveA = "/zqcalc";

    // Drive A: at `drive_a` (the page's folder; a test's own elsewhere).
    explicit Edition(Page& page, std::string drive_a = kDriveA) : page_(page), drive_a_(std::move(drive_a)) {}

    // One run of the program with its arguments, to its end; the exit
    // status. `kept`: the rate and memory the page kept from its last run
    // (host/kept_values.h), given to the program at start.
    int run(const std::vector<std::string>& args, const host::KeptValues& kept = {});
    // Ends the running program the way the user's ESC ends it (none
    // running: nothing).
    void stop();
    bool running() const { return frontend_ != nullptr; }

    // The running program's frontend; null between runs, when there is
    // nothing to type into.
    WebFrontend* frontend() { return frontend_; }
    // Where the page writes its events and clock.
    PageInput& input() { return input_; }
    // The keys and waits typed in the run so far (the last run's after its
    // end), in key-script notation.
    const std::string& record() const { return record_; }
    // The screen as a screenshot takes it (the last run's, after its end).
    const std::vector<std::uint8_t>& picture();

private:
    Page& page_;
    std::string drive_a_;
    WebFrontend* frontend_ = nullptr;  // owned by the run sequence while it runs
    std::vector<std::uint8_t> picture_;
    PageInput input_;
    std::string record_;
};

}  // namespace web
