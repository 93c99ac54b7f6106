// String helpers that work on strings anywhere in memory (ZQATF).
#include <cstring>

#include "frame/zqa.h"

void ZQa_scpy(char* dch, const char* sch, int len)
{
    if (len == 0) {
        while ((*dch++ = *sch++) != 0) {
        }
        return;
    }
    // A fixed length copies whatever bytes are there, the NUL included.
    for (int i = 0; i < len; i++)
        dch[i] = sch[i];
    dch[len] = 0;
}

void ZQa_scat(char* dch, const char* sch)
{
    ZQa_scpy(dch + ZQa_slen(dch), sch, 0);
}

char* ZQa_srch(const char* str, int ch, int dr)
{
    const unsigned char c = static_cast<unsigned char>(ch);
    const char* found = nullptr;

    for (const char* p = str; *p != 0; p++) {
        if (static_cast<unsigned char>(*p) != c)
            continue;
        found = p;
        if (dr == 0)
            break;
    }
    return const_cast<char*>(found);
}

int ZQa_slen(const char* ch)
{
    int n = 0;
    while (ch[n] != 0)
        n++;
    return n;
}

void ZQa_itoa(unsigned n, char* ch, int len)
{
    static const unsigned place[4] = {10000, 1000, 100, 10};
    int written = 0;

    n &= 0xFFFF;
    for (int i = 0; i < 4; i++) {
        if (n >= place[i] || (len != 0 && 5 - len <= i)) {
            unsigned d = n / place[i];
            *ch++ = static_cast<char>('0' + d);
            n -= d * place[i];
            written = 1;
        } else if (written) {
            *ch++ = '0';
        }
    }
    *ch++ = static_cast<char>('0' + n);
    *ch = 0;
}

int ZQa_atoi(const char* ch)
{
    unsigned n = 0;
    for (; *ch != 0; ch++)
        n = (n * 10 + static_cast<unsigned>(static_cast<unsigned char>(*ch) - '0')) & 0xFFFF;
    return static_cast<short>(n);
}

int ZQa_mid(char* str1, const char* str2, int pos, int len)
{
    int n = ZQa_slen(str2);

    if (pos + len > n)
        len = n - pos;
    if (len <= 0) {
        str1[0] = 0;
        return 0;
    }
    // memmove: callers may cut a string in place.
    std::memmove(str1, str2 + pos, static_cast<std::size_t>(len));
    str1[len] = 0;
    return len;
}

void ZQa_padchr(char* str, int slen, int pos, int ch)
{
    for (int i = pos; i < slen; i++)
        str[i] = static_cast<char>(ch);
    str[slen] = 0;
}
