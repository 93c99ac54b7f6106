#include "host/options.h"
#include "host/messages.h"

#include <algorithm>

namespace host {

namespace {

int parse_scale(const std::string& v) {
    int n = 0;
    const auto wrong = [&] { return UsageError(format(_("--scale needs a whole number from 1 to 16, not '{1}'"), {v})); };
    if (v.empty() || v.size() > 2) throw wrong();
    for (char c : v) {
        if (c < '0' || c > '9') throw wrong();
        n = n * 10 + (c - '0');
    }
    if (n < 1 || n > 16) throw wrong();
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
            if (inline_value) throw UsageError(format(_("{1} takes no value"), {name}));
            target = true;
        };
        auto value = [&]() -> std::string {
            // One file, script or scale per run: a second would be silently
            // ignored.
            if (std::find(given.begin(), given.end(), name) != given.end())
                throw UsageError(format(_("{1} given more than once (one per run)"), {name}));
            given.push_back(name);
            if (inline_value) return *inline_value;
            if (i + 1 >= args.size()) throw UsageError(format(_("{1} needs a value"), {name}));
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
        else if (name == "--check-def") o.check_def = value();
        else if (name == "--scale") o.scale = parse_scale(value());
        else throw UsageError(format(_("unknown host option {1} (see --help; program options begin with / or -)"), {name}));
    }
    if (o.keys && o.keys_file) throw UsageError(_("give the key script by --keys or by --keys-file, not both"));
    return o;
}

std::string usage_text() {
    struct Option {
        const char* name;
        const char* text;
    };
    static constexpr Option kOptions[] = {
        {"--headless", N_("no window: keys come only from the key script, time is virtual")},
        {"--keys SCRIPT", N_("the key script, e.g. '12+3=' or '2*3={WAIT 5}{ESC}'")},
        {"--keys-file FILE", N_("the key script from a file (line breaks are ignored), - for standard input")},
        {"--screenshot FILE", N_("write the screen as shown, a 640 x 400 PNG")},
        {"--print-state", N_("print the calculator's registers as one JSON line")},
        {"--tape FILE", N_("write the tape of the calculations, UTF-8 text, - for standard output")},
        {"--screen FILE", N_("UTF-8 text put on the text screen before the program starts")},
        {"--scale N", N_("window scale (window frontend)")},
        {"--compact", N_("the window shows only the calculator, and moves as it moves")},
        {"--aspect", N_("stretch the window to 4:3, as the original monitor showed it")},
        {"--check-def FILE", N_("say what a definition file gives each key, and what may be wrong with it")},
        {"-h, --help", N_("this text")},
        {"--version", N_("the version")},
    };
    std::string text = std::string(_("usage: zqcalc [HOST OPTIONS] [PROGRAM OPTIONS]")) + "\n\n" +
                       _("Host options (every argument that begins with -- ; -- alone ends them):") + "\n";
    for (const auto& o : kOptions) {
        std::string line = std::string("  ") + o.name;
        line.append(line.size() < 22 ? 22 - line.size() : 1, ' ');
        text += line + tr(o.text) + "\n";
    }
    text += "\n";
    text += _("Key scripts: each character types its key; {NAME} types a named key: ESC RET TAB BS\n"
              "SPACE UP DOWN LEFT RIGHT ROLLUP ROLLDOWN INS DEL HOME HELP F1..F10 LBRACE RBRACE;\n"
              "{WAIT N} lets N seconds pass; {CODE XXXX} types the raw key code XXXX (hex).\n"
              "When the script is used up, ESC ends the run.\n");
    text += "\n";
    text += _("Program options: /X=N and /Y=N place the window (column 1-36, row 1-9); the frame's\n"
              "options /G /G+ /D /D- /N /N- /@ are passed on as given.\n");
    text += "\n";
    text += _("Example: zqcalc --headless --keys '12+3=' --print-state\n");
    return text;
}

}  // namespace host
