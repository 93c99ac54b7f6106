#include "host/messages.h"

#include <cerrno>
#include <cstring>
#include <mutex>

#include "host/program_files.h"

#ifndef __EMSCRIPTEN__
#include <libintl.h>
#include <clocale>
#endif

namespace host {

namespace {

// The catalog the page chose (the web build has no gettext).
MessageCatalog& page_catalog() {
    static MessageCatalog catalog;
    return catalog;
}

std::uint32_t word(std::string_view bytes, std::size_t at, bool swapped) {
    std::uint32_t w = 0;
    std::memcpy(&w, bytes.data() + at, 4);
    if (swapped) w = __builtin_bswap32(w);
    return w;
}

// The locale's language, taken when the first message is asked for: most
// runs say nothing, and reading the locale and its aliases costs a run as
// much as its sums.
class Language {
public:
    static Language& get() {
        static Language language;
        return language;
    }
    void choose(const std::filesystem::path& directory) {
        const std::lock_guard lock(mutex_);
        directory_ = directory;
        chosen_ = true;
        if (taken_) bind();
    }
    void take() {
        const std::lock_guard lock(mutex_);
        if (!chosen_ || taken_) return;
        taken_ = true;
        const int saved = errno;  // a message's reason may still be read after its words
#ifndef __EMSCRIPTEN__
        // Only the messages' category: numbers keep their point for the
        // calculator and the key scripts, whatever the locale writes.
        std::setlocale(LC_MESSAGES, "");
#endif
        bind();
        errno = saved;
    }

private:
    Language() = default;
    void bind() {
#ifndef __EMSCRIPTEN__
        if (!directory_.empty()) bindtextdomain(kTextDomain, directory_.c_str());
        bind_textdomain_codeset(kTextDomain, "UTF-8");
        // The C library's own messages (strerror) in UTF-8 too: with the
        // character type left "C" they would come as question marks.
        bind_textdomain_codeset("libc", "UTF-8");
#endif
    }

    std::mutex mutex_;
    std::filesystem::path directory_;
    bool chosen_ = false, taken_ = false;
};

}  // namespace

void use_locale_language(const std::filesystem::path& directory) { Language::get().choose(directory); }

void take_locale_language() { Language::get().take(); }

const char* reason(int error) {
    take_locale_language();
    return std::strerror(error);
}

std::string reason(const std::error_code& error) {
    take_locale_language();
    return error.message();
}

std::filesystem::path locale_directory() {
    const std::filesystem::path data = data_directory();
    if (data.empty()) return {};  // no trusted place, and never the current folder
    if (data.filename() == "zqcalc" && data.parent_path().filename() == "share") return data.parent_path() / "locale";
    return data / "locale";
}

const char* tr(const char* english) {
#ifndef __EMSCRIPTEN__
    take_locale_language();
    return dgettext(kTextDomain, english);
#else
    const char* found = page_catalog().find(english);
    return found ? found : english;
#endif
}

std::string format(std::string_view message, std::initializer_list<std::string_view> values) {
    std::string out;
    for (std::size_t i = 0; i < message.size(); ++i) {
        if (message[i] == '{' && i + 2 < message.size() && message[i + 1] >= '1' && message[i + 1] <= '9' &&
            message[i + 2] == '}') {
            const auto n = static_cast<std::size_t>(message[i + 1] - '1');
            if (n < values.size()) {
                out += values.begin()[n];
                i += 2;
                continue;
            }
        }
        out += message[i];
    }
    return out;
}

std::size_t display_columns(std::string_view utf8) {
    std::size_t n = 0;
    for (const char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) n += 1;
        else if (b >= 0xC0) n += 2;  // a lead byte; continuation bytes count nothing
    }
    return n;
}

// The .mo layout: magic, revision, count, offset of the originals' table,
// offset of the translations' table; each table entry a length and an offset.
bool MessageCatalog::read(std::string_view bytes) {
    messages_.clear();
    if (bytes.size() < 20) return false;
    std::uint32_t magic = 0;
    std::memcpy(&magic, bytes.data(), 4);
    const bool swapped = magic == 0xde120495u;
    if (!swapped && magic != 0x950412deu) return false;
    const std::uint32_t count = word(bytes, 8, swapped);
    const std::uint32_t originals = word(bytes, 12, swapped), translations = word(bytes, 16, swapped);
    auto entry = [&](std::uint32_t table, std::uint32_t i, std::string_view& text) {
        const std::uint64_t at = table + 8ull * i;
        if (at + 8 > bytes.size()) return false;
        const std::uint32_t length = word(bytes, at, swapped), offset = word(bytes, at + 4, swapped);
        if (std::uint64_t{offset} + length > bytes.size()) return false;
        text = bytes.substr(offset, length);
        return true;
    };
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string_view original, translation;
        if (!entry(originals, i, original) || !entry(translations, i, translation)) {
            messages_.clear();
            return false;
        }
        if (original.empty() || translation.empty()) continue;  // the header
        // A plural message holds its forms one after another, NUL between.
        messages_.emplace(std::string(original.substr(0, original.find('\0'))),
                          std::string(translation.substr(0, translation.find('\0'))));
    }
    return true;
}

const char* MessageCatalog::find(std::string_view english) const {
    const auto at = messages_.find(std::string(english));
    return at == messages_.end() ? nullptr : at->second.c_str();
}

void use_catalog(MessageCatalog catalog) { page_catalog() = std::move(catalog); }

}  // namespace host
