// Memory blocks, number text and small buffer tools, and running a program.
#include "device/machine_io.h"
#include "device/zq_data.h"

using namespace zqio;

int alloc_mem(unsigned paragraphs, unsigned* segment, unsigned* obtained)
{
    Regs r;

    r.ax = 0x4800;
    r.bx = (std::uint16_t)paragraphs;
    int86(0x21, r);
    if (r.carry()) {
        // refused: DOS names the largest free block; take that instead
        unsigned largest = r.bx;
        if (largest == 0) return 0;
        r = Regs{};
        r.ax = 0x4800;
        r.bx = (std::uint16_t)largest;
        int86(0x21, r);
        if (r.carry()) return 0;
        paragraphs = largest;
    }
    seg_buff = r.ax;
    *segment = r.ax;
    *obtained = paragraphs & 0xFFFF;
    return 1;
}

// The library's ___free (a name with two underscores is reserved in C++):
// gives the block at `segment` back to DOS, 1 when DOS took it.
int free_mem(unsigned segment)
{
    Regs r;

    r.ax = 0x4900;
    r.es = (std::uint16_t)segment;
    int86(0x21, r);
    if (r.carry()) return 0;
    zq_text_released(segment);
    return 1;
}

int zq_free(unsigned segment)
{
    return free_mem(segment);
}

unsigned get_buf(unsigned size)
{
    Regs r;

    r.ax = 0x4800;
    r.bx = (std::uint16_t)((size & 0xFFFF) / 16 + 1);
    int86(0x21, r);
    return r.carry() ? 0 : r.ax;
}

void disp_val_32(unsigned long value, char* buffer)
{
    static const unsigned qplace[5] = {10000, 1000, 100, 10, 1};
    static const unsigned rplace[4] = {1000, 100, 10, 1};
    unsigned long v = value & 0xFFFFFFFFUL;
    char fill = ' ';
    int n = 0;

    if ((v >> 16) >= 10000) {
        buffer[0] = '\0';
        return;
    }
    unsigned q = (unsigned)(v / 10000), rem = (unsigned)(v % 10000);
    for (unsigned place : qplace) {
        int digit = 0;
        while (q >= place) {
            q -= place;
            digit++;
        }
        if (digit != 0) fill = '0';
        buffer[n++] = digit != 0 ? (char)('0' + digit) : fill;
    }
    for (unsigned place : rplace) {
        int digit = 0;
        while (rem >= place) {
            rem -= place;
            digit++;
        }
        if (digit != 0) fill = '0';
        buffer[n++] = digit != 0 ? (char)('0' + digit) : fill;
    }
    if (buffer[8] == ' ') buffer[8] = '0';
    buffer[9] = '\0';
}

void cut_spc(const char* src, char* dst)
{
    do {
        if (*src != ' ') *dst++ = *src;
    } while (*src++ != '\0');
}

void init_buff(char* buffer, int count)
{
    for (int i = 0; i < count; i++) buffer[i] = 0;
}

int zq_exec(const char* program, const char* tail)
{
    unsigned seg = data_seg();
    unsigned i;

    for (i = 0; program[i] != '\0'; i++)
        if (i >= ZQ_DB_NAME_SIZE - 1) return -1;
    for (i = 0; program[i] != '\0'; i++) pokeb(seg, zq_db_name + i, (unsigned char)program[i]);
    pokeb(seg, zq_db_name + i, 0);

    // command tail: length byte, text, CR
    unsigned len = 0;
    while (tail[len] != '\0' && len < ZQ_DB_TAIL_SIZE - 2) {
        pokeb(seg, zq_db_tail + 1 + len, (unsigned char)tail[len]);
        len++;
    }
    pokeb(seg, zq_db_tail, len);
    pokeb(seg, zq_db_tail + 1 + len, 0x0D);

    // parameter block: environment 0 (inherit), tail, two empty FCB pointers
    pokew(seg, zq_db_exec + 0, 0);
    pokew(seg, zq_db_exec + 2, zq_db_tail);
    pokew(seg, zq_db_exec + 4, seg);
    for (unsigned k = 6; k < 14; k += 2) pokew(seg, zq_db_exec + k, 0);

    Regs r;
    r.ax = 0x4B00;
    r.ds = (std::uint16_t)seg;
    r.dx = (std::uint16_t)zq_db_name;
    r.es = (std::uint16_t)seg;
    r.bx = (std::uint16_t)zq_db_exec;
    int86(0x21, r);
    if (r.carry()) return -1;
    r = Regs{};
    r.ax = 0x4D00;  // return code of the child
    int86(0x21, r);
    return r.al();
}
