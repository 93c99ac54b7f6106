// Loading a text file whole into a memory block, and finding a keyword line in
// such a text. A text zq_read loads is indexed as it is loaded: a copy of its
// bytes and its lines by their first byte, so that a search from its start
// compares the key only with the lines that begin with the key's first byte.
// The index goes when the block is read into again or released.
#include <cstring>

#include "device/machine_io.h"
#include "device/zq_data.h"

using namespace zqio;

namespace {

constexpr unsigned kIndexBytes = 32768;  // a definition file, the largest text loaded
constexpr unsigned kIndexLines = kIndexBytes + 1;
constexpr int kIndexes = 2;              // the shared and the own file
constexpr unsigned kNoLine = 0xFFFF;

struct TextIndex {
    unsigned segment;                        // 0: free
    unsigned char text[kIndexBytes + 1];     // the loaded bytes up to the first NUL, and a NUL
    unsigned short line[kIndexLines];        // where each line's content begins (after blanks)
    unsigned short next[kIndexLines];        // the next line that begins with the same byte
    unsigned short first[256];               // the first line that begins with each byte
};

TextIndex indexes[kIndexes];

void forget(int i)
{
    indexes[i].segment = 0;
}

// Every line start the byte scan below would compare a key at, in order.
void build_index(TextIndex& x, unsigned segment, unsigned got)
{
    peek_bytes(segment, 0, x.text, got);
    x.text[got] = 0;
    unsigned short last[256];
    for (int b = 0; b < 256; b++) x.first[b] = last[b] = kNoLine;
    unsigned lines = 0;
    unsigned off = 0;
    for (;;) {
        while (x.text[off] == ' ' || x.text[off] == '\t') off++;
        unsigned char c = x.text[off];
        if (c == 0) break;
        x.line[lines] = (unsigned short)off;
        x.next[lines] = kNoLine;
        if (last[c] == kNoLine)
            x.first[c] = (unsigned short)lines;
        else
            x.next[last[c]] = (unsigned short)lines;
        last[c] = (unsigned short)lines;
        lines++;
        while ((c = x.text[off]) != '\n' && c != '\r' && c != 0) off++;
        if (c == 0) break;
        if (c == '\r' && x.text[off + 1] == '\n') off++;
        off++;
    }
    x.segment = segment;
}

}  // namespace

void buff_reset(void)
{
    for (int i = 0; i < kIndexes; i++) forget(i);
}

void zq_text_released(unsigned segment)
{
    for (int i = 0; i < kIndexes; i++)
        if (indexes[i].segment == segment) forget(i);
}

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

    zq_text_released(segment);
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

    zq_text_released(segment);
    if (failed) return 0;
    pokeb(segment, got, 0);
    if (got <= kIndexBytes) {
        for (int k = 0; k < kIndexes; k++) {
            if (indexes[k].segment == 0) {
                build_index(indexes[k], segment, got);
                break;
            }
        }
    }
    return got;
}

// The shared search, byte by byte through the machine's memory: `keep` 0
// drops TABs and stops at ";", 1 keeps both. A line ends with CR LF, LF alone
// or CR alone.
unsigned zq_buf_scan(unsigned seg, unsigned off, const char* key, char* dest, int keep)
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

// The same search from the start of an indexed text: the first line that
// begins with the key, its value copied as the scan copies it.
static unsigned indexed_search(const TextIndex& x, const char* key, char* dest, int keep)
{
    int len = mojisu_count(key);

    if (len == 0) return 0;
    for (unsigned l = x.first[(unsigned char)key[0]]; l != kNoLine; l = x.next[l]) {
        const unsigned char* at = x.text + x.line[l];
        if (std::memcmp(at, key, (std::size_t)len) != 0) continue;
        // the key holds no NUL, so a match ends before the text's NUL
        unsigned p = x.line[l] + (unsigned)len;
        unsigned n = 0;
        unsigned next;
        for (;; p++) {
            unsigned c = x.text[p];
            if (c == 0) {
                next = p + 2;
                break;
            }
            if (c == '\r') {
                next = p + 1;
                if (x.text[next] == '\n') next++;
                break;
            }
            if (c == '\n' || (!keep && c == ';')) {
                next = p + 1;
                break;
            }
            if (!keep && c == '\t') continue;
            if (n < ZQ_SEARCH_BUF - 1) dest[n++] = (char)c;
        }
        dest[n] = '\0';
        return next;
    }
    return 0;
}

static unsigned search(unsigned seg, unsigned off, const char* key, char* dest, int keep)
{
    if ((off & 0xFFFF) == 0) {
        for (int i = 0; i < kIndexes; i++)
            if (indexes[i].segment == seg && seg != 0) return indexed_search(indexes[i], key, dest, keep);
    }
    return zq_buf_scan(seg, off, key, dest, keep);
}

unsigned zq_buf_search_char(unsigned segment, unsigned offset, const char* key, char* dest)
{
    return search(segment, offset, key, dest, 0);
}

unsigned zq_buf_search_char1(unsigned segment, unsigned offset, const char* key, char* dest)
{
    return search(segment, offset, key, dest, 1);
}
