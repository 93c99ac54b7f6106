#include "web/js_page.h"

#include <emscripten.h>

namespace {

// One call for the whole notice: the page reads what it names from the
// program's memory, then keeps the function that wakes the program (or,
// not to sleep, calls it at once).
EM_JS(void, page_sleep,
      (int sleep, double ms, const std::uint8_t* rgba, int first_row, int rows, const char* tape, int tape_size,
       const double* beeps, int beep_count, const char* live, const char* buttons, int settled),
      {
          return Asyncify.handleSleep((wake) => Module.page.notice({
              sleep: sleep != 0, ms, rgba, firstRow: first_row, rows,
              tape: tape_size > 0 ? UTF8ToString(tape, tape_size) : "",
              beeps: beep_count > 0 ? Array.from(HEAPF64.subarray(beeps >> 3, (beeps >> 3) + 2 * beep_count)) : null,
              live: live ? UTF8ToString(live) : null,
              buttons: buttons ? UTF8ToString(buttons) : null, settled: settled != 0,
          }, wake));
      });
EM_JS(void, page_ended, (int status), { Module.page.ended(status); });

}  // namespace

namespace web {

namespace {

void notice(const PageNotice& n, bool sleep, double ms) {
    page_sleep(sleep ? 1 : 0, ms, n.rgba, n.first_row, n.rows, n.tape.data(), static_cast<int>(n.tape.size()),
               n.beeps != nullptr ? n.beeps->data() : nullptr, n.beeps != nullptr ? static_cast<int>(n.beeps->size() / 2) : 0,
               n.live != nullptr ? n.live->c_str() : nullptr,
               n.buttons != nullptr ? n.buttons->c_str() : nullptr, n.settled ? 1 : 0);
}

}  // namespace

void JsPage::sleep(const PageNotice& n, double ms) { notice(n, true, ms); }
void JsPage::tell(const PageNotice& n) { notice(n, false, 0); }

void JsPage::ended(int status) { page_ended(status); }

}  // namespace web
