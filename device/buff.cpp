// Loading a text file whole into a memory block, and finding a keyword line in
// such a text.
#include "device/machine_io.h"
#include "device/zq_data.h"

using namespace zqio;

int mojisu_count(const char* str)
{
    int n = 0;

    while (str[n] != '\0') n++;
    return n;
}

unsigned zq_read(const char* name, unsigned len, unsigned segment)
{
    unsigned ds = data_seg();
    unsigned i;
    Regs r;

    for (i = 0; name[i] != '\0'; i++) {
        if (i >= ZQ_DB_NAME_SIZE - 1) return 0;  // no DOS path is this long
        pokeb(ds, zq_db_name + i, (unsigned char)name[i]);
    }
    pokeb(ds, zq_db_name + i, 0);

    r.ax = 0x3D00;
    r.ds = (std::uint16_t)ds;
    r.dx = (std::uint16_t)zq_db_name;
    int86(0x21, r);
    if (r.carry()) return 0;
    file_handle = r.ax;

    r = Regs{};
    r.ax = 0x3F00;
    r.bx = (std::uint16_t)file_handle;
    r.cx = (std::uint16_t)len;
    r.ds = (std::uint16_t)segment;
    r.dx = 0;
    int86(0x21, r);
    bool failed = r.carry();
    unsigned got = r.ax;

    r = Regs{};
    r.ax = 0x3E00;
    r.bx = (std::uint16_t)file_handle;
    int86(0x21, r);
    file_handle = 0;

    if (failed) return 0;
    pokeb(segment, got, 0);
    return got;
}

// The shared search: `keep` 0 drops TABs and stops at ";", 1 keeps both.
// A line ends with CR LF, LF alone or CR alone.
static unsigned search(unsigned seg, unsigned off, const char* key, char* dest, int keep)
{
    int len = mojisu_count(key);

    if (len == 0) return 0;
    off &= 0xFFFF;
    for (;;) {
        unsigned c;
        while ((c = peekb(seg, off)) == ' ' || c == '\t') {
            if (++off >= 0xFFFF) return 0;
        }
        if (c == 0) return 0;

        int i = 0;
        while (i < len && off + i < 0xFFFF && peekb(seg, off + i) == (unsigned char)key[i]) i++;
        if (i == len) {
            unsigned p = off + (unsigned)len;
            unsigned n = 0;
            unsigned next;
            for (;; p++) {
                c = p < 0xFFFF ? peekb(seg, p) : 0;
                if (c == 0) {
                    next = p + 2;  // as past the LF of CR LF
                    break;
                }
                if (c == '\r') {
                    next = p + 1;
                    if (next < 0xFFFF && peekb(seg, next) == '\n') next++;
                    break;
                }
                if (c == '\n' || (!keep && c == ';')) {
                    next = p + 1;
                    break;
                }
                if (!keep && c == '\t') continue;
                if (n < ZQ_SEARCH_BUF - 1) dest[n++] = (char)c;  // longer values are cut
            }
            dest[n] = '\0';
            return next < 0xFFFF ? next : 0xFFFF;
        }

        // on to the start of the next line
        while ((c = peekb(seg, off)) != '\n' && c != '\r') {
            if (c == 0 || off >= 0xFFFF) return 0;
            off++;
        }
        if (c == '\r' && off + 1 < 0xFFFF && peekb(seg, off + 1) == '\n') off++;
        if (++off >= 0xFFFF) return 0;
    }
}

unsigned zq_buf_search_char(unsigned segment, unsigned offset, const char* key, char* dest)
{
    return search(segment, offset, key, dest, 0);
}

unsigned zq_buf_search_char1(unsigned segment, unsigned offset, const char* key, char* dest)
{
    return search(segment, offset, key, dest, 1);
}
