// What the model leaves unanswered: a port no chip answers, a software
// interrupt function no BIOS, DOS or resident program answers. Every such
// event is counted (tests of whole runs expect none); with ZQ_TRACE set to a
// comma-separated list of topics, "ports" and "int", each event of those
// topics also writes one line to standard error:
//
//   zq-trace: port in 43h
//   zq-trace: port out 5Fh 00h
//   zq-trace: int 18h AX=1800h BX=5454h CX=0000h DX=0000h
#pragma once

#include <cstdint>
#include <string_view>

#include "pc98/regs.h"

namespace pc98 {

struct Unanswered {
    int ports = 0;  // reads and writes
    int calls = 0;  // interrupt functions
};

class Trace {
public:
    Trace();                                  // topics from ZQ_TRACE
    explicit Trace(std::string_view topics);  // e.g. "ports,int"

    void port_read(std::uint16_t port);
    void port_write(std::uint16_t port, std::uint8_t value);
    void call(std::uint8_t vector, const Regs& r);

    const Unanswered& counts() const { return counts_; }

private:
    bool ports_ = false;
    bool calls_ = false;
    Unanswered counts_;
};

}  // namespace pc98
