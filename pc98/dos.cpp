// DOS: the int 21h dispatch, the program start (environment block, PSP and
// data block), interrupt vectors, break checking, date and time, and the idle
// interrupt. Memory, files, console, EXEC and the key table have their own files.
#include <algorithm>
#include <stdexcept>

#include "pc98/dos_internal.h"
#include "pc98/machine.h"

namespace pc98 {

namespace {

constexpr std::uint16_t kPspParagraphs = 0x10;
constexpr std::uint16_t kDataParagraphs = 0x1000;  // the program's 64 KB data block
constexpr std::size_t kEnvironmentLimit = 0x8000;  // 32 KB

// Where the vectors point at start: an IRET in the BIOS for every vector,
// the BIOS STOP-key handler for 06h, DOS's own break and critical-error
// handlers for 23h and 24h.
constexpr std::uint16_t kBiosSegment = 0xFD80;
constexpr std::uint16_t kBiosIret = 0x03F0;
constexpr std::uint16_t kBiosStop = 0x0A5C;
constexpr std::uint16_t kDosBreak = 0x1380;
constexpr std::uint16_t kDosCriticalError = 0x13A0;

}  // namespace

std::string read_asciiz(Machine& m, std::uint16_t seg, std::uint16_t off, std::size_t max) {
    std::string s;
    for (std::size_t i = 0; i < max; ++i) {
        const std::uint8_t b = m.read8(seg, static_cast<std::uint16_t>(off + i));
        if (b == 0) break;
        s.push_back(static_cast<char>(b));
    }
    return s;
}

Dos::Dos(Machine& m) : m_(m), s_(std::make_unique<State>(m)) {}
Dos::~Dos() = default;

void Dos::reset() {
    s_->memory.reset();
    s_->files.reset();
    s_->keys.reset();
    s_->psp = 0;
    s_->break_checking = true;
    s_->idle_calls = 0;
    s_->exit_code = 0;
    set_vectors_at_start();
    s_->console.reset();
    start_program("A:\\ZQCALC", {});
}

void Dos::set_vectors_at_start() {
    auto set = [this](int v, std::uint16_t seg, std::uint16_t off) {
        m_.write16(0, static_cast<std::uint16_t>(v * 4), off);
        m_.write16(0, static_cast<std::uint16_t>(v * 4 + 2), seg);
    };
    for (int v = 0; v < 256; ++v) set(v, kBiosSegment, kBiosIret);
    set(0x06, kBiosSegment, kBiosStop);
    set(0x23, kDosDataSegment, kDosBreak);
    set(0x24, kDosDataSegment, kDosCriticalError);
}

void Dos::map_drive(char letter, std::filesystem::path root, std::filesystem::path over) {
    s_->files.map_drive(letter, std::move(root), std::move(over));
}

void Dos::set_file_reader(FileReader reader) { s_->files.set_reader(std::move(reader)); }
void Dos::set_passed_over(PassedOver notice) { s_->files.set_passed_over(std::move(notice)); }

void Dos::start_program(const std::string& dos_path, const std::vector<std::string>& environment) {
    McbChain& mem = s_->memory;
    if (s_->psp != 0) mem.release_owned_by(s_->psp);

    // Environment: the entries that fit, an empty entry, a count of 1, the path.
    const std::size_t tail = 1 + 2 + dos_path.size() + 1;
    std::string env;
    for (const std::string& e : environment) {
        if (e.empty()) continue;  // an empty entry would end the list early
        if (env.size() + e.size() + 1 + tail > kEnvironmentLimit) continue;
        env += e;
        env.push_back('\0');
    }
    if (env.empty()) env.push_back('\0');  // the list end still shows two NULs
    env.push_back('\0');
    env.push_back('\x01');
    env.push_back('\0');
    env += dos_path;
    env.push_back('\0');

    const auto env_paragraphs = static_cast<std::uint16_t>((env.size() + 15) / 16);
    const McbChain::Result env_block = mem.allocate(env_paragraphs, kOwnerSystem);
    const McbChain::Result prog_block = mem.allocate(kPspParagraphs + kDataParagraphs, kOwnerSystem);
    if (env_block.error != 0 || prog_block.error != 0)
        throw std::runtime_error("DOS: not enough memory to start " + dos_path);

    const std::uint16_t psp = prog_block.segment;
    mem.set_owner(env_block.segment, psp);
    mem.set_owner(psp, psp);
    s_->psp = psp;

    env.resize(env_paragraphs * 16u, '\0');
    m_.copy_to(env_block.segment, 0, reinterpret_cast<const std::uint8_t*>(env.data()), static_cast<std::uint32_t>(env.size()));
    // The PSP and the data block start as zeros.
    m_.clear_ram(psp, (kPspParagraphs + kDataParagraphs) * 16u);

    m_.write8(psp, 0x00, 0xCD);  // INT 20h
    m_.write8(psp, 0x01, 0x20);
    m_.write16(psp, 0x02, kMemoryTop);
    m_.write16(psp, 0x16, psp);  // parent
    m_.write16(psp, 0x2C, env_block.segment);
    m_.write8(psp, 0x80, 0);     // empty command tail
    m_.write8(psp, 0x81, 0x0D);
}

std::uint16_t Dos::psp() const { return s_->psp; }
std::uint16_t Dos::data_segment() const { return static_cast<std::uint16_t>(s_->psp + kPspParagraphs); }

std::vector<MemoryBlock> Dos::memory_blocks() const { return s_->memory.blocks(); }
void Dos::limit_free_memory(std::uint16_t paragraphs) { s_->memory.limit_free(paragraphs); }

std::filesystem::path Dos::host_path(const std::string& dos_path) const {
    DosFiles::Resolved res = s_->files.resolve(dos_path);
    return res.error != 0 ? std::filesystem::path{} : res.path;
}

void Dos::set_exec_runner(ExecRunner runner) { s_->runner = runner ? std::move(runner) : ExecRunner{spawn_and_wait}; }

std::array<std::uint8_t, kKeyTableBytes> Dos::key_table() const { return s_->keys.bytes(); }
bool Dos::function_key_line_shown() const { return s_->console.function_key_line_shown(); }
bool Dos::break_checking() const { return s_->break_checking; }
const std::string& Dos::console_output() const { return s_->console.output(); }
int Dos::idle_calls() const { return s_->idle_calls; }

bool Dos::int21(Regs& r) {
    switch (r.ah()) {
    case 0x02: case 0x06: case 0x09: case 0x0C:
        return console_call(r);
    case 0x3D: case 0x3E: case 0x3F:
        return file_call(r);
    case 0x48: case 0x49: case 0x4A:
        return memory_call(r);
    case 0x4B: case 0x4D:
        return exec_call(r);

    case 0x25:  // set vector AL to DS:DX
        m_.write16(0, static_cast<std::uint16_t>(r.al() * 4), r.dx);
        m_.write16(0, static_cast<std::uint16_t>(r.al() * 4 + 2), r.ds);
        return true;
    case 0x35:  // get vector AL into ES:BX
        r.bx = m_.read16(0, static_cast<std::uint16_t>(r.al() * 4));
        r.es = m_.read16(0, static_cast<std::uint16_t>(r.al() * 4 + 2));
        return true;

    case 0x2A: {  // date
        const DateTime t = m_.clock().local_time();
        r.cx = static_cast<std::uint16_t>(t.year);
        r.set_dh(static_cast<std::uint8_t>(t.month));
        r.set_dl(static_cast<std::uint8_t>(t.day));
        r.set_al(static_cast<std::uint8_t>(t.weekday));
        return true;
    }
    case 0x2C: {  // time
        const DateTime t = m_.clock().local_time();
        r.set_ch(static_cast<std::uint8_t>(t.hour));
        r.set_cl(static_cast<std::uint8_t>(t.minute));
        r.set_dh(static_cast<std::uint8_t>(t.second));
        r.set_dl(static_cast<std::uint8_t>(t.hundredths));
        return true;
    }

    case 0x33:  // extended break checking
        if (r.al() == 0x00) {
            r.set_dl(s_->break_checking ? 1 : 0);
            return true;
        }
        if (r.al() == 0x01) {
            s_->break_checking = (r.dl() & 1) != 0;
            return true;
        }
        return false;

    case 0x51: case 0x62:  // PSP of the running program
        r.bx = s_->psp;
        return true;

    default:
        return false;
    }
}

bool Dos::int28(Regs&) {
    ++s_->idle_calls;
    return true;
}

}  // namespace pc98
