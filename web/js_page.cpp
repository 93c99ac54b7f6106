#include "web/js_page.h"

#include <emscripten.h>

namespace {

EM_JS(void, page_show, (const std::uint8_t* rgba, int first, int count), {
    Module.page.show(rgba, first, count);
});
EM_JS(void, page_beep, (const double* times, const int* ons, int count), {
    const events = [];
    for (let i = 0; i < count; i++) events.push({time: HEAPF64[(times >> 3) + i], on: HEAP32[(ons >> 2) + i] != 0});
    Module.page.beep(events);
});
EM_JS(void, page_tape, (const char* utf8, int size), { Module.page.tape(UTF8ToString(utf8, size)); });
EM_JS(void, page_waiting, (), { Module.page.waiting(); });
EM_ASYNC_JS(void, page_sleep, (double ms), { await Module.page.sleep(ms); });
EM_JS(double, page_now, (), { return performance.now(); });
EM_JS(void, page_ended, (int status), { Module.page.ended(status); });

}  // namespace

namespace web {

void JsPage::show(const std::uint8_t* rgba, int first, int count) { page_show(rgba, first, count); }

void JsPage::beep(const std::vector<pc98::BeepEvent>& events) {
    std::vector<double> times;
    std::vector<int> ons;
    for (const auto& e : events) {
        times.push_back(static_cast<double>(e.time - events.front().time));
        ons.push_back(e.on ? 1 : 0);
    }
    page_beep(times.data(), ons.data(), static_cast<int>(events.size()));
}

void JsPage::tape(std::string_view line) { page_tape(line.data(), static_cast<int>(line.size())); }
void JsPage::waiting() { page_waiting(); }
void JsPage::sleep(double ms) { page_sleep(ms); }
double JsPage::now_ms() { return page_now(); }
void JsPage::ended(int status) { page_ended(status); }

}  // namespace web
