// Environment variables and the program's own path, read from the environment
// block named in the PSP.
#include <cstring>

#include "device/machine_io.h"
#include "device/zq_data.h"

using namespace zqio;

// X(type, name, extent, start value): 1 when the value in zq_env_char is the
// first 255 bytes of a longer one.
#define ENV_DATA(X) X(unsigned char, env_cut, , 0)

ENV_DATA(ZQ_DATA_STATIC)

void env_reset(void) { ENV_DATA(ZQ_DATA_RESET) }

static unsigned env_seg(void)
{
    Regs r;

    r.ax = 0x5100;
    int86(0x21, r);
    return peekw(r.bx, PSP_ENV_SEG);
}

// The environment block, copied out of the machine's memory a kilobyte at a
// time up to the empty string that ends it.
static unsigned char env_bytes[0x10000];

// Where the empty string that ends the block lies (its NUL) once copied into
// env_bytes; -1 when the block does not end within its segment, and is then
// read byte by byte.
static long copy_env(unsigned seg)
{
    unsigned have = 0, entry = 0;  // the bytes copied; where the string looked at begins
    while (have < 0xFFFF) {
        unsigned n = 0xFFFF - have < 1024 ? 0xFFFF - have : 1024;
        peek_bytes(seg, have, env_bytes + have, n);
        have += n;
        while (entry < have) {
            const void* nul = std::memchr(env_bytes + entry, 0, have - entry);
            if (nul == nullptr) break;  // it goes on in the next kilobyte
            unsigned at = (unsigned)(static_cast<const unsigned char*>(nul) - env_bytes);
            if (at == entry) return (long)at;  // the empty string
            entry = at + 1;
        }
    }
    return -1;
}

static int is_end_of_name(unsigned c) { return c == '=' || c == ' ' || c == '\t' || c == 0; }

// The value of `name` in the copied block that ends at `end`.
static char* find_copied(const char* name, int len, unsigned end)
{
    unsigned off = 0;
    while (off < end && env_bytes[off] != 0) {
        int i = 0;
        while (i < len && env_bytes[off + i] == (unsigned char)name[i]) i++;
        if (i == len && is_end_of_name(env_bytes[off + i])) {
            unsigned p = off + i;
            while (env_bytes[p] == '=' || env_bytes[p] == ' ' || env_bytes[p] == '\t') p++;
            unsigned n = 0;
            // values longer than the buffer are cut
            while (env_bytes[p] != 0 && n < sizeof zq_env_char - 1) zq_env_char[n++] = (char)env_bytes[p++];
            zq_env_char[n] = '\0';
            env_cut = env_bytes[p] != 0;
            return zq_env_char;
        }
        off += (unsigned)std::strlen(reinterpret_cast<const char*>(env_bytes + off)) + 1;  // next entry
    }
    return nullptr;
}

char* zq_get_env(const char* name)
{
    unsigned seg = env_seg();
    unsigned off = 0;
    int len = mojisu_count(name);

    if (const long end = copy_env(seg); end >= 0) return find_copied(name, len, (unsigned)end);
    while (peekb(seg, off) != 0) {
        int i = 0;
        while (i < len && peekb(seg, off + i) == (unsigned char)name[i]) i++;
        unsigned c = peekb(seg, off + i);
        if (i == len && is_end_of_name(c)) {
            unsigned p = off + i;
            for (c = peekb(seg, p); c == '=' || c == ' ' || c == '\t'; c = peekb(seg, ++p)) {
            }
            unsigned n = 0;
            // values longer than the buffer are cut
            for (c = peekb(seg, p); c != 0 && n < sizeof zq_env_char - 1; c = peekb(seg, ++p)) zq_env_char[n++] = (char)c;
            zq_env_char[n] = '\0';
            env_cut = c != 0;
            return zq_env_char;
        }
        // next entry
        while (peekb(seg, off) != 0) {
            if (++off >= 0xFFFF) return nullptr;
        }
        off++;
    }
    return nullptr;
}

int zq_env_cut(void)
{
    return env_cut;
}

char* get_env_mem(void)
{
    unsigned seg = env_seg();
    unsigned off = 0;

    while (!(peekb(seg, off) == 0 && peekb(seg, off + 1) == 0)) {
        if (++off >= 0xFFFF) {
            prog_path[0] = '\0';
            return prog_path;
        }
    }
    off += 4;  // the two NULs and the count word
    unsigned n = 0;
    for (unsigned c = peekb(seg, off); c != 0 && n < sizeof prog_path - 1; c = peekb(seg, ++off)) prog_path[n++] = (char)c;
    prog_path[n] = '\0';
    return prog_path;
}
