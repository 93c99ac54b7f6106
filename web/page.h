// What the browser page and the program tell each other. The page writes its
// events (keys, taps) and its clock into the program's memory (PageInput)
// and wakes the program; the program, each time it goes to sleep, hands the
// page one notice of everything that changed (rows of the picture, tape
// lines, beeper changes, the display, the buttons). So a key in steady
// typing crosses between the two twice: the key in, the notice out.
// web/js_page.cpp is the page itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace web {

// One event of the page, laid out for its JavaScript (web/site/zqcalc.js).
struct PageEvent {
    enum Kind : std::int32_t { kKey = 1, kPress = 2 };
    std::int32_t kind = 0;
    std::int32_t code = 0;  // kPress: the key code (a tap on a button, the page's ESC)
    std::int32_t shift = 0, caps = 0, alt = 0, ctrl = 0, repeat = 0;  // kKey: as the browser gives them
    std::int32_t taken = 0;  // written back: 1 when the key was the calculator's
    char place[32] = {};     // kKey: the key's place ("KeyA"), UTF-8, null-ended
    char typed[32] = {};     // kKey: what it typed ("a"), UTF-8, null-ended
};
static_assert(sizeof(PageEvent) == 96);

struct PageInput {
    static constexpr int kEvents = 16;
    double now_ms = -1;  // the page's steady clock when it last woke the program
    std::int32_t count = 0;  // events written since the program last took them
    std::int32_t unused = 0;
    PageEvent events[kEvents];
};
static_assert(offsetof(PageInput, events) == 16);

// What changed since the last notice.
struct PageNotice {
    const std::uint8_t* rgba = nullptr;  // the 640-pixel-wide RGBA frame
    int first_row = 0, rows = 0;         // the band of rows that changed (0 rows: none)
    std::string_view tape;               // new tape lines, each ended by '\n'
    const std::vector<double>* beeps = nullptr;  // beeper changes: time (us from the first), on (1/0)
    const std::string* live = nullptr;     // what a screen reader hears of the keys since the last notice, when new
    const std::string* buttons = nullptr;  // the buttons as JSON, when they changed
    bool settled = false;                  // every typed key and script is used up
};

class Page {
public:
    virtual ~Page() = default;
    // Shows the notice, then sleeps until the page wakes the program or `ms`
    // have passed (negative: until woken).
    virtual void sleep(const PageNotice& notice, double ms) = 0;
    // Shows the notice without sleeping (the last one of a run).
    virtual void tell(const PageNotice& notice) = 0;
    // The run ended with `status` (the screen has been given back).
    virtual void ended(int status) = 0;
};

}  // namespace web
