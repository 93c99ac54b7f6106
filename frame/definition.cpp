// The definition files: finding and loading the shared and the own file, key
// lookups, numbers and switches, and the frame's settings table.
#include "device/zq.h"
#include "frame/zqa.h"

namespace {

constexpr unsigned kDefBytes = ZQA_DEF_BYTES;

// Reads directory `dir` followed by file name `name` into block `seg`; the
// number of bytes read, 0 when the file is absent. An empty name names no file.
unsigned read_def(const char* dir, const char* name, unsigned seg)
{
    char path[256];

    if (name[0] == 0 || ZQa_slen(dir) + ZQa_slen(name) > 255)
        return 0;
    ZQa_scpy(path, dir, 0);
    ZQa_scat(path, name);
    return zq_read(path, kDefBytes, seg);
}

// Builds the key looked up for `ch` into `key` (61 bytes); 0 when the built
// key would be longer than 60 bytes.
int build_key(const char* ch, char* key)
{
    char name[80];

    ZQa_scpy(name, ZQd_add_name, 0);
    char* dot = ZQa_srch(name, '.', 1);
    if (dot != nullptr) {
        dot[0] = '_';
        dot[1] = 0;
    }
    if (ZQa_slen(name) + ZQa_slen(ch) > 60)
        return 0;
    ZQa_scpy(key, name, 0);
    ZQa_scat(key, ch);
    return 1;
}

// Looks `key` up in one file; 1 when found, with the value in `work`.
int search_file(int which, const char* key, char* work, int flg)
{
    if (which == 1)
        return ZQd_sys[ZQS_DEF_STATE] != 0 && ZQa_buf_search(ZQd_def_buf, key, work, flg) != 0;
    return ZQd_sys[ZQS_ADD_STATE] != 0 && ZQa_buf_search(ZQd_add_buf, key, work, flg) != 0;
}

// A string setting cut to `size` bytes; 0 when the key is absent.
int get_string(const char* key, char* field, int size)
{
    char value[81];

    field[0] = 0;
    if (ZQa_get_def_strs(key, value, 0) == 0)
        return 0;
    ZQa_mid(field, value, 0, size);
    return 1;
}

struct NumberKey {
    const char* key;
    int index;
    int dft;
};

// The frame's colour keys, in the order they are read.
const NumberKey kColourKeys[] = {
    {"TITLE_COLOR", ZQS_TITLE_COLOR, 5},          {"BACK_COLOR_R", ZQS_BACK_COLOR_R, 6},
    {"BACK_COLOR_G", ZQS_BACK_COLOR_G, 6},        {"BACK_COLOR_B", ZQS_BACK_COLOR_B, 6},
    {"LINE_COLOR", ZQS_LINE_COLOR, 4},            {"DIR_COLOR", ZQS_DIR_COLOR, 5},
    {"HIDDEN_COLOR", ZQS_HIDDEN_COLOR, 0},        {"SYSTEM_COLOR", ZQS_SYSTEM_COLOR, 6},
    {"R_ONLY_COLOR", ZQS_R_ONLY_COLOR, 3},        {"NORMAL_COLOR", ZQS_NORMAL_COLOR, 7},
    {"VOL_COLOR", ZQS_VOL_COLOR, 6},              {"INFO_COLOR", ZQS_INFO_COLOR, 7},
    {"INFO_DATA_COLOR", ZQS_INFO_DATA_COLOR, 5},  {"FUNC_COMMAND", ZQS_FUNC_COMMAND, 5},
    {"UNDER_TITLE", ZQS_UNDER_TITLE, 7},          {"ERROR_MES", ZQS_ERROR_MES, 2},
    {"WARNING_MES", ZQS_WARNING_MES, 4},          {"GUIDE_MES", ZQS_GUIDE_MES, 7},
    {"WIN_TITLE", ZQS_WIN_TITLE, 6},              {"TOKEI_COLOR", ZQS_TOKEI_COLOR, 7},
};

// A number is kept in one signed byte: beyond 127 only its low byte stays.
signed char as_byte(int value)
{
    return static_cast<signed char>(static_cast<unsigned char>(value & 0xFF));
}

}  // namespace

void ZQa_get_def(void)
{
    char path[256];

    ZQd_def_buf = get_buf(kDefBytes);
    if (ZQd_def_buf == 0)
        return;
    if (ZQd_def_dir[0] != 0 && read_def(ZQd_def_dir, ZQd_def_name, ZQd_def_buf) != 0)
        ZQd_sys[ZQS_DEF_STATE] = 2;
    else if (read_def(ZQd_boot_dir, ZQd_def_name, ZQd_def_buf) != 0)
        ZQd_sys[ZQS_DEF_STATE] = 1;
    else if (ZQa_def_search(path) != 0)
        ZQd_sys[ZQS_DEF_STATE] = 9;

    ZQd_add_buf = get_buf(kDefBytes);
    if (ZQd_add_buf == 0)
        return;
    if (ZQd_def_dir[0] != 0 && read_def(ZQd_def_dir, ZQd_add_name, ZQd_add_buf) != 0)
        ZQd_sys[ZQS_ADD_STATE] = 2;
    else if (read_def(ZQd_boot_dir, ZQd_add_name, ZQd_add_buf) != 0)
        ZQd_sys[ZQS_ADD_STATE] = 1;

    if (ZQd_sys[ZQS_FILE_ORDER] == 0)
        ZQd_sys[ZQS_FILE_ORDER] = static_cast<signed char>(ZQa_get_def_status("DF+", "DF-"));
    if (ZQd_sys[ZQS_NT] == 0)
        ZQd_sys[ZQS_NT] = static_cast<signed char>(ZQa_get_def_status("NT+", "NT-"));
    for (const NumberKey& k : kColourKeys)
        ZQd_sys[k.index] = as_byte(ZQa_get_def_values(k.key, k.dft));
    ZQd_sys[ZQS_DATE_COLOR] = as_byte(ZQa_get_def_values("DATE_COLOR", ZQd_sys[ZQS_TOKEI_COLOR]));
    get_string("ZQ_EDITOR", ZQd_editor, 30);
    ZQd_sys[ZQS_SAVER_TIME] = as_byte(ZQa_get_def_values("SAVER_TIME", 0));
    if (get_string("SAVER_PRO", ZQd_saver, 30) == 0)
        ZQd_sys[ZQS_SAVER_KIND] = 1;  // no external saver: the program's own kind
    get_string("PRINTER_DEF", ZQd_pr_def_name, 12);
    ZQd_sys[ZQS_SWITCH_E] = static_cast<signed char>(ZQa_get_def_status("E+", "E-"));
    ZQd_sys[ZQS_SWITCH_I] = static_cast<signed char>(ZQa_get_def_status("I+", "I-"));
    ZQd_sys[ZQS_KEY_CLICK] = static_cast<signed char>(ZQa_get_def_status("B+", "B-"));

    // A G option on the command line (10 or 11) overrides both files.
    if (ZQd_sys[ZQS_GRAPHICS] == 10 || ZQd_sys[ZQS_GRAPHICS] == 11)
        ZQd_sys[ZQS_GRAPHICS] = static_cast<signed char>(ZQd_sys[ZQS_GRAPHICS] - 10);
    else
        ZQd_sys[ZQS_GRAPHICS] = ZQa_get_def_status("G-", "G+") ? 0 : 1;
}

// Looks for the shared file in the directories of PATH, building each path
// name in `ch` (256 bytes). On success ZQd_def_dir keeps the directory. Of a
// PATH cut to its first 255 bytes the last directory is dropped: the cut may
// have split it, and its cut name is not a directory on PATH.
int ZQa_def_search(char* ch)
{
    char* value = zq_get_env("PATH");
    char list[256];

    if (value == nullptr)
        return 0;
    ZQa_mid(list, value, 0, 255);
    if (zq_env_cut()) {
        char* sep = ZQa_srch(list, ';', 1);
        if (sep != nullptr)
            sep[1] = 0;
        else
            list[0] = 0;
    }

    int pos = 0;
    while (list[pos] != 0) {
        int start = pos;
        while (list[pos] != 0 && list[pos] != ';')
            pos++;
        int len = pos - start;
        if (list[pos] == ';')
            pos++;
        if (len == 0)
            continue;

        char dir[256 + 1];
        ZQa_scpy(dir, list + start, len);
        if (dir[len - 1] != '\\') {
            dir[len++] = '\\';
            dir[len] = 0;
        }
        // A directory too long for ZQd_def_dir, or too long with the name
        // for the path buffer, is passed over like one that cannot be opened.
        if (len > 60 || len + ZQa_slen(ZQd_def_name) > 255 || ZQd_def_name[0] == 0)
            continue;
        ZQa_scpy(ZQd_def_dir, dir, 0);
        ZQa_scpy(ch, dir, 0);
        ZQa_scat(ch, ZQd_def_name);
        if (zq_read(ch, kDefBytes, ZQd_def_buf) != 0)
            return 1;
        ZQd_def_dir[0] = 0;
    }
    ZQd_def_dir[0] = 0;
    return 0;
}

int ZQa_buf_search(unsigned bseg, const char* str, char* buf, int flg)
{
    if (flg == 0)
        return static_cast<int>(zq_buf_search_char(bseg, 0, str, buf));
    return static_cast<int>(zq_buf_search_char1(bseg, 0, str, buf));
}

int ZQa_get_def_strs(const char* ch, char* ret, int flg)
{
    char key[61];
    char work[ZQ_SEARCH_BUF];
    const char* k = ch;

    ret[0] = 0;
    if (ZQd_sys[ZQS_KEY_PREFIX] != 0) {
        if (!build_key(ch, key))
            return 0;
        k = key;
    }

    int first = ZQd_sys[ZQS_FILE_ORDER] == 0 ? 1 : 2;
    int second = 3 - first;
    int from = 0;
    if (search_file(first, k, work, flg))
        from = first;
    else if (search_file(second, k, work, flg))
        from = second;
    if (from == 0)
        return 0;

    work[ZQ_SEARCH_BUF - 1] = 0;
    const char* v = work;
    while (*v == ' ' || *v == '\t')
        v++;
    ZQa_mid(ret, v, 0, 80);
    return from;
}

int ZQa_get_def_values(const char* str, int dft)
{
    char value[81];

    if (ZQa_get_def_strs(str, value, 0) == 0)
        return dft;

    unsigned n = 0;
    for (const char* p = value; *p != 0; p++) {
        char c = *p;
        if (c >= '0' && c <= '9') {
            n = (n * 10 + static_cast<unsigned>(c - '0')) & 0xFFFF;
            continue;
        }
        if (c >= 'A' && c <= 'F')
            n = (n + static_cast<unsigned>(c - 'A' + 10)) & 0xFFFF;
        else if (c == '+')
            n = (n + 10) & 0xFFFF;
        break;
    }
    return static_cast<short>(n);
}

int ZQa_get_def_status(const char* strt, const char* strf)
{
    char value[81];

    int on = ZQa_get_def_strs(strt, value, 0);
    if (on == 1)
        return 1;
    if (ZQa_get_def_strs(strf, value, 0) == 1)
        return 0;
    return on == 2 ? 1 : 0;
}

void ZQa_free_def(void)
{
    if (ZQd_def_buf != 0) {
        zq_free(ZQd_def_buf);
        ZQd_def_buf = 0;
    }
    ZQd_sys[ZQS_DEF_STATE] = 0;
    if (ZQd_add_buf != 0) {
        zq_free(ZQd_add_buf);
        ZQd_add_buf = 0;
    }
    ZQd_sys[ZQS_ADD_STATE] = 0;
}
