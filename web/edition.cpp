#include "web/edition.h"

#include <cstdio>
#include <memory>

#include "host/run.h"
#include "host/text_out.h"

namespace web {

int Edition::run(const std::vector<std::string>& args, const host::KeptValues& kept) {
    host::Options options;
    options.program_args = args;
    record_.clear();
    const auto make = [this](host::FrontendInputs inputs, host::TextOut&) -> std::unique_ptr<host::Frontend> {
        auto frontend = std::make_unique<WebFrontend>(std::move(inputs), page_, input_, record_, picture_);
        frontend_ = frontend.get();
        return frontend;
    };
    // No screenshot writer: the page saves its pictures through the browser.
    host::StdioOut out(stdout), err(stderr);
    host::RunPlace place{drive_a_, {}};
    host::give_kept_values(place.environment, kept);
    const int status = host::run(options, place, make, out, err, nullptr);
    frontend_ = nullptr;
    return status;
}

void Edition::stop() {
    if (frontend_ != nullptr) frontend_->end_run();
}

const std::vector<std::uint8_t>& Edition::picture() {
    if (frontend_ != nullptr) picture_ = frontend_->picture();
    // Before the first run's end: a black screen, made only when asked for.
    if (picture_.empty()) picture_.resize(static_cast<std::size_t>(host::kWidth) * host::kHeight * 4);
    return picture_;
}

}  // namespace web
