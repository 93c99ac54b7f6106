// The page of the browser: the Page calls go to the JavaScript module's page
// object (web/site/zqcalc.js); the sleep goes through Asyncify, which
// suspends the whole program until the page wakes it (at once, from within
// the event that woke it).
#pragma once

#include "web/page.h"

namespace web {

class JsPage : public Page {
public:
    void sleep(const PageNotice& notice, double ms) override;
    void tell(const PageNotice& notice) override;
    void ended(int status) override;
};

}  // namespace web
