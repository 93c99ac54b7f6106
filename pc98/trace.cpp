#include "pc98/trace.h"

#include <cstdio>
#include <cstdlib>

namespace pc98 {

namespace {
const char* topics_of_environment() {
    const char* t = std::getenv("ZQ_TRACE");
    return t != nullptr ? t : "";
}
}  // namespace

Trace::Trace() : Trace(topics_of_environment()) {}

Trace::Trace(std::string_view topics) {
    while (!topics.empty()) {
        const std::size_t comma = topics.find(',');
        const std::string_view topic = topics.substr(0, comma);
        if (topic == "ports") ports_ = true;
        if (topic == "int") calls_ = true;
        topics = comma == std::string_view::npos ? std::string_view{} : topics.substr(comma + 1);
    }
}

void Trace::port_read(std::uint16_t port) {
    ++counts_.ports;
    if (ports_) std::fprintf(stderr, "zq-trace: port in %02Xh\n", port);
}

void Trace::port_write(std::uint16_t port, std::uint8_t value) {
    ++counts_.ports;
    if (ports_) std::fprintf(stderr, "zq-trace: port out %02Xh %02Xh\n", port, value);
}

void Trace::call(std::uint8_t vector, const Regs& r) {
    ++counts_.calls;
    if (calls_) {
        std::fprintf(stderr, "zq-trace: int %02Xh AX=%04Xh BX=%04Xh CX=%04Xh DX=%04Xh\n", vector, r.ax, r.bx, r.cx,
                     r.dx);
    }
}

}  // namespace pc98
