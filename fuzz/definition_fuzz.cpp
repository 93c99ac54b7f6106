// The definition files on arbitrary bytes: both files are written to a
// scratch drive, found and loaded as at start-up, and every key the frame and
// the calculator read is looked up, with the key prefix off and on, as
// ordinary and as raw values.
//
// Input: one flag byte, two bytes (little-endian) of shared-file length, the
// shared file, then the own file.
//   flags bits 0-1  where the files are: 0 start-up directory, 1 the ZQDEF
//                   directory, 2 the second PATH directory, 3 ZQDEF names
//                   the shared file
//   bit 2           own file first (option D)
//   bit 3           no own file
//   bits 4-5        option G (1) or G+ (2)
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "calculator/zqcal.h"
#include "device/zq.h"
#include "frame/zqa.h"
#include "fuzz/fuzz_support.h"
#include "pc98/machine.h"

namespace {

// Every key the frame and the calculator look up (the button labels come
// from the table itself).
const char* const kKeys[] = {
    "DF+", "DF-", "NT+", "NT-", "TITLE_COLOR", "BACK_COLOR_R", "BACK_COLOR_G", "BACK_COLOR_B",
    "LINE_COLOR", "DIR_COLOR", "HIDDEN_COLOR", "SYSTEM_COLOR", "R_ONLY_COLOR", "NORMAL_COLOR",
    "VOL_COLOR", "INFO_COLOR", "INFO_DATA_COLOR", "FUNC_COMMAND", "UNDER_TITLE", "ERROR_MES",
    "WARNING_MES", "GUIDE_MES", "WIN_TITLE", "TOKEI_COLOR", "DATE_COLOR", "ZQ_EDITOR",
    "SAVER_TIME", "SAVER_PRO", "PRINTER_DEF", "E+", "E-", "I+", "I-", "B+", "B-", "G-", "G+",
    "X", "Y", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "",
};

const zq_fuzz::ScratchDir& scratch()
{
    static const zq_fuzz::ScratchDir dir;
    return dir;
}

std::string blocks_text(const std::vector<pc98::MemoryBlock>& blocks)
{
    std::string s;
    for (const auto& b : blocks) s += std::to_string(b.segment) + ":" + std::to_string(b.paragraphs) + "/" + std::to_string(b.owner) + " ";
    return s;
}

void check_text(const char* s, std::size_t limit, const char* what)
{
    zq_fuzz::check(std::memchr(s, 0, limit + 1) != nullptr, what, "not terminated within its field");
}

// One lookup of each kind for `key`, into buffers of exactly the promised size.
void look_up(const char* key)
{
    for (int flg = 0; flg < 2; ++flg) {
        std::vector<char> ret(81, 'x');
        const int found = ZQa_get_def_strs(key, ret.data(), flg);
        zq_fuzz::check(found >= 0 && found <= 2, "lookup result", key);
        zq_fuzz::check(std::strlen(ret.data()) <= 80, "value longer than 80 bytes", key);
        if (found == 0) zq_fuzz::check(ret[0] == 0, "absent key with a value", key);
    }
    (void)ZQa_get_def_values(key, 9);
    const int status = ZQa_get_def_status(key, "G+");
    zq_fuzz::check(status == 0 || status == 1, "switch result", key);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3) return -1;
    const unsigned flags = data[0];
    std::size_t shared_len = data[1] | static_cast<std::size_t>(data[2]) << 8;
    const std::string_view rest(reinterpret_cast<const char*>(data + 3), size - 3);
    if (shared_len > rest.size()) shared_len = rest.size();
    const std::string_view shared = rest.substr(0, shared_len);
    const std::string_view own = rest.substr(shared_len);

    const auto& dir = scratch();
    for (const char* f : {"ZQ.def", "zqcalc.def", "CONF/ZQ.def", "CONF/MY.DEF", "CONF/zqcalc.def", "LIB/ZQ.def", "LIB/zqcalc.def"})
        dir.remove(f);
    std::vector<std::string> env;
    std::string where;
    std::string shared_name = "ZQ.def";
    switch (flags & 3) {
    case 0: break;
    case 1: env.push_back("ZQDEF=A:\\CONF"); where = "CONF/"; break;
    case 2: env.push_back("PATH=A:\\BIN;A:\\LIB"); where = "LIB/"; break;
    default: env.push_back("ZQDEF=A:\\CONF\\MY.DEF"); where = "CONF/"; shared_name = "MY.DEF"; break;
    }
    dir.write(where + shared_name, shared);
    if (!(flags & 8)) dir.write(where + "zqcalc.def", own);

    static pc98::Machine m;  // one for the run: a fresh one costs more than the input
    m.video().reset();
    m.crt_bios().reset();
    m.keyboard().reset();
    pc98::set_machine(&m);
    m.dos().map_drive('A', dir.path());
    m.dos().start_program("A:\\ZQCALC", env);
    zq_reset_state();
    ZQa_reset_state();
    ZQcal_reset_state();

    ZQa_iniz();
    if (flags & 4) ZQd_sys[0] = 1;
    if (flags & 0x30) ZQd_sys[2] = (flags & 0x20) ? 11 : 10;
    ZQa_get_boot_dir();
    ZQa_get_def_dir();
    ZQa_get_tmp_dir();
    const auto blocks_at_start = m.dos().memory_blocks();
    ZQa_get_def();

    check_text(ZQd_def_dir, 60, "ZQd_def_dir");
    check_text(ZQd_editor, 30, "ZQd_editor");
    check_text(ZQd_saver, 30, "ZQd_saver");
    check_text(ZQd_pr_def_name, 12, "ZQd_pr_def_name");

    // The calculator's own reading of its keys, then every key by hand.
    char arg0[] = "A:\\ZQCALC";
    char* argv[] = {arg0, nullptr};
    ZQcal_arg(1, argv);
    ZQcal_iniz();
    for (int prefix = 0; prefix < 2; ++prefix) {
        ZQd_sys[6] = static_cast<signed char>(prefix);
        ZQcal_def_set();
        zq_fuzz::check(lx >= 1 && lx <= lx_lim && ly >= 1 && ly <= ly_lim, "window place");
        for (int i = 0; i < 10; ++i) {
            check_text(ZQcf[i], 4, "formula key label");
            check_text(ZQcp[i], 80, "formula text");
        }
        for (const char* key : kKeys) look_up(key);
        for (int i = 0; i < 27; ++i) look_up(ZQch[i]);
    }

    ZQa_free_def();
    zq_fuzz::check(ZQd_def_buf == 0 && ZQd_add_buf == 0 && ZQd_sys[7] == 0 && ZQd_sys[8] == 0, "blocks held after release");
    const auto blocks_at_end = m.dos().memory_blocks();
    zq_fuzz::check(blocks_text(blocks_at_start) == blocks_text(blocks_at_end), "memory blocks not given back",
                   blocks_text(blocks_at_start) + "-> " + blocks_text(blocks_at_end));
    zq_fuzz::check(ZQa_get_def_values("TITLE_COLOR", 9) == 9, "lookup after release");
    return 0;
}
