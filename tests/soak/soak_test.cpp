// Soak: a long run of random keys through the headless program with the
// shipped definition file. Between keys the calculator's invariants hold; at
// the end every DOS memory block is given back and the machine is as the
// program found it. ZQ_SOAK_KEYS sets the number of keys (tools/soak runs a
// million under the sanitizers).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "calculator/zqcal.h"
#include "host/headless.h"
#include "host/key_script.h"
#include "host/session.h"
#include "tests/soak/machine_snapshot.h"

namespace {

constexpr pc98::Micros kSecond = 1000000;

std::size_t soak_keys()
{
    const char* v = std::getenv("ZQ_SOAK_KEYS");
    return v != nullptr ? std::strtoull(v, nullptr, 10) : 20000;
}

// Mostly the calculator's own keys, now and then a key it has no use for,
// a pause long enough for the idle timer, or a raw code. Never ESC.
std::vector<host::ScriptStep> random_script(std::size_t keys, unsigned seed)
{
    static const char* const names[] = {"RET", "TAB", "BS", "SPACE", "UP", "DOWN", "LEFT", "RIGHT", "ROLLUP", "ROLLDOWN",
                                        "INS", "DEL", "HOME", "HELP", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10"};
    static const char calc_chars[] = "0123456789.+-*/=~%";
    std::mt19937 rng(seed);
    std::vector<host::ScriptStep> script;
    script.reserve(keys + keys / 100);
    std::size_t typed = 0;
    while (typed < keys) {
        const unsigned r = rng() % 1000;
        std::uint16_t code = 0;
        if (r < 600) {
            code = *host::key_of_character(calc_chars[rng() % (sizeof calc_chars - 1)]);
        } else if (r < 900) {
            code = *host::key_of_name(names[rng() % std::size(names)]);
        } else if (r < 995) {
            code = *host::key_of_character(static_cast<char>(' ' + rng() % 95));
        } else if (r < 998) {
            code = static_cast<std::uint16_t>(rng());
            if ((code & 0xFF) == 0x1B) code = 0x0031;
        } else {
            script.push_back(host::ScriptStep::pause(static_cast<pc98::Micros>(rng() % 90) * kSecond));
            continue;
        }
        script.push_back(host::ScriptStep::key(code));
        ++typed;
    }
    return script;
}

bool register_ok(const char* r) { return std::memchr(r, 0, 18) != nullptr; }

// The headless frontend, checking the calculator's invariants each time the
// program waits for a key.
class CheckingFrontend : public pc98::Host {
public:
    CheckingFrontend(std::vector<host::ScriptStep> script) : inner_(std::move(script), {}) {}

    void idle(pc98::Machine& m, pc98::Micros deadline) override
    {
        if (failures_.size() < 5) check();
        beeps_ += m.beeper().timeline().size();  // drained as a window would play it
        m.beeper().clear_timeline();
        inner_.idle(m, deadline);
    }
    void finish(pc98::Machine& m) { inner_.finish(m); }
    std::size_t keys_typed() const { return inner_.keys_typed(); }
    const std::vector<std::string>& failures() const { return failures_; }
    std::size_t beeps() const { return beeps_; }

private:
    void check()
    {
        const auto fail = [&](const std::string& what) {
            failures_.push_back(what + " after key " + std::to_string(inner_.keys_typed()));
        };
        for (const char* r : {ZQcal_ent, ZQcal_acc, ZQcal_bak, ZQcal_mem})
            if (!register_ok(r)) fail("a register longer than 17 characters");
        if (ZQcal_err != 0 && ZQcal_err != 1) fail("error state " + std::to_string(ZQcal_err));
        if (ZQcal_ope != 0 && (ZQcal_ope < 21 || ZQcal_ope > 25)) fail("pending operation " + std::to_string(ZQcal_ope));
        if (lx < 1 || lx > lx_lim || ly < 1 || ly > ly_lim) fail("window at " + std::to_string(lx) + "," + std::to_string(ly));
    }

    host::HeadlessFrontend inner_;
    std::vector<std::string> failures_;
    std::size_t beeps_ = 0;
};

TEST(Soak, RandomKeysLeaveNothingBehind)
{
    const std::size_t keys = soak_keys();
    auto script = random_script(keys, 19950101);
    // Drive A: holds the shipped definition file with an idle time of one
    // minute and the key click added, so that the pauses wake the saver.
    char tmpl[] = "/tmp/zqsoak-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::filesystem::path drive_a = tmpl;
    {
        std::ifstream shipped(std::filesystem::path(ZQ_BINARY).parent_path() / "zqcalc.def", std::ios::binary);
        ASSERT_TRUE(shipped);
        std::ofstream def(drive_a / "zqcalc.def", std::ios::binary);
        def << "SAVER_TIME 1\r\nB+\r\n" << shipped.rdbuf();
    }

    host::Session session;
    pc98::Machine& m = session.machine();
    m.clock().use_virtual(pc98::DateTime{1995, 12, 31, 23, 0, 0});
    m.dos().set_exec_runner([](const std::filesystem::path&, const std::vector<std::string>&) { return -1; });
    session.prepare(drive_a, {"PATH=A:\\", "COMSPEC=A:\\COMMAND.COM"});
    session.put_screen_text({"A>zqcalc", "\x88\xea\x93\xfa\x82\xcc\x8f\x49\x82\xed\x82\xe8" /* 一日の終わり */});
    const auto before = zq_soak::MachineSnapshot::take(m);

    CheckingFrontend frontend(std::move(script));
    m.set_host(&frontend);
    const int status = session.run_program({});
    m.set_host(nullptr);
    frontend.finish(m);

    EXPECT_EQ(status, 0);
    EXPECT_EQ(frontend.keys_typed(), keys);
    EXPECT_TRUE(frontend.failures().empty()) << frontend.failures().front();
    EXPECT_EQ(zq_soak::differences(before, zq_soak::MachineSnapshot::take(m)), "");
    EXPECT_GT(frontend.beeps(), 0u);  // the key click was heard
    std::filesystem::remove_all(drive_a);
}

}  // namespace
