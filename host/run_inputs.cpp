#include "host/run_inputs.h"

#include <fstream>
#include <iterator>
#include <ostream>

#include "host/host_to_dos.h"

namespace host {

namespace {

bool read_file(const std::string& name, std::string& text) {
    std::ifstream in(name, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

bool load_run_inputs(const Options& options, std::ostream& err, RunInputs& inputs) {
    try {
        if (options.keys) {
            inputs.script = parse_key_script(*options.keys);
        } else if (options.keys_file) {
            std::string text;
            if (!read_file(*options.keys_file, text)) {
                err << "zqcalc: cannot read the key script " << *options.keys_file << "\n";
                return false;
            }
            inputs.script = parse_key_script(text, true);
        }
    } catch (const ScriptError& e) {
        err << "zqcalc: " << e.what() << "\n";
        return false;
    }

    if (options.screen) {
        std::string text;
        if (!read_file(*options.screen, text)) {
            err << "zqcalc: cannot read the screen text " << *options.screen << "\n";
            return false;
        }
        try {
            inputs.screen = screen_lines(text);
        } catch (const ScreenTextError& e) {
            err << "zqcalc: " << *options.screen << ", " << e.what() << "\n";
            return false;
        }
    }
    return true;
}

}  // namespace host
