#include "host/run_inputs.h"

#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <ostream>

#include "host/composer.h"
#include "host/host_to_dos.h"
#include "host/png_writer.h"
#include "pc98/machine.h"

namespace host {

namespace {

bool read_all(std::istream& in, std::string& text) {
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool read_file(const std::string& name, std::string& text) {
    std::ifstream in(name, std::ios::binary);
    return in && read_all(in, text);
}

}  // namespace

bool load_run_inputs(const Options& options, std::ostream& err, RunInputs& inputs) {
    try {
        if (options.keys) {
            inputs.script = parse_key_script(*options.keys);
        } else if (options.keys_file) {
            std::string text;
            const bool from_stdin = *options.keys_file == "-";
            if (from_stdin ? !read_all(std::cin, text) : !read_file(*options.keys_file, text)) {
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

bool write_screenshot(const std::string& file, Font& font, const pc98::Machine& m, std::ostream& err) {
    Composer composer(font);
    try {
        write_png(file, composer.compose(screen_state(m.video())));
    } catch (const std::exception& e) {
        err << "zqcalc: " << e.what() << "\n";
        return false;
    }
    return true;
}

}  // namespace host
