// The whole program in-process: an arbitrary definition file and key script
// (and arguments), run headless on a fresh machine with every layer reset.
// At the end the program must have given the machine back as it found it.
//
// Input: the own definition file, a NUL, the key script, and optionally a
// NUL and the program's arguments separated by blanks. Scripts that do not
// parse, or that wait more than ten minutes in all, are passed over.
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/zqcal.h"
#include "fuzz/fuzz_support.h"
#include "host/composer.h"
#include "host/font.h"
#include "host/frontend.h"
#include "host/headless.h"
#include "host/key_script.h"
#include "host/session.h"
#include "host/state_line.h"
#include "tests/soak/machine_snapshot.h"

namespace {

constexpr pc98::Micros kMostWaiting = 600LL * 1000000;

const zq_fuzz::ScratchDir& scratch()
{
    static const zq_fuzz::ScratchDir dir;
    return dir;
}

host::Font& font()
{
    static host::Font f;
    return f;
}

std::vector<std::string> split_args(std::string_view s)
{
    std::vector<std::string> args;
    std::istringstream in{std::string(s)};
    for (std::string a; in >> a;) args.push_back(a);
    return args;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = input.find('\0');
    if (nul == std::string_view::npos) return -1;
    const std::string_view def = input.substr(0, nul);
    std::string_view script_text = input.substr(nul + 1);
    std::string_view args_text;
    if (const std::size_t second = script_text.find('\0'); second != std::string_view::npos) {
        args_text = script_text.substr(second + 1);
        script_text = script_text.substr(0, second);
    }

    std::vector<host::ScriptStep> script;
    try {
        script = host::parse_key_script(script_text);
    } catch (const host::ScriptError&) {
        return -1;
    }
    pc98::Micros waiting = 0;
    for (const auto& step : script) waiting += step.wait;
    if (waiting > kMostWaiting) return -1;
    const std::vector<std::string> args = split_args(args_text);
    bool addin = false;
    for (const auto& a : args) addin = addin || ((a[0] == '/' || a[0] == '-') && a.size() > 1 && a[1] == '@');

    const auto& dir = scratch();
    dir.write("zqcalc.def", def);

    host::Session session;
    pc98::Machine& m = session.machine();
    m.clock().use_virtual(pc98::DateTime{1995, 6, 30, 23, 58, 0});
    m.dos().set_exec_runner([](const std::filesystem::path&, const std::vector<std::string>&) { return -1; });
    session.prepare(dir.path(), {"PATH=A:\\", "COMSPEC=A:\\COMMAND.COM"});
    session.put_screen_text({"A>zqcalc", "\x82\xa0 text under the window \x88\x9f"});
    const auto before = zq_soak::MachineSnapshot::take(m);

    std::string state;
    host::HeadlessFrontend frontend(std::move(script), [&](pc98::Machine& machine) {
        host::Composer composer(font());
        composer.compose(host::screen_state(machine.video()));
        state = host::state_line(host::calculator_state());
    });
    int status = 0;
    {
        const host::BoundFrontend bound(m, frontend);
        status = session.run_program(args);
    }
    frontend.finish(m);
    zq_fuzz::check(!frontend.stopped_stuck(), "the program did not end after ESC");

    zq_fuzz::check(status == 0, "exit status", std::to_string(status));
    zq_fuzz::check(!state.empty() && state.front() == '{', "no state line");
    zq_fuzz::check(ZQcal_err == 0 || ZQcal_err == 1, "error state");
    if (!addin) {
        const std::string diff = zq_soak::differences(before, zq_soak::MachineSnapshot::take(m));
        zq_fuzz::check(diff.empty(), "machine not given back:", diff);
    }
    return 0;
}
