#include "host/session.h"

#include "calculator/zqcal.h"
#include "device/zq.h"
#include "frame/zqa.h"

namespace host {

namespace {

constexpr int kScreenRows = 24;  // row 25 is the function-key line

}  // namespace

Session::Session() : machine_(std::make_unique<pc98::Machine>()) {}

Session::~Session() = default;  // the machine lets go of the accessor itself

void Session::prepare(const std::filesystem::path& drive_a, const std::vector<std::string>& environment) {
    pc98::Dos& dos = machine_->dos();
    dos.map_drive('A', drive_a);
    dos.map_drive('C', "/");
    dos.start_program(kProgramPath, environment);
    show_function_key_line();
}

void Session::show_function_key_line() {
    // As COMMAND.COM leaves it: the labels on the bottom row. The sequence is
    // written the way a program would, through DOS string output.
    static constexpr char kShow[] = "\x1b[>1l$";
    pc98::Machine& m = *machine_;
    const std::uint16_t seg = m.dos().data_segment();
    for (std::uint16_t i = 0; i < sizeof kShow - 1; ++i) m.write8(seg, i, static_cast<std::uint8_t>(kShow[i]));
    pc98::Regs r;
    r.ax = 0x0900;
    r.ds = seg;
    r.dx = 0;
    m.intr(0x21, r);
    for (std::uint16_t i = 0; i < sizeof kShow - 1; ++i) m.write8(seg, i, 0);
}

void Session::put_screen_text(const std::vector<std::string>& lines) {
    pc98::set_machine(machine_.get());
    zq_reset_state();
    int row = 1;
    for (const auto& line : lines) {
        if (row > kScreenRows) break;
        zq_print(1, row, line.c_str());
        ++row;
    }
}

int Session::run_program(const std::vector<std::string>& args) {
    pc98::set_machine(machine_.get());
    zq_reset_state();
    ZQa_reset_state();
    ZQcal_reset_state();

    // argv as the C runtime builds it: the program's path, the arguments, a null.
    std::vector<std::string> storage;
    storage.emplace_back(kProgramPath);
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : storage) argv.push_back(s.data());
    argv.push_back(nullptr);
    return zqcalc_main(static_cast<int>(storage.size()), argv.data());
}

}  // namespace host
