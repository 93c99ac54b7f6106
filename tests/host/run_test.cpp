// The run sequence with frontends of the test's making: when the state line
// is printed, the status of a run its frontend had to stop, and a frontend
// that cannot run.
#include "host/run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <sstream>

#include "host/composer.h"
#include "host/key_script.h"
#include "host/tape.h"
#include "host/deadlines.h"
#include "host/headless.h"

namespace host {
namespace {

constexpr std::uint16_t kEsc = 0x001B;

// Types its script one key per poll, takes the snapshot, types `after`, then
// ESC; told to, it reports that it had to stop the program.
class PlannedFrontend : public Frontend {
public:
    struct Plan {
        const char* after = "";
        bool stop = false;
        bool state_at_exit = false;
    };

    PlannedFrontend(FrontendInputs inputs, Plan plan)
        : script_(inputs.script.steps()), snapshot_(std::move(inputs.snapshot)),
          after_(parse_key_script(plan.after)), plan_(plan) {}

    void start(pc98::Machine& m) override { m.clock().use_virtual(pc98::DateTime{1995, 6, 1, 12, 0, 0}); }
    void idle(pc98::Machine& m, pc98::Micros deadline) override {
        m.clock().advance(std::max<pc98::Micros>(deadline - m.clock().now(), 1));
        if (next_ < script_.size()) {
            if (m.keyboard().push_key(script_[next_].code)) ++next_;
            return;
        }
        if (!snapshot_taken_) {
            snapshot_taken_ = true;
            snapshot_(m);
        }
        if (after_next_ < after_.size()) {
            if (m.keyboard().push_key(after_[after_next_].code)) ++after_next_;
            return;
        }
        stopped_ = plan_.stop;  // as if the program had not ended in time
        m.keyboard().push_key(kEsc);
    }
    void finish(pc98::Machine&) override { ++finished; }
    bool state_at_exit() const override { return plan_.state_at_exit; }
    bool stopped_stuck() const override { return stopped_; }

    inline static int finished = 0;

private:
    std::vector<ScriptStep> script_;
    Snapshot snapshot_;
    std::vector<ScriptStep> after_;
    Plan plan_;
    std::size_t next_ = 0, after_next_ = 0;
    bool snapshot_taken_ = false;
    bool stopped_ = false;
};

const RunPlace kPlace{std::filesystem::path(ZQ_BINARY).parent_path(), {"PATH=A:\\"}};

Options with_keys(const std::string& keys) {
    Options o;
    o.keys = keys;
    o.print_state = true;
    return o;
}

TEST(Run, StateLineAndStatusFollowTheFrontend) {
    const struct {
        const char* name;
        PlannedFrontend::Plan plan;
        const char* display;
        int status;
        const char* message;
    } cases[] = {
        {"state at the snapshot", {"*2{RET}", false, false}, "\"15.\"", 0, ""},
        {"state at exit", {"*2{RET}", false, true}, "\"30.\"", 0, ""},
        {"stopped", {"", true, false}, "\"15.\"", code_of(ExitStatus::Stuck), "did not end after ESC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StringOut out, err;
        PlannedFrontend::finished = 0;
        const MakeFrontend make = [&](FrontendInputs inputs, TextOut&) {
            return std::make_unique<PlannedFrontend>(std::move(inputs), c.plan);
        };
        const int status = run(with_keys("12+3{RET}"), kPlace, make, out, err);
        EXPECT_EQ(status, c.status) << err.text();
        EXPECT_EQ(PlannedFrontend::finished, 1);  // after the program has returned, also when stopped
        const std::string printed = out.text();
        EXPECT_NE(printed.find(std::string("{\"display\": ") + c.display), std::string::npos) << printed;
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
        EXPECT_NE(err.text().find(c.message), std::string::npos) << err.text();
    }
}

// A stop signal caught while the program works on the last key it took:
// that key's lines are on the tape all the same, as its result is in the
// state line.
TEST(Run, AStopSignalKeepsTheLastKeysLinesOnTheTape) {
    // The headless frontend, signalled as it hands over the last key.
    class Signalled : public Frontend {
    public:
        explicit Signalled(FrontendInputs inputs) : inner_(std::move(inputs)) {}
        FrontendCore* core() override { return inner_.core(); }
        void start(pc98::Machine& m) override { inner_.start(m); }
        void idle(pc98::Machine& m, pc98::Micros deadline) override {
            inner_.idle(m, deadline);
            if (inner_.keys_typed() == 5 && !raised_) {
                raised_ = true;
                std::raise(SIGTERM);
            }
        }
        void finish(pc98::Machine& m) override { inner_.finish(m); }

    private:
        HeadlessFrontend inner_;
        bool raised_ = false;
    };
    Options options = with_keys("12+3{RET}");
    options.tape = "-";
    StringOut out, err;
    const MakeFrontend make = [](FrontendInputs inputs, TextOut&) { return std::make_unique<Signalled>(std::move(inputs)); };
    EXPECT_EQ(run(options, kPlace, make, out, err), code_of(ExitStatus::Signalled) + SIGTERM) << err.text();
    const std::string printed = out.text();
    EXPECT_NE(printed.find("{\"display\": \"15.\""), std::string::npos) << printed;
    EXPECT_TRUE(printed.starts_with(tape_line("12", "+") + "\n" + tape_line("3", "=") + "\n" +
                                    tape_line("15", "\u2731") + "\n"))
        << printed;
}

// How long a frontend that shows the screen may sleep in the key wait of an
// idle calculator (no saver, no clock display): until a key, unless
// something on the screen blinks.
TEST(Run, AnIdleKeyWaitSleepsUntilAKeyOrTheNextBlink) {
    struct Seen {
        pc98::Micros until = 0, blinking = 0, phase = 0, steady = 0;
    } seen;
    struct Sleeper : Frontend {
        explicit Sleeper(Seen& found) : seen(found) {}
        void start(pc98::Machine& m) override { m.clock().use_virtual(pc98::DateTime{1995, 6, 1, 12, 0, 0}); }
        void idle(pc98::Machine& m, pc98::Micros deadline) override {
            if (polls++ > 0) {
                m.keyboard().push_key(kEsc);
                return;
            }
            const pc98::Micros now = m.clock().now();
            seen.until = wake_time(m, deadline);
            pc98::Video& video = m.video();
            video.set_cursor_shown(true);
            video.set_cursor_form(0, 15, true);
            seen.blinking = wake_time(m, deadline) - now;
            seen.phase = now % Composer::kBlinkHalfPeriod;
            video.set_cursor_form(0, 15, false);
            seen.steady = wake_time(m, deadline);
            video.set_cursor_shown(false);
            m.keyboard().push_key(kEsc);
        }
        void finish(pc98::Machine&) override {}
        Seen& seen;
        int polls = 0;
    };
    const MakeFrontend make = [&](FrontendInputs, TextOut&) { return std::make_unique<Sleeper>(seen); };
    StringOut out, err;
    ASSERT_EQ(run(Options{}, kPlace, make, out, err), 0) << err.text();
    EXPECT_EQ(seen.until, kNoDeadline);
    EXPECT_EQ(seen.blinking, Composer::kBlinkHalfPeriod - seen.phase);
    EXPECT_EQ(seen.steady, kNoDeadline);
}

TEST(Run, NothingRunsWithoutAFrontendOrWithBadInputs) {
    int made = 0;
    const MakeFrontend refuse = [&](FrontendInputs, TextOut& err) -> std::unique_ptr<Frontend> {
        ++made;
        err << "no frontend here\n";
        return nullptr;
    };
    StringOut out, err;
    EXPECT_EQ(run(with_keys("1"), kPlace, refuse, out, err), code_of(ExitStatus::Usage));
    EXPECT_EQ(made, 1);
    EXPECT_EQ(err.text(), "no frontend here\n");

    // A bad key script is found before any frontend is made.
    EXPECT_EQ(run(with_keys("{NOPE}"), kPlace, refuse, out, err), code_of(ExitStatus::Usage));
    EXPECT_EQ(made, 1);

    // So is a screenshot asked of an edition without a screenshot writer.
    Options shot = with_keys("1");
    shot.screenshot = "unwritten.png";
    err.clear();
    EXPECT_EQ(run(shot, kPlace, refuse, out, err, nullptr), code_of(ExitStatus::Usage));
    EXPECT_EQ(made, 1);
    EXPECT_NE(err.text().find("writes no screenshots"), std::string::npos) << err.text();
    EXPECT_TRUE(out.text().empty());
}

}  // namespace
}  // namespace host
