/*
 * Cuts the written bytes into lines, whatever pieces they come in, and holds the newest finished
 * one until take() moves it out.
 */
#include "host/window/window_messages.h"

namespace host {

bool WindowMessages::write(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t end = bytes.find('\n', at);
        if (end == std::string_view::npos) {
            // No newline yet: the tail waits here, so "ab" and then "c\n" make the line "abc".
            partial_ += bytes.substr(at);
            break;
        }
        partial_ += bytes.substr(at, end - at);
        constexpr std::string_view kName = "zqcalc: ";
        newest_ = partial_.starts_with(kName) ? partial_.substr(kName.size()) : partial_;
        partial_.clear();
        at = end + 1;
    }
    return err_ == nullptr || err_->write(bytes);
}

std::optional<std::string> WindowMessages::take() {
    std::optional<std::string> line;
    line.swap(newest_);
    return line;
}

}  // namespace host
