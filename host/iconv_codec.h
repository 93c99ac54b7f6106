// A character-set converter over the C library's iconv, owning its descriptor.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace host {

class IconvCodec {
public:
    // Throws std::runtime_error when the C library cannot convert between the
    // two. "CP932" is Shift-JIS where the C library lacks the code page.
    IconvCodec(const char* to, const char* from);
    ~IconvCodec();
    IconvCodec(const IconvCodec&) = delete;
    IconvCodec& operator=(const IconvCodec&) = delete;

    // The whole input converted, or nothing when a byte sequence is invalid or
    // has no counterpart; then `bad_at` (if given) receives its input offset.
    std::optional<std::string> convert(std::string_view in, std::size_t* bad_at = nullptr) const;

private:
    void* cd_;
};

}  // namespace host
