// Start and end of every program of the suite: initial values, frame options,
// the start-up, definition and temporary directories.
#include "device/zq.h"
#include "frame/zqa.h"

namespace {

// Copies `src` into the 61-byte directory `dst` when it fits; a longer path is
// refused and leaves `dst` empty, so it is never cut into another directory.
void put_dir(char* dst, const char* src)
{
    if (ZQa_slen(src) > 60) {
        dst[0] = 0;
        return;
    }
    ZQa_scpy(dst, src, 0);
}

}  // namespace

int ZQa_begin(int argc, char** argv)
{
    ZQa_iniz();
    int result = ZQa_arg(argc, argv);
    ZQa_get_boot_dir();
    ZQa_get_def_dir();
    ZQa_get_tmp_dir();
    ZQa_get_def();
    if (ZQd_vtext != 0 && ZQd_sys[ZQS_GRAPHICS] == 0)
        ZQd_sys[ZQS_GRAPHICS] = 2;  // graphics on because the program draws on them
    ZQa_set_crt(ZQd_sys[ZQS_ADDIN]);
    ZQd_sys[ZQS_CMODE] = ZQd_cmode;
    ZQd_sys[ZQS_VTEXT] = ZQd_vtext;
    ZQd_sys[ZQS_30N] = ZQd_30n;
    ZQd_sys[ZQS_GY_LINE] = ZQd_gy_line;
    ZQd_sys[ZQS_TLINE] = ZQd_tline;
    ZQa_save_key_table();
    ZQa_set_key_table();
    return result;
}

void ZQa_close(void)
{
    ZQa_load_key_table();
    ZQa_free_def();
    zq_key_clr_l();
    ZQa_reset_crt(ZQd_sys[ZQS_ADDIN]);
    zq_gotoxy(1, 1);
}

void ZQa_iniz(void)
{
    char* base = reinterpret_cast<char*>(ZQd_sys);

    for (int i = 0; i < ZQS_ENTRIES; i++)
        ZQd_sys[i] = 0;
    ZQd_sys[ZQS_FILE_ORDER] = 0;
    ZQd_sys[ZQS_ADDIN] = 0;
    ZQd_sys[ZQS_GRAPHICS] = 1;
    ZQd_sys[ZQS_KEY_CLICK] = 0;
    ZQd_sys[ZQS_SWITCH_E] = 0;
    ZQd_sys[ZQS_SWITCH_I] = 0;
    ZQd_sys[ZQS_KEY_PREFIX] = 0;

    ZQd_def_name = base + ZQS_DEF_NAME;
    ZQd_add_name = base + ZQS_ADD_NAME;
    ZQd_pr_def_name = base + ZQS_PR_DEF_NAME;
    ZQd_editor = base + ZQS_EDITOR;
    ZQd_saver = base + ZQS_SAVER;
    ZQd_sysdate = base + ZQS_SYSDATE;

    ZQd_boot_dir[0] = 0;
    ZQd_add_name[0] = 0;
    ZQd_def_dir[0] = 0;
    ZQd_tmp_dir[0] = 0;
    ZQd_pr_def_name[0] = 0;
    ZQa_scpy(ZQd_def_name, "ZQ.def", 0);

    ZQd_sys[ZQS_DEF_STATE] = 0;
    ZQd_sys[ZQS_ADD_STATE] = 0;
    ZQd_def_buf = 0;
    ZQd_add_buf = 0;

    // palette numbers of the seven frame colours
    ZQd_sys[ZQS_PAL_DARK] = 1;
    ZQd_sys[ZQS_PAL_LIGHT] = 2;
    ZQd_sys[ZQS_PAL_CYAN] = 3;
    ZQd_sys[ZQS_PAL_PINK] = 12;
    ZQd_sys[ZQS_PAL_GREEN] = 13;
    ZQd_sys[ZQS_PAL_BLACK] = 14;
    ZQd_sys[ZQS_PAL_YELLOW] = 15;

    ZQd_sys[ZQS_TEXT_COLOR] = 7;
    ZQd_sys[ZQS_TEXT_ATTR] = 0;
    ZQd_sys[ZQS_GR_TITLE_COLOR] = ZQd_sys[ZQS_PAL_CYAN];

    ZQd_sys[ZQS_TIME_ON] = 0;  // time display off, at column 73, row 2
    ZQd_sys[ZQS_TIME_X] = 73;
    ZQd_sys[ZQS_TIME_Y] = 2;
    ZQd_sys[ZQS_DATE_ON] = 0;  // date display off, at column 62, row 2
    ZQd_sys[ZQS_DATE_X] = 62;
    ZQd_sys[ZQS_DATE_Y] = 2;

    ZQd_sys[ZQS_DATE_COLOR] = ZQd_sys[ZQS_TEXT_COLOR];
    ZQd_sys[ZQS_TOKEI_COLOR] = ZQd_sys[ZQS_TEXT_COLOR];
    ZQd_sys[ZQS_DATE_ATTR] = ZQd_sys[ZQS_TEXT_ATTR];
    ZQd_sys[ZQS_TOKEI_ATTR] = ZQd_sys[ZQS_TEXT_ATTR];

    ZQa_get_sysdate();
    ZQa_cls_prg = nullptr;
}

// Frame options, read from the last argument to the first. The result is 0
// when every argument is a frame option, else it tells the leftmost other
// argument: 1 a plain argument, -1 an option the frame does not know.
int ZQa_arg(int argc, char** argv)
{
    int result = 0;

    for (int i = argc - 1; i >= 1; i--) {
        const char* a = argv[i];
        if (a[0] != '/' && a[0] != '-') {
            result = 1;
            continue;
        }
        switch (a[1]) {
        case 'G':
        case 'g':
            ZQd_sys[ZQS_GRAPHICS] = a[2] == '+' ? 11 : 10;
            break;
        case 'D':
        case 'd':
            ZQd_sys[ZQS_FILE_ORDER] = a[2] == '-' ? 0 : 1;
            break;
        case 'N':
        case 'n':
            ZQd_sys[ZQS_NT] = a[2] == '-' ? 0 : 1;
            break;
        case '@':
            ZQd_sys[ZQS_ADDIN] = 1;
            break;
        default:
            result = -1;
            break;
        }
    }
    return result;
}

void ZQa_get_sysdate(void)
{
    int year, month, day, weekday;
    char part[8];

    zq_get_date(&year, &month, &day, &weekday);
    ZQa_itoa(static_cast<unsigned>(year), part, 4);
    ZQa_mid(ZQd_sysdate, part, 0, 4);
    ZQa_scat(ZQd_sysdate, "/");
    ZQa_itoa(static_cast<unsigned>(month), part, 2);
    ZQa_scat(ZQd_sysdate, part);
    ZQa_scat(ZQd_sysdate, "/");
    ZQa_itoa(static_cast<unsigned>(day), part, 2);
    ZQa_scat(ZQd_sysdate, part);
}

void ZQa_get_boot_dir(void)
{
    const char* path = get_env_mem();
    const char* sep = ZQa_srch(path, '\\', 1);
    char name[80];

    if (sep == nullptr)
        return;
    int dir_len = static_cast<int>(sep - path) + 1;
    ZQa_scpy(name, sep + 1, 0);
    char* dot = ZQa_srch(name, '.', 1);
    if (dot != nullptr)
        *dot = 0;
    // An over-long directory or file name leaves both empty, as a path
    // without a backslash would: the own file is then simply not found.
    if (dir_len > 60 || ZQa_slen(name) + 4 > 12)
        return;
    ZQa_scpy(ZQd_boot_dir, path, dir_len);
    ZQa_scpy(ZQd_add_name, name, 0);
    ZQa_scat(ZQd_add_name, ".def");
}

void set_dir(const char* pdir, char* dir)
{
    char work[256 + 4];

    work[0] = 0;
    if (pdir[0] != 0 && pdir[1] == ':') {
        ZQa_mid(work, pdir, 0, 255);
    } else {
        ZQa_mid(work, ZQd_boot_dir, 0, 3);
        char rest[256];
        ZQa_mid(rest, pdir, 0, 255);
        ZQa_scat(work, rest);
    }
    int n = ZQa_slen(work);
    if (n == 0 || work[n - 1] != '\\') {
        while (n > 1 && work[n - 1] == ' ')
            n--;
        work[n++] = '\\';
        work[n] = 0;
    }
    put_dir(dir, work);
}

void ZQa_get_def_dir(void)
{
    char* value = zq_get_env("ZQDEF");
    char dir[256];
    char name[256];

    ZQd_def_dir[0] = 0;
    if (value == nullptr)
        return;
    ZQa_mid(dir, value, 0, 255);
    name[0] = 0;
    int names_file = ZQa_srch(dir, '.', 0) != nullptr;
    if (names_file) {
        char* sep = ZQa_srch(dir, '\\', 1);
        if (sep != nullptr) {
            ZQa_scpy(name, sep + 1, 0);
            sep[1] = 0;
        } else {
            ZQa_scpy(name, dir, 0);
            dir[0] = 0;
        }
    }
    // A value too long for its fields is refused as a whole: ZQDEF then
    // counts as unset rather than naming some cut-off path.
    if (ZQa_slen(name) > 12)
        return;
    set_dir(dir, ZQd_def_dir);
    if (ZQd_def_dir[0] == 0)
        return;
    if (names_file)
        ZQa_scpy(ZQd_def_name, name, 0);
}

void ZQa_get_tmp_dir(void)
{
    static const char* const names[3] = {"ZQ_TMP", "TMP", "TEMP"};

    for (const char* name : names) {
        char* value = zq_get_env(name);
        if (value == nullptr)
            continue;
        set_dir(value, ZQd_tmp_dir);
        if (ZQd_tmp_dir[0] != 0)
            return;  // else refused as too long: as if unset
    }
    ZQa_scpy(ZQd_tmp_dir, ZQd_boot_dir, 0);
}
