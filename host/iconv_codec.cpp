/*
 * Converts whole strings between character sets, through fixed tables in one build and through an
 * iconv descriptor in the other. The constructor settles the pair or throws, so convert can rely
 * on having a converter. convert gives the whole text or nothing. In the iconv build it changes
 * the descriptor's state although it is const, so two threads must not use one object at once.
 */
#include "host/iconv_codec.h"

#ifndef ZQ_CP932_BUILT_IN
#include <iconv.h>
#endif

#include <cerrno>
#include <stdexcept>
#include <string_view>

#include "host/cp932.h"

namespace host {

#ifdef ZQ_CP932_BUILT_IN
// Every conversion through the tables: linking the C library's iconv would
// bring its tables of every character set (some 130 KB of the web edition).
IconvCodec::IconvCodec(const char* to, const char* from) {
    // As string_views these compare the text of the names; plain pointers would compare addresses.
    const std::string_view cp932 = "CP932", utf8 = "UTF-8", utf32 = "UTF-32LE";
    if (to == cp932 && from == utf8) table_ = Table::FromUtf8;
    if (to == utf8 && from == cp932) table_ = Table::ToUtf8;
    if (to == utf32 && from == utf8) table_ = Table::Utf32FromUtf8;
    if (table_ == Table::None) throw std::runtime_error(std::string("cannot convert from ") + from + " to " + to);
}

IconvCodec::~IconvCodec() = default;

std::optional<std::string> IconvCodec::convert(std::string_view in, std::size_t* bad_at) const {
    if (table_ == Table::ToUtf8) return cp932::to_utf8(in, bad_at);
    if (table_ == Table::FromUtf8) return cp932::from_utf8(in, bad_at);
    return cp932::utf32le_from_utf8(in, bad_at);
}
#else
IconvCodec::IconvCodec(const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    // iconv_open reports failure as -1, not as null. Throwing here also keeps the destructor from
    // running on a bad descriptor.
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
        // E2BIG only means that the buffer is full: 100 ASCII characters to UTF-32LE take 400
        // bytes, so 64 come out in the first round and 36 in the next.
        if (errno == E2BIG) continue;
        if (bad_at != nullptr) *bad_at = static_cast<std::size_t>(src - in.data());
        return std::nullopt;
    }
}

#endif

}  // namespace host
