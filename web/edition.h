// The web edition's runs: one font for the page's life, and for each run a
// session of its own (a fresh machine) with drive A: at the page's data
// folder, where the page has put the definition files it uses.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/font.h"
#include "host/session.h"
#include "web/page.h"
#include "web/web_frontend.h"

namespace web {

class Edition {
public:
    static constexpr const char* kDriveA = "/zqcalc";

    explicit Edition(Page& page);

    // One run of the program with its arguments, to its end; the exit status.
    int run(const std::vector<std::string>& args);
    // Ends the running program the way the user's ESC ends it (none
    // running: nothing). Not Machine::request_stop: its ESC on every read
    // never lets the frame's flush of the key buffer at exit end.
    void stop();
    bool running() const { return session_ != nullptr; }

    WebFrontend& frontend() { return frontend_; }
    // The screen as a screenshot takes it (the last run's, after its end).
    const std::vector<std::uint8_t>& picture();

private:
    host::Font font_;
    WebFrontend frontend_;
    std::unique_ptr<host::Session> session_;
    std::unique_ptr<host::Session> last_;  // the ended run's machine, for its picture
    std::vector<std::uint8_t> picture_;
};

}  // namespace web
