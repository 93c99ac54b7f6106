// The frontend core's input queue fed an arbitrary mix of what frontends
// bring in: key scripts typed, host keys (auto-repeats, the kana lock, ESC),
// clicks, pastes, a paste or the script stopped, everything dropped, polls at
// arbitrary moments, with a program that takes keys or lets them wait. What
// it promises: each poll hands over at most one key and never lets time run
// backwards; the record of what was typed parses back, and its keys are the
// keys handed over, in their order.
//
// Input: a byte per action, then its operands (see below).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "host/font.h"
#include "host/frontend_core.h"
#include "host/key_script.h"
#include "pc98/machine.h"

namespace {

host::Font& font() {
    static host::Font f;
    return f;
}

constexpr const char* kTyped[] = {"1", "+", "%", "Escape", "Enter", "q", "\xC3\xA9", "", "ScrollLock"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zq_fuzz::Bytes in(data, size);
    pc98::Machine m;
    std::string record;
    host::FrontendInputs inputs{{}, {}, font()};
    host::FrontendCore core(std::move(inputs), host::FrontendCore::Settings{.record = &record});
    std::vector<std::uint16_t> handed;
    const auto take = [&] {
        std::uint16_t code = 0;
        while (m.keyboard().take_key(code)) handed.push_back(code);
    };
    for (int actions = 0; !in.empty() && actions < 400; ++actions) {
        switch (in.next() % 10) {
        case 0: {
            try {
                core.type(host::parse_key_script(in.text(24)));
            } catch (const host::ScriptError&) {
            }
            break;
        }
        case 1: {
            const auto place = static_cast<host::KeyPlace>(in.next() % host::kKeyPlaces);
            const std::uint8_t bits = in.next();
            const host::KeyModifiers mods{.shift = (bits & 1) != 0, .caps = (bits & 2) != 0, .grph = (bits & 4) != 0,
                                          .ctrl = (bits & 8) != 0};
            const char* typed = kTyped[in.next() % std::size(kTyped)];
            core.host_key(bits & 16 ? std::nullopt : std::optional(place), typed, mods, (bits & 32) != 0);
            break;
        }
        case 2: core.press(static_cast<std::uint16_t>(in.next() | in.next() << 8)); break;
        case 3: {
            const std::size_t held =
                in.next() % 16 == 0 ? core.paste(std::string(host::FrontendCore::kPasteLimit - 8 + in.next() % 16, '1'))
                                    : core.paste(in.text(40));
            if (held > host::FrontendCore::kPasteLimit) zq_fuzz::check(core.paste_cut(), "a paste over the limit not cut");
            break;
        }
        case 4: core.cancel_paste(); break;
        case 5: core.stop_script(); break;
        case 6:
            if (in.next() % 8 == 0) core.drop_input();
            break;
        case 7: take(); break;  // the program reads the keys handed over
        default: {
            const pc98::Micros before = m.clock().now();
            const pc98::Micros deadline = before + pc98::Micros{in.next() << 8 | in.next()} * 1000;
            const int pending = m.keyboard().pending();
            const auto poll = core.poll(m, deadline);
            zq_fuzz::check(m.keyboard().pending() <= pending + 1, "more than one key handed over in a poll");
            if (poll.kind == host::FrontendCore::Poll::Kind::Paused) {
                zq_fuzz::check(poll.until >= before, "a pause that ends before it began");
                m.clock().advance(poll.until - before);
            } else {
                m.clock().advance(pc98::Micros{in.next()} * 1000);
            }
            break;
        }
        }
    }
    take();

    std::vector<std::uint16_t> recorded;
    try {
        for (const auto& step : host::parse_key_script(record))
            if (step.kind == host::ScriptStep::Kind::Key) recorded.push_back(step.code);
    } catch (const host::ScriptError& e) {
        zq_fuzz::fail("a record that does not parse", record + ": " + e.what());
    }
    zq_fuzz::check(recorded == handed, "the record's keys are not the keys handed over", record);
    return 0;
}
