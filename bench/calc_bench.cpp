// Speed of the program as a user meets it: one key from its arrival to the
// repainted panel (also with the tape made of every key), the full window draw, composing the frame in full and
// after one key, headless start-up to the first key wait, and the font.
//
// Keys are timed inside the running program: a frontend hands the program
// one key per idle poll, and the time from one poll to the next is the key's.
// Keys that only set the scene (a number before an operator) are typed
// untimed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "calculator/zqcal.h"
#include "host/composer.h"
#include "host/font.h"
#include "host/key_script.h"
#include "host/session.h"
#include "host/state_line.h"
#include "host/tape.h"

namespace {

constexpr std::uint16_t kEsc = 0x001B;

std::uint16_t key(std::string_view name)
{
    if (name.size() == 1) return *host::key_of_character(name[0]);
    return *host::key_of_name(name);
}

struct Step {
    std::uint16_t code;
    bool timed;
};

// Runs the program with the shipped definition file; `on_idle` is called at
// every key wait and returns the key to type (ESC ends the run).
void run_program(const std::function<std::uint16_t(pc98::Machine&)>& on_idle)
{
    class Frontend : public pc98::Host {
    public:
        explicit Frontend(const std::function<std::uint16_t(pc98::Machine&)>& f) : f_(f) {}
        void idle(pc98::Machine& m, pc98::Micros deadline) override
        {
            if (m.clock().now() < deadline) m.clock().advance(deadline - m.clock().now());
            if (ended_) return;
            const std::uint16_t code = f_(m);
            ended_ = code == kEsc;
            m.keyboard().push_key(code);
        }

    private:
        const std::function<std::uint16_t(pc98::Machine&)>& f_;
        bool ended_ = false;
    };
    host::Session session;
    Frontend frontend(on_idle);
    session.machine().clock().use_virtual(pc98::DateTime{1995, 4, 1, 10, 0, 0});
    session.prepare(ZQ_BINARY_DIR, {"PATH=A:\\"});
    session.machine().set_host(&frontend);
    session.run_program({});
    session.machine().set_host(nullptr);
}

// Types `cycle` over and over; each timed step is one iteration, timed from
// handing the key over to the program's next wait for a key. The clock is
// read only around timed keys (the harness's own pause and resume would ask
// the kernel for CPU time around every key and weigh on the figure).
// With a tape, every key is also written on it (to memory): the registers
// are read at each wait and the tape's lines made, inside the timed key.
void run_keys(benchmark::State& state, const std::vector<Step>& cycle, host::Tape* tape = nullptr)
{
    using Clock = std::chrono::steady_clock;
    std::size_t next = 0;
    std::optional<Clock::time_point> typed;
    std::uint16_t last = 0;
    host::CalculatorState before;
    run_program([&](pc98::Machine&) -> std::uint16_t {
        if (tape) {
            if (last != 0) {
                host::CalculatorState after = host::calculator_state();
                tape->key_taken(last, before, after);
                before = std::move(after);
            } else {
                before = host::calculator_state();
            }
        }
        if (typed) {
            state.SetIterationTime(std::chrono::duration<double>(Clock::now() - *typed).count());
            typed.reset();
        }
        const Step& s = cycle[next++ % cycle.size()];
        if (s.timed) {
            if (!state.KeepRunning()) return kEsc;
            typed = Clock::now();
        }
        last = s.code;
        return s.code;
    });
}

// With repetitions, the fastest run next to mean and median: on a shared
// machine the slow runs are mostly the neighbours' doing.
double fastest(const std::vector<double>& runs) { return *std::min_element(runs.begin(), runs.end()); }

void BM_DigitKey(benchmark::State& state)
{
    std::vector<Step> cycle;
    for (const char* d : {"1", "2", "3", "4", "5", "6", "7", "8", "9"}) cycle.push_back({key(d), true});
    cycle.push_back({key("HOME"), false});  // AC: a fresh number
    run_keys(state, cycle);
}
BENCHMARK(BM_DigitKey)->UseManualTime()->ComputeStatistics("min", fastest);

void BM_OperatorKey(benchmark::State& state)
{
    run_keys(state, {{key("7"), false}, {key("+"), true}, {key("3"), false}, {key("-"), true}});
}
BENCHMARK(BM_OperatorKey)->UseManualTime()->ComputeStatistics("min", fastest);

void BM_EqualsKey(benchmark::State& state)
{
    // 5 + 0 =, then the repeated "=" keeps adding nothing.
    run_keys(state, {{key("5"), false}, {key("+"), false}, {key("0"), false}, {key("="), true}, {key("="), true},
                     {key("="), true}, {key("="), true}});
}
BENCHMARK(BM_EqualsKey)->UseManualTime()->ComputeStatistics("min", fastest);

void BM_FormulaKey(benchmark::State& state)
{
    // F1 of the shipped file: the price with tax, E*(100+T)/100.
    run_keys(state, {{key("HOME"), false}, {key("2"), false}, {key("0"), false}, {key("F1"), true}, {key("F1"), true},
                     {key("F1"), true}, {key("F1"), true}});
}
BENCHMARK(BM_FormulaKey)->UseManualTime()->ComputeStatistics("min", fastest);

// The same keys with the tape: the difference is what the tape costs a key.
std::size_t tape_lines = 0;
host::Tape counting_tape() { return host::Tape([](std::string_view line) { tape_lines += line.size(); }); }

void BM_OperatorKeyTape(benchmark::State& state)
{
    host::Tape tape = counting_tape();
    run_keys(state, {{key("7"), false}, {key("+"), true}, {key("3"), false}, {key("-"), true}}, &tape);
}
BENCHMARK(BM_OperatorKeyTape)->UseManualTime()->ComputeStatistics("min", fastest);

void BM_EqualsKeyTape(benchmark::State& state)
{
    host::Tape tape = counting_tape();
    run_keys(state, {{key("5"), false}, {key("+"), false}, {key("0"), false}, {key("="), true}, {key("="), true},
                     {key("="), true}, {key("="), true}}, &tape);
}
BENCHMARK(BM_EqualsKeyTape)->UseManualTime()->ComputeStatistics("min", fastest);

void BM_FormulaKeyTape(benchmark::State& state)
{
    host::Tape tape = counting_tape();
    run_keys(state, {{key("HOME"), false}, {key("2"), false}, {key("0"), false}, {key("F1"), true}, {key("F1"), true},
                     {key("F1"), true}, {key("F1"), true}}, &tape);
}
BENCHMARK(BM_FormulaKeyTape)->UseManualTime()->ComputeStatistics("min", fastest);

void BM_WindowMove(benchmark::State& state)
{
    run_keys(state, {{key("RIGHT"), true}, {key("DOWN"), true}, {key("LEFT"), true}, {key("UP"), true}});
}
BENCHMARK(BM_WindowMove)->UseManualTime()->ComputeStatistics("min", fastest);

// The redraw routine: the window and the panel drawn again in full.
void BM_WindowDraw(benchmark::State& state)
{
    run_program([&](pc98::Machine&) -> std::uint16_t {
        for (auto _ : state) ZQcal_redisp();
        return kEsc;
    });
}
BENCHMARK(BM_WindowDraw)->ComputeStatistics("min", fastest);

host::Font& font()
{
    static host::Font f;
    return f;
}

void BM_ComposeFullFrame(benchmark::State& state)
{
    run_program([&](pc98::Machine& m) -> std::uint16_t {
        host::Composer composer(font());
        for (auto _ : state) benchmark::DoNotOptimize(composer.compose(host::screen_state(m.video())).rgb.data());
        return kEsc;
    });
}
BENCHMARK(BM_ComposeFullFrame)->ComputeStatistics("min", fastest);

// The frame composed again after each key: only the spans the key changed.
void BM_ComposeAfterKey(benchmark::State& state)
{
    const std::uint16_t cycle[] = {key("1"), key("2"), key("+"), key("3"), key("="), key("HOME")};
    std::optional<host::Composer> composer;
    std::size_t next = 0, rows = 0;
    run_program([&](pc98::Machine& m) -> std::uint16_t {
        const host::ScreenState s = host::screen_state(m.video());
        if (!composer) {
            composer.emplace(font());
            composer->update_spans(s, m.video().take_dirty_area(), m.clock().now());
        } else {
            const auto t0 = std::chrono::steady_clock::now();
            rows += composer->update_spans(s, m.video().take_dirty_area(), m.clock().now()).count();
            const auto t1 = std::chrono::steady_clock::now();
            state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        }
        if (!state.KeepRunning()) return kEsc;
        return cycle[next++ % std::size(cycle)];
    });
    state.counters["rows"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ComposeAfterKey)->UseManualTime()->ComputeStatistics("min", fastest);

// From a fresh machine to the program's first wait for a key.
void BM_HeadlessStartup(benchmark::State& state)
{
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        std::chrono::steady_clock::time_point t1;
        bool first = true;
        run_program([&](pc98::Machine&) -> std::uint16_t {
            if (first) t1 = std::chrono::steady_clock::now();
            first = false;
            return kEsc;
        });
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
}
BENCHMARK(BM_HeadlessStartup)->UseManualTime()->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

// The font from its file to the glyphs of a first picture.
void BM_FontLoad(benchmark::State& state)
{
    for (auto _ : state) {
        host::Font f;
        benchmark::DoNotOptimize(f.available());
        for (std::uint8_t c = 0x20; c < 0x7F; ++c) benchmark::DoNotOptimize(f.single(c).rows[0]);
        benchmark::DoNotOptimize(f.kanji(0x2422).rows[0]);
    }
}
BENCHMARK(BM_FontLoad)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

}  // namespace

namespace {

// The tape's own part of a key: the registers read once (a frontend's
// "after" is its next "before"), the key looked up and the two lines of an
// "=" made.
void BM_TapeEquals(benchmark::State& state)
{
    run_program([&](pc98::Machine&) -> std::uint16_t {
        host::Tape tape = counting_tape();
        host::CalculatorState before = host::calculator_state(), after = before;
        before.operation = 22;
        before.entry = "3.";
        const std::uint16_t equals = key("=");
        for (auto _ : state) {
            benchmark::DoNotOptimize(after = host::calculator_state());
            tape.key_taken(equals, before, after);
        }
        return kEsc;
    });
}
BENCHMARK(BM_TapeEquals)->ComputeStatistics("min", fastest);

}  // namespace

namespace {

void BM_CalculatorState(benchmark::State& state)
{
    run_program([&](pc98::Machine&) -> std::uint16_t {
        host::CalculatorState s;
        for (auto _ : state) benchmark::DoNotOptimize(s = host::calculator_state());
        return kEsc;
    });
}
BENCHMARK(BM_CalculatorState)->ComputeStatistics("min", fastest);

}  // namespace
