#include "web/edition.h"

namespace web {

Edition::Edition(Page& page) : font_(ZQ_FONT_FILE), frontend_(font_, page) {}

int Edition::run(const std::vector<std::string>& args) {
    last_.reset();
    session_ = std::make_unique<host::Session>();
    pc98::Machine& m = session_->machine();
    m.clock().use_virtual(pc98::Clock::host_local_time());
    session_->prepare(kDriveA, {});
    m.set_idle_slice(WebFrontend::kIdleSlice);
    frontend_.begin_run();
    m.set_frontend(&frontend_);
    const int status = session_->run_program(args);
    m.set_frontend(nullptr);
    frontend_.show(m);
    last_ = std::move(session_);
    return status;
}

void Edition::stop() {
    if (session_) frontend_.end_run();
}

const std::vector<std::uint8_t>& Edition::picture() {
    host::Session* s = session_ ? session_.get() : last_.get();
    if (s != nullptr) picture_ = frontend_.picture(s->machine());
    return picture_;
}

}  // namespace web
