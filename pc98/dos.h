// The DOS model: memory blocks as an MCB chain in conventional memory, the PSP
// with its environment block and program path, files through mapped drives,
// console string output with the PC-9801 escape sequences and the function-key
// line, console input without waiting, date and time, interrupt vectors, break
// checking, EXEC, the idle interrupt 28h and the function-key service int DCh.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pc98/regs.h"

namespace pc98 {

class Machine;

inline constexpr std::uint16_t kDosDataSegment = 0x0060;
inline constexpr std::uint16_t kConsoleRow = 0x0110;       // 0060:0110h cursor row
inline constexpr std::uint16_t kConsoleLineMode = 0x0113;  // 0060:0113h non-zero in 25-row mode
inline constexpr std::uint16_t kConsoleColumn = 0x011C;    // 0060:011Ch cursor column
inline constexpr int kKeyTableBytes = 788;                 // whole table, int DCh AX = 00FFh

struct MemoryBlock {
    std::uint16_t segment;     // first paragraph of the block's data
    std::uint16_t paragraphs;  // size
    std::uint16_t owner;       // PSP of the owner, 0 when free
};

class Dos {
public:
    explicit Dos(Machine& m);
    ~Dos();

    void reset();  // empty chain, default key table, console state at start

    // Host side, before the program runs. A file in `over` takes the place of
    // the drive's file of the same path (a folder of the user's own files seen
    // over the program's); empty: the drive is `root` alone.
    void map_drive(char letter, std::filesystem::path root, std::filesystem::path over = {});
    // What a file opened for reading gives the program: the reader's bytes in
    // place of the file's, or the file itself when it gives none.
    using FileReader = std::function<std::optional<std::string>(const std::filesystem::path& file)>;
    void set_file_reader(FileReader reader);
    // Told of a file in a drive's folder over it that is passed over because
    // it is neither a plain file nor a folder (a FIFO, a device), each time
    // a path meets it.
    using PassedOver = std::function<void(const std::filesystem::path& file)>;
    void set_passed_over(PassedOver notice);
    // Builds the environment block (entries "NAME=value" in this order, then
    // the program's DOS path) and the program's PSP and data block.
    void start_program(const std::string& dos_path, const std::vector<std::string>& environment);
    std::uint16_t psp() const;
    std::uint16_t data_segment() const;  // the program's own data block (64 KB)

    // Memory blocks: the chain as it stands, and a test helper that leaves only
    // `paragraphs` of free memory (held by a system block).
    std::vector<MemoryBlock> memory_blocks() const;
    void limit_free_memory(std::uint16_t paragraphs);

    // The host path a DOS path opens (drive letter, then each component matched
    // case-insensitively), or empty when it cannot be resolved.
    std::filesystem::path host_path(const std::string& dos_path) const;

    // EXEC (int 21h 4Bh) runs a host program; tests may replace the runner.
    using ExecRunner = std::function<int(const std::filesystem::path& program, const std::vector<std::string>& args)>;
    void set_exec_runner(ExecRunner runner);

    // State for tests and frontends.
    std::array<std::uint8_t, kKeyTableBytes> key_table() const;
    bool function_key_line_shown() const;
    bool break_checking() const;
    const std::string& console_output() const;  // every byte written by function 09h
    int idle_calls() const;                     // int 28h count

    bool int21(Regs& r);
    bool int28(Regs& r);
    bool intdc(Regs& r);

private:
    // int 21h groups, one source file each.
    bool memory_call(Regs& r);   // 48h 49h 4Ah          (dos_memory.cpp)
    bool file_call(Regs& r);     // 3Dh 3Eh 3Fh          (dos_files.cpp)
    bool console_call(Regs& r);  // 02h 06h 09h 0Ch      (dos_console.cpp)
    bool exec_call(Regs& r);     // 4Bh 4Dh              (dos_exec.cpp)
    void set_vectors_at_start();

    Machine& m_;
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace pc98
