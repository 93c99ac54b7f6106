// The parts the DOS model is made of: the memory-control-block chain, the file
// handles over the mapped drives, the function-key table and the console. Only
// the dos*.cpp files include this.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include "pc98/dos.h"
#include "pc98/memory_map.h"

namespace pc98 {

// DOS error codes returned in AX with the carry flag.
namespace dos_error {
inline constexpr std::uint16_t kInvalidFunction = 0x01;
inline constexpr std::uint16_t kFileNotFound = 0x02;
inline constexpr std::uint16_t kPathNotFound = 0x03;
inline constexpr std::uint16_t kTooManyOpenFiles = 0x04;
inline constexpr std::uint16_t kAccessDenied = 0x05;
inline constexpr std::uint16_t kInvalidHandle = 0x06;
inline constexpr std::uint16_t kChainDestroyed = 0x07;
inline constexpr std::uint16_t kNoMemory = 0x08;
inline constexpr std::uint16_t kBadBlock = 0x09;
inline constexpr std::uint16_t kInvalidAccess = 0x0C;
}  // namespace dos_error

// A NUL-terminated string in machine memory, at most `max` bytes.
std::string read_asciiz(Machine& m, std::uint16_t seg, std::uint16_t off, std::size_t max = 0x10000);

// ---- memory blocks (dos_memory.cpp)

inline constexpr std::uint16_t kFirstMcb = 0x0200;    // conventional memory starts above DOS
inline constexpr std::uint16_t kMemoryTop = kVideoStart >> 4;  // one past the last paragraph
inline constexpr std::uint16_t kOwnerSystem = 0x0008;  // blocks held by DOS itself

class McbChain {
public:
    explicit McbChain(Machine& m);

    void reset();  // one free block from kFirstMcb up to the top of memory

    struct Result {
        std::uint16_t error = 0;    // 0 on success, else a dos_error code
        std::uint16_t segment = 0;  // the block obtained
        std::uint16_t largest = 0;  // on refusal: the most that could be had
    };
    Result allocate(std::uint16_t paragraphs, std::uint16_t owner);
    std::uint16_t release(std::uint16_t segment);  // 0 or a dos_error code
    Result resize(std::uint16_t segment, std::uint16_t paragraphs);
    void set_owner(std::uint16_t segment, std::uint16_t owner);
    void release_owned_by(std::uint16_t owner);
    void limit_free(std::uint16_t paragraphs);

    std::vector<MemoryBlock> blocks() const;

private:
    struct Mcb {
        std::uint16_t at;  // segment of the control block itself; data follows at at + 1
        std::uint8_t type;  // 'M', or 'Z' for the last block
        std::uint16_t owner;
        std::uint16_t size;
    };
    bool walk(std::vector<Mcb>& chain) const;  // false when the chain is damaged
    void store(const Mcb& b);
    void split(Mcb& b, std::uint16_t keep);  // b keeps `keep` paragraphs, the rest becomes a free block
    void merge_free();
    std::uint16_t largest_free(const std::vector<Mcb>& chain) const;

    Machine& m_;
};

// ---- files over mapped drives (dos_files.cpp)

// A file the program has open: the bytes the host's reader gave for it, or
// the host file itself, read as the program goes.
class OpenFile {
public:
    explicit OpenFile(std::string bytes) : bytes_(std::move(bytes)) {}
    explicit OpenFile(std::FILE* file) : file_(file, &std::fclose) {}

    // Up to `count` bytes from where the last read ended: fewer at the end
    // of the file (or where the host file could not be read on), none after.
    void read(std::size_t count, std::vector<std::uint8_t>& data);

private:
    std::string bytes_;
    std::size_t at_ = 0;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_{nullptr, &std::fclose};
};

class DosFiles {
public:
    void reset();  // closes every handle; the drive mapping stays
    void map_drive(char letter, std::filesystem::path root, std::filesystem::path over);
    void set_reader(Dos::FileReader reader) { reader_ = std::move(reader); }
    void set_passed_over(Dos::PassedOver notice) { passed_over_ = std::move(notice); }

    struct Resolved {
        std::filesystem::path path;
        std::uint16_t error = 0;  // kPathNotFound, kFileNotFound or 0
        bool regular = false;     // known to be a plain file (not through a link)
    };
    Resolved resolve(const std::string& dos_path) const;

    std::uint16_t open(const std::string& dos_path, std::uint8_t mode, std::uint16_t& handle);
    std::uint16_t read(std::uint16_t handle, std::uint16_t count, std::vector<std::uint8_t>& data);
    std::uint16_t close(std::uint16_t handle);

private:
    static constexpr int kHandles = 20;   // 0-4 are the standard devices
    static constexpr int kFirstHandle = 5;
    struct Drive {
        std::filesystem::path root, over;
    };
    Resolved resolve_in(const std::filesystem::path& root, const std::vector<std::string>& parts) const;
    std::string find_entry(const std::string& base, const struct stat& dir_stat, const std::string& name,
                           bool asked_as_spelt) const;

    // What the run found in a directory (by device and inode) when a name
    // was not there as spelt, valid while its modification time stands: all
    // its names, or the names (in capitals) none of whose spellings is there.
    struct DirectoryNames {
        struct timespec changed {};
        std::vector<std::string> names;
        bool listed = false;
        std::set<std::string> absent;
    };

    std::map<char, Drive> drives_;
    Dos::FileReader reader_;
    Dos::PassedOver passed_over_;
    std::array<std::unique_ptr<OpenFile>, kHandles> open_{};
    mutable std::map<std::pair<dev_t, ino_t>, DirectoryNames> seen_;
};

// ---- the function-key table of int DCh (dos_keys.cpp)

inline constexpr int kDefinedKeys = 56;
inline constexpr int kKeyWholeTable = 0xFF;

class KeyTable {
public:
    void reset();  // the default definitions

    // Bytes of one key's definition (16, or 6 for keys 15h-1Fh), 788 for the
    // whole table, 0 for a number that names no key.
    static int size_of(int key);
    static int offset_of(int key);

    std::uint8_t* at(int key) { return bytes_.data() + offset_of(key); }
    const std::uint8_t* at(int key) const { return bytes_.data() + offset_of(key); }
    const std::array<std::uint8_t, kKeyTableBytes>& bytes() const { return bytes_; }

private:
    std::array<std::uint8_t, kKeyTableBytes> bytes_{};
};

// ---- the console (dos_console.cpp)

class DosConsole {
public:
    DosConsole(Machine& m, const KeyTable& keys);

    void reset();  // 25 rows, cursor home, function-key line shown
    void write(std::uint8_t byte);
    void redraw_function_keys();  // only while the line is shown
    bool function_key_line_shown() const { return fkey_shown_; }
    const std::string& output() const { return output_; }

private:
    int rows() const;  // 25, or 20 while the console's line-mode byte is 0
    int usable_rows() const;
    void put(int row, int col, std::uint16_t word, std::uint8_t attr);
    void put_row(int row, const std::uint16_t* words, const std::uint8_t* attrs);  // a row's 80 cells
    void clear_row(int row);
    void draw_function_keys(int row);
    void printable(std::uint8_t byte);
    void newline();
    void sequence(const std::string& seq);
    void set_rows(int count);
    int cursor_row() const;
    int cursor_col() const;
    void set_cursor(int row, int col);

    Machine& m_;
    const KeyTable& keys_;
    std::string output_;
    bool fkey_shown_ = true;
    enum class Esc { kNone, kStart, kBracket } esc_ = Esc::kNone;
    std::string seq_;
    std::uint8_t lead_ = 0;  // pending Shift JIS lead byte
};

// ---- EXEC (dos_exec.cpp)

// The command tail split as programs receive it: its first blank-separated
// word, then the rest with the surrounding blanks removed.
std::vector<std::string> split_command_tail(const std::string& tail);
int spawn_and_wait(const std::filesystem::path& program, const std::vector<std::string>& args);

struct Dos::State {
    explicit State(Machine& m) : memory(m), console(m, keys) {}

    McbChain memory;
    DosFiles files;
    KeyTable keys;
    DosConsole console;
    std::uint16_t psp = 0;
    bool break_checking = true;
    int idle_calls = 0;
    std::uint16_t exit_code = 0;
    ExecRunner runner = spawn_and_wait;
};

}  // namespace pc98
