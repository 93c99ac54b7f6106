// The screenshot of a run, apart from the rest of the run's inputs and
// outputs: only an edition that carries the PNG writer links it.
#include <exception>

#include "host/composer.h"
#include "host/png_writer.h"
#include "host/run_inputs.h"
#include "pc98/machine.h"

namespace host {

bool write_screenshot(const std::string& file, Font& font, const pc98::Machine& m, TextOut& err) {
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
