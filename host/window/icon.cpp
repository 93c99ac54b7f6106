#include "host/window/icon.h"

#include <algorithm>

namespace host {

std::vector<std::uint8_t> icon_pixels(const Image& screen, const ScreenRect& window, int size) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(size) * size * 4, 0);
    const std::uint8_t* background = screen.pixel(window.x, window.y);
    const int side = std::max(window.w, window.h);
    const int left = window.x - (side - window.w) / 2, top = window.y - (side - window.h) / 2;
    for (int oy = 0; oy < size; ++oy) {
        for (int ox = 0; ox < size; ++ox) {
            // The square's part under this icon pixel, in screen pixels.
            const int x0 = left + ox * side / size, x1 = left + (ox + 1) * side / size;
            const int y0 = top + oy * side / size, y1 = top + (oy + 1) * side / size;
            long sum[3] = {0, 0, 0}, opaque = 0, all = 0;
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) {
                    ++all;
                    if (x < window.x || x >= window.x + window.w || y < window.y || y >= window.y + window.h) continue;
                    const std::uint8_t* p = screen.pixel(x, y);
                    if (std::equal(p, p + 3, background)) continue;
                    for (int c = 0; c < 3; ++c) sum[c] += p[c];
                    ++opaque;
                }
            }
            if (opaque == 0) continue;
            std::uint8_t* o = &out[(static_cast<std::size_t>(oy) * size + ox) * 4];
            for (int c = 0; c < 3; ++c) o[c] = static_cast<std::uint8_t>(sum[c] / opaque);
            o[3] = static_cast<std::uint8_t>(255 * opaque / all);
        }
    }
    return out;
}

}  // namespace host
