// A character-set converter over the C library's iconv, owning its descriptor.
// Built with ZQ_CP932_BUILT_IN (the web edition, whose C library lacks the
// Windows code page), it uses no iconv: CP932 to and from UTF-8 goes through
// host/cp932.h's tables, made from the build machine's iconv, and UTF-8 to
// UTF-32LE through its UTF-8 reader; other pairs cannot be converted.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace host {

class IconvCodec {
public:
    // Throws std::runtime_error when the C library cannot convert between the
    // two.
    IconvCodec(const char* to, const char* from);
    ~IconvCodec();
    IconvCodec(const IconvCodec&) = delete;
    IconvCodec& operator=(const IconvCodec&) = delete;

    // The whole input converted, or nothing when a byte sequence is invalid or
    // has no counterpart; then `bad_at` (if given) receives its input offset.
    std::optional<std::string> convert(std::string_view in, std::size_t* bad_at = nullptr) const;

private:
#ifdef ZQ_CP932_BUILT_IN
    enum class Table { None, ToUtf8, FromUtf8, Utf32FromUtf8 };
    Table table_ = Table::None;
#else
    void* cd_ = nullptr;  // the iconv descriptor
#endif
};

}  // namespace host
