#include "host/session.h"

#include <fstream>
#include <iostream>

#include "host/host_to_dos.h"
#include "host/program_data.h"

namespace host {

namespace {

constexpr int kScreenRows = 24;  // row 25 is the function-key line

// A larger file is no definition file: it is read as it is.
constexpr std::uintmax_t kMostTextBytes = 1 << 20;

// The program's reader of a file: UTF-8 text in its Shift-JIS form; nothing
// (the file as it is) for Shift-JIS and for the rest, the rest named.
std::optional<std::string> dos_text_of(const std::filesystem::path& file, std::ostream& warnings) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size > kMostTextBytes) return std::nullopt;
    // Read by size: a file that fails its reads is left to the DOS file
    // service, which answers them as errors.
    std::ifstream in(file, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!in || in.gcount() != static_cast<std::streamsize>(bytes.size())) return std::nullopt;
    DosText text = dos_text(bytes);
    if (text.bad_line != 0) {
        warnings << "zqcalc: " << file.string() << ", line " << text.bad_line
                 << ": neither Shift-JIS nor UTF-8 text; read as it is\n";
    }
    return std::move(text.sjis);
}

}  // namespace

Session::Session() : Session(std::cerr) {}

Session::Session(std::ostream& warnings) : machine_(std::make_unique<pc98::Machine>()) {
    machine_->dos().set_file_reader([&warnings](const std::filesystem::path& file) { return dos_text_of(file, warnings); });
}

Session::~Session() = default;  // the machine lets go of the accessor itself

void Session::prepare(const std::filesystem::path& drive_a, const std::vector<std::string>& environment,
                      const std::filesystem::path& user_folder) {
    pc98::Dos& dos = machine_->dos();
    dos.map_drive('A', drive_a, user_folder);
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
    program::reset_device();
    int row = 1;
    for (const auto& line : lines) {
        if (row > kScreenRows) break;
        program::print_text(1, row, line.c_str());
        ++row;
    }
}

int Session::run_program(const std::vector<std::string>& args) {
    pc98::set_machine(machine_.get());

    // argv as the C runtime builds it: the program's path, the arguments, a null.
    std::vector<std::string> storage;
    storage.emplace_back(kProgramPath);
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : storage) argv.push_back(s.data());
    argv.push_back(nullptr);
    return program::run_main(argv);
}

}  // namespace host
