// Placeholder until the DOS model lands.
#include "pc98/dos.h"

#include "pc98/machine.h"

namespace pc98 {

struct Dos::State {
    std::string console;
};

Dos::Dos(Machine& m) : m_(m), s_(std::make_unique<State>()) {}
Dos::~Dos() = default;
void Dos::reset() {}
void Dos::map_drive(char, std::filesystem::path) {}
void Dos::start_program(const std::string&, const std::vector<std::string>&) {}
std::uint16_t Dos::psp() const { return 0; }
std::uint16_t Dos::data_segment() const { return 0x2000; }
std::vector<MemoryBlock> Dos::memory_blocks() const { return {}; }
void Dos::limit_free_memory(std::uint16_t) {}
std::filesystem::path Dos::host_path(const std::string&) const { return {}; }
void Dos::set_exec_runner(ExecRunner) {}
std::array<std::uint8_t, kKeyTableBytes> Dos::key_table() const { return {}; }
bool Dos::function_key_line_shown() const { return true; }
bool Dos::break_checking() const { return false; }
const std::string& Dos::console_output() const { return s_->console; }
int Dos::idle_calls() const { return 0; }
bool Dos::int21(Regs&) { return false; }
bool Dos::int28(Regs&) { return false; }
bool Dos::intdc(Regs&) { return false; }

}  // namespace pc98
