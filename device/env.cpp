// Environment variables and the program's own path, read from the environment
// block named in the PSP.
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

char* zq_get_env(const char* name)
{
    unsigned seg = env_seg();
    unsigned off = 0;
    int len = mojisu_count(name);

    while (peekb(seg, off) != 0) {
        int i = 0;
        while (i < len && peekb(seg, off + i) == (unsigned char)name[i]) i++;
        unsigned c = peekb(seg, off + i);
        if (i == len && (c == '=' || c == ' ' || c == '\t' || c == 0)) {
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
