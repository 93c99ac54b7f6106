// The page of the browser: the Page calls go to the JavaScript module's page
// object (web/site/zqcalc.js), the sleep through Asyncify, which suspends
// the whole program until the page's promise settles.
#pragma once

#include "web/page.h"

namespace web {

class JsPage : public Page {
public:
    void show(const std::uint8_t* rgba, int first, int count) override;
    void beep(const std::vector<pc98::BeepEvent>& events) override;
    void tape(std::string_view line) override;
    void waiting() override;
    void sleep(double ms) override;
    double now_ms() override;
    // The run ended with `status` (the screen has been given back).
    void ended(int status);
};

}  // namespace web
