#include "host/iconv_codec.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>
#include <string_view>

#include "host/cp932.h"

namespace host {

IconvCodec::IconvCodec(const char* to, const char* from) {
#ifdef ZQ_CP932_BUILT_IN
    const std::string_view cp932 = "CP932", utf8 = "UTF-8";
    if (to == cp932 && from == utf8) table_ = Table::FromUtf8;
    if (to == utf8 && from == cp932) table_ = Table::ToUtf8;
    if (table_ != Table::None) return;
#endif
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        throw std::runtime_error(std::string("cannot convert from ") + from + " to " + to);
    }
    cd_ = cd;
}

IconvCodec::~IconvCodec() {
    if (table_ == Table::None) iconv_close(static_cast<iconv_t>(cd_));
}

std::optional<std::string> IconvCodec::convert(std::string_view in, std::size_t* bad_at) const {
#ifdef ZQ_CP932_BUILT_IN
    if (table_ == Table::ToUtf8) return cp932::to_utf8(in, bad_at);
    if (table_ == Table::FromUtf8) return cp932::from_utf8(in, bad_at);
#endif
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
