#include "host/command.h"

#include <cstdio>
#include <string>
#include <vector>

#include "host/definition_check.h"
#include "host/headless.h"
#include "host/key_help.h"
#include "host/messages.h"
#include "host/output_sink.h"
#include "host/program_files.h"
#include "host/run.h"
#include "host/text_out.h"

namespace host {

int command_main(int argc, char** argv, const StartWindow& start_window) {
    use_locale_language(locale_directory());
    StdioOut standard_output(stdout), standard_error(stderr);
    Options options;
    try {
        options = parse_options(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& e) {
        standard_error << "zqcalc: " << e.what() << "\n";
        return code_of(ExitStatus::Usage);
    }
    if (options.help) {
        standard_output << usage_text() << "\n" << window_keys_text();
        return code_of(ExitStatus::Ok);
    }
    if (options.version) {
        standard_output << "zqcalc " << ZQ_VERSION << "\n";
        return code_of(ExitStatus::Ok);
    }
    // Both runs find their files from the executable's own path, and only there.
    if (const std::string problem = executable_directory_problem(); !problem.empty()) {
        standard_error << "zqcalc: " << problem << "\n";
        return code_of(ExitStatus::Usage);
    }
    if (options.check_def) return check_definition_file(*options.check_def, standard_output, standard_error);
    if (options.headless) {
        // Every write to standard output checked, and none that blocks on a
        // stalled reader outlasting a stop signal.
        StandardOutput out;
        return run(options, host_run_place(), make_headless_frontend, out, standard_error);
    }
    return start_window(options);
}

}  // namespace host
