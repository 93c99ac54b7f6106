// The words the host says to people, in English or Japanese. English is
// written in the code; the Japanese comes from the gettext catalog of po/ja.po.
// On Linux the language follows the locale as gettext has it (LANGUAGE,
// LC_ALL, LC_MESSAGES, LANG); the page chooses one itself.
//
// Marking a message: _("...") where it is said, N_("...") where it is only
// listed (a table) and tr() is called on it where it is said. Values go
// into a message as {1}, {2}, so that a translation can put them where its
// grammar wants: format(_("cannot read {1}: {2}"), path, why).
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>

namespace host {

inline constexpr const char* kTextDomain = "zqcalc";

// Linux: the language of the user's locale, with the catalogs in
// `locale_directory` (share/locale, or locale/ of the build folder), read
// from the locale when the first message or reason is asked for.
void use_locale_language(const std::filesystem::path& locale_directory);
// Reads the locale's language now: before a library makes a message of its
// own in the C library's words (dlerror).
void take_locale_language();
// The folder of the catalogs for the running executable.
std::filesystem::path locale_directory();

// The message in the chosen language (the English itself when the catalog
// has none).
const char* tr(const char* english);

// The C library's words for an error (strerror), in the messages' language.
const char* reason(int error);
std::string reason(const std::error_code& error);

// `message` with {1}, {2}, ... replaced by the values in order.
std::string format(std::string_view message, std::initializer_list<std::string_view> values);

// The columns `utf8` takes on a terminal: two for each character beyond
// ASCII (the Japanese of the messages is full-width), one for the others.
std::size_t display_columns(std::string_view utf8);

// A compiled catalog (a .mo file, as msgfmt writes it) read into memory:
// what the page uses, where no gettext is at hand.
class MessageCatalog {
public:
    MessageCatalog() = default;
    // Reads `bytes`; false (and an empty catalog) when they are no catalog.
    bool read(std::string_view bytes);
    // The translation of `english`; nullptr when it has none.
    const char* find(std::string_view english) const;
    std::size_t size() const { return messages_.size(); }

private:
    std::unordered_map<std::string, std::string> messages_;
};

// The page: the catalog whose messages tr() gives from now on; an empty
// one gives English.
void use_catalog(MessageCatalog catalog);

}  // namespace host

#define _(english) ::host::tr(english)
#define N_(english) english
