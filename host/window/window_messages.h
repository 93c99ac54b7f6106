// The run's warnings as the window shows them too: every line written goes
// on to standard error (or wherever `err` writes) as it is, and the newest
// one is kept for the window to draw over its picture until the next key.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/text_out.h"

namespace host {

class WindowMessages : public TextOut {
public:
    explicit WindowMessages(TextOut* err) : err_(err) {}

    bool write(std::string_view bytes) override;
    bool flush() override { return err_ == nullptr || err_->flush(); }
    int error() const override { return err_ != nullptr ? err_->error() : 0; }

    // The newest whole line since the last call, without its "zqcalc: ".
    std::optional<std::string> take();

private:
    TextOut* err_;
    std::string partial_;
    std::optional<std::string> newest_;
};

}  // namespace host
