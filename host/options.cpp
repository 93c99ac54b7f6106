#include "host/options.h"

#include <algorithm>

namespace host {

namespace {

int parse_scale(const std::string& v) {
    int n = 0;
    if (v.empty() || v.size() > 2) throw UsageError("--scale needs a whole number from 1 to 16, not '" + v + "'");
    for (char c : v) {
        if (c < '0' || c > '9') throw UsageError("--scale needs a whole number from 1 to 16, not '" + v + "'");
        n = n * 10 + (c - '0');
    }
    if (n < 1 || n > 16) throw UsageError("--scale needs a whole number from 1 to 16, not '" + v + "'");
    return n;
}

}  // namespace

Options parse_options(const std::vector<std::string>& args) {
    Options o;
    bool hosts_done = false;
    std::vector<std::string> given;  // the options with a value seen so far
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (!hosts_done && a == "-h") {
            o.help = true;
            continue;
        }
        if (hosts_done || a.rfind("--", 0) != 0) {
            o.program_args.push_back(a);
            continue;
        }
        if (a == "--") {
            hosts_done = true;
            continue;
        }
        std::string name = a;
        std::optional<std::string> inline_value;
        if (const auto eq = a.find('='); eq != std::string::npos) {
            name = a.substr(0, eq);
            inline_value = a.substr(eq + 1);
        }
        auto flag = [&](bool& target) {
            if (inline_value) throw UsageError(name + " takes no value");
            target = true;
        };
        auto value = [&]() -> std::string {
            // One file, script or scale per run: a second would be silently
            // ignored.
            if (std::find(given.begin(), given.end(), name) != given.end())
                throw UsageError(name + " given more than once (one per run)");
            given.push_back(name);
            if (inline_value) return *inline_value;
            if (i + 1 >= args.size()) throw UsageError(name + " needs a value");
            return args[++i];
        };
        if (name == "--headless") flag(o.headless);
        else if (name == "--print-state") flag(o.print_state);
        else if (name == "--aspect") flag(o.aspect);
        else if (name == "--compact") flag(o.compact);
        else if (name == "--help") flag(o.help);
        else if (name == "--version") flag(o.version);
        else if (name == "--keys") o.keys = value();
        else if (name == "--keys-file") o.keys_file = value();
        else if (name == "--screenshot") o.screenshot = value();
        else if (name == "--screen") o.screen = value();
        else if (name == "--tape") o.tape = value();
        else if (name == "--scale") o.scale = parse_scale(value());
        else throw UsageError("unknown host option " + name + " (see --help; program options begin with / or -)");
    }
    if (o.keys && o.keys_file) throw UsageError("give the key script by --keys or by --keys-file, not both");
    return o;
}

std::string usage_text() {
    return "usage: zqcalc [HOST OPTIONS] [PROGRAM OPTIONS]\n"
           "\n"
           "Host options (every argument that begins with -- ; -- alone ends them):\n"
           "  --headless          no window: keys come only from the key script, time is virtual\n"
           "  --keys SCRIPT       the key script, e.g. '12+3=' or '2*3={WAIT 5}{ESC}'\n"
           "  --keys-file FILE    the key script from a file (line breaks are ignored), - for standard input\n"
           "  --screenshot FILE   write the screen as shown, a 640 x 400 PNG\n"
           "  --print-state       print the calculator's registers as one JSON line\n"
           "  --tape FILE         write the tape of the calculations, UTF-8 text, - for standard output\n"
           "  --screen FILE       UTF-8 text put on the text screen before the program starts\n"
           "  --scale N           window scale (window frontend)\n"
           "  --compact           the window shows only the calculator, and moves as it moves\n"
           "  --aspect            stretch the window to 4:3, as the original monitor showed it\n"
           "  -h, --help          this text\n"
           "  --version           the version\n"
           "\n"
           "Key scripts: each character types its key; {NAME} types a named key: ESC RET TAB BS\n"
           "SPACE UP DOWN LEFT RIGHT ROLLUP ROLLDOWN INS DEL HOME HELP F1..F10 LBRACE RBRACE;\n"
           "{WAIT N} lets N seconds pass; {CODE XXXX} types the raw key code XXXX (hex).\n"
           "When the script is used up, ESC ends the run.\n"
           "\n"
           "Program options: /X=N and /Y=N place the window (column 1-36, row 1-9); the frame's\n"
           "options /G /G+ /D /D- /N /N- /@ are passed on as given.\n"
           "\n"
           "Example: zqcalc --headless --keys '12+3=' --print-state\n";
}

}  // namespace host
