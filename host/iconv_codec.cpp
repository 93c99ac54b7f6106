#include "host/iconv_codec.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>
#include <string_view>

namespace host {

namespace {

// A C library without the Windows code page (the web edition's) has plain
// Shift-JIS, which holds every character the calculator's texts use.
iconv_t open_codec(const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    if (cd != reinterpret_cast<iconv_t>(-1)) return cd;
    const std::string_view cp932 = "CP932";
    if (to == cp932) return iconv_open("SHIFT_JIS", from);
    if (from == cp932) return iconv_open(to, "SHIFT_JIS");
    return cd;
}

}  // namespace

IconvCodec::IconvCodec(const char* to, const char* from) {
    iconv_t cd = open_codec(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        throw std::runtime_error(std::string("cannot convert from ") + from + " to " + to);
    }
    cd_ = cd;
}

IconvCodec::~IconvCodec() { iconv_close(static_cast<iconv_t>(cd_)); }

std::optional<std::string> IconvCodec::convert(std::string_view in, std::size_t* bad_at) const {
    iconv_t cd = static_cast<iconv_t>(cd_);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial shift state

    std::string out;
    char buffer[256];
    char* src = const_cast<char*>(in.data());
    std::size_t src_left = in.size();
    for (;;) {
        char* dst = buffer;
        std::size_t dst_left = sizeof buffer;
        const std::size_t r = src_left == 0 ? iconv(cd, nullptr, nullptr, &dst, &dst_left)
                                            : iconv(cd, &src, &src_left, &dst, &dst_left);
        out.append(buffer, static_cast<std::size_t>(dst - buffer));
        if (r != static_cast<std::size_t>(-1)) {
            if (src_left == 0) {
                // Irreversible conversions (r > 0) substituted a character.
                if (r > 0) {
                    if (bad_at != nullptr) *bad_at = in.size();
                    return std::nullopt;
                }
                return out;
            }
            continue;
        }
        if (errno == E2BIG) continue;
        if (bad_at != nullptr) *bad_at = static_cast<std::size_t>(src - in.data());
        return std::nullopt;
    }
}

}  // namespace host
