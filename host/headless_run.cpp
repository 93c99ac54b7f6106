#include "host/headless_run.h"

#include <unistd.h>

#include <ctime>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "host/composer.h"
#include "host/font.h"
#include "host/headless.h"
#include "host/png_writer.h"
#include "host/session.h"
#include "host/state_line.h"

extern char** environ;

namespace host {

namespace {

bool read_file(const std::string& name, std::string& text) {
    std::ifstream in(name, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

pc98::DateTime local_now() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    pc98::DateTime d;
    d.year = t.tm_year + 1900;
    d.month = t.tm_mon + 1;
    d.day = t.tm_mday;
    d.hour = t.tm_hour;
    d.minute = t.tm_min;
    d.second = t.tm_sec;
    return d;
}

}  // namespace

int run_headless(const Options& options, std::ostream& out, std::ostream& err) {
    // Everything that can be wrong with the input is found before the run.
    std::vector<ScriptStep> script;
    try {
        if (options.keys) {
            script = parse_key_script(*options.keys);
        } else if (options.keys_file) {
            std::string text;
            if (!read_file(*options.keys_file, text)) {
                err << "zqcalc: cannot read the key script " << *options.keys_file << "\n";
                return kExitUsage;
            }
            script = parse_key_script(text, true);
        }
    } catch (const ScriptError& e) {
        err << "zqcalc: " << e.what() << "\n";
        return kExitUsage;
    }

    std::vector<std::string> screen;
    if (options.screen) {
        std::string text;
        if (!read_file(*options.screen, text)) {
            err << "zqcalc: cannot read the screen text " << *options.screen << "\n";
            return kExitUsage;
        }
        try {
            screen = screen_lines(text);
        } catch (const ScreenTextError& e) {
            err << "zqcalc: " << *options.screen << ", " << e.what() << "\n";
            return kExitUsage;
        }
    }

    Session session;
    pc98::Machine& m = session.machine();
    m.clock().use_virtual(local_now());

    Font font(ZQ_FONT_FILE, &err);
    bool snapshot_failed = false;
    HeadlessFrontend frontend(std::move(script), [&](pc98::Machine& machine) {
        if (options.screenshot) {
            Composer composer(font);
            try {
                write_png(*options.screenshot, composer.compose(screen_state(machine.video())));
            } catch (const std::exception& e) {
                err << "zqcalc: " << e.what() << "\n";
                snapshot_failed = true;
            }
        }
        if (options.print_state) out << state_line(calculator_state()) << std::endl;
    });

    session.prepare(executable_directory(), dos_environment(environ));
    session.put_screen_text(screen);
    m.set_frontend(&frontend);

    int status = 0;
    try {
        status = session.run_program(options.program_args);
    } catch (const RunStuck& e) {
        m.set_frontend(nullptr);
        err << "zqcalc: " << e.what() << "\n";
        return 3;
    }
    m.set_frontend(nullptr);
    frontend.finish(m);
    if (snapshot_failed && status == 0) status = 1;
    return status;
}

}  // namespace host
