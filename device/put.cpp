// The single save of a text rectangle: character words, then attribute words,
// in one memory block.
#include "device/machine_io.h"
#include "device/zq_data.h"

using namespace zqio;

// X(type, name, extent, start value): the saved rectangle's first cell and
// size (its block is txt_handle).
#define PUT_DATA(X)                \
    X(unsigned, txt_start, , 0)    \
    X(int, txt_width, , 0)         \
    X(int, txt_height, , 0)

PUT_DATA(ZQ_DATA_STATIC)

void put_reset(void) { PUT_DATA(ZQ_DATA_RESET) }

int zq_txt_store(int x1, int y1, int x2, int y2)
{
    unsigned seg, got;

    if (txt_handle != 0) return 0;
    box_arg(&x1, &y1, &x2, &y2);
    txt_width = x2 - x1 + 1;
    txt_height = y2 - y1 + 1;
    xy_conv(x1, y1);
    txt_start = disp_adr_start;

    unsigned long bytes = (unsigned long)txt_width * (unsigned long)txt_height * 4;
    unsigned want = (unsigned)((bytes + 15) / 16);
    if (bytes > 0x10000UL || !alloc_mem(want, &seg, &got)) {
        txt_handle = 0;
        return 0;
    }
    if (got < want) {
        free_mem(seg);
        txt_handle = 0;
        return 0;
    }
    unsigned cells = (unsigned)(txt_width * txt_height);
    unsigned dst = 0;
    unsigned row_bytes = (unsigned)txt_width * 2;
    for (int y = 0; y < txt_height; y++, dst += row_bytes)
        movedata(tvram_seg, txt_start + (unsigned)y * 160, seg, dst, row_bytes);
    dst = cells * 2;
    for (int y = 0; y < txt_height; y++, dst += row_bytes)
        movedata(attrib_seg, txt_start + (unsigned)y * 160, seg, dst, row_bytes);
    txt_handle = seg;
    return (int)seg;
}

void zq_txt_restore(void)
{
    if (txt_handle == 0) return;
    unsigned cells = (unsigned)(txt_width * txt_height);
    unsigned src = 0;
    unsigned row_bytes = (unsigned)txt_width * 2;
    for (int y = 0; y < txt_height; y++, src += row_bytes)
        movedata(txt_handle, src, tvram_seg, txt_start + (unsigned)y * 160, row_bytes);
    src = cells * 2;
    for (int y = 0; y < txt_height; y++, src += row_bytes)
        movedata(txt_handle, src, attrib_seg, txt_start + (unsigned)y * 160, row_bytes);
    free_mem(txt_handle);
    txt_handle = 0;
}
