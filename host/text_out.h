// Where the run's text goes (messages, the state line, the tape): bytes
// written in order, the first failure's errno kept. Small on purpose: the
// web edition carries no C++ streams (with their locales a sixth of its
// program, which a first visit waits for), so nothing the web build compiles
// names them.
#pragma once

#include <charconv>
#include <concepts>
#include <cstdio>
#include <string>
#include <string_view>

namespace host {

class TextOut {
public:
    virtual ~TextOut() = default;

    // Written, or held until flush(); false (errno set) once a write through
    // this output has failed.
    virtual bool write(std::string_view bytes) = 0;
    // What is held written; false (errno set) when that failed.
    virtual bool flush() { return true; }
    // The errno of the first failure through this output, 0 while none.
    virtual int error() const = 0;

    // Nothing written through it has failed.
    explicit operator bool() const { return error() == 0; }
};

// An output's first failure, kept: each failure after it is reported as that
// one, so a writer can say why when it closes.
class FirstFailure {
public:
    // False, with errno the first failure's: `why` (EIO for 0) when none
    // came before.
    bool fail(int why);
    // The first failure's errno, 0 while none.
    int error() const { return error_; }

private:
    int error_ = 0;
};

inline TextOut& operator<<(TextOut& out, std::string_view text) {
    out.write(text);
    return out;
}

inline TextOut& operator<<(TextOut& out, char c) { return out << std::string_view(&c, 1); }

// Integers in decimal (characters and truth values are no numbers here).
template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, signed char> &&
             !std::same_as<T, unsigned char> && !std::same_as<T, char8_t>)
TextOut& operator<<(TextOut& out, T n) {
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    return out << std::string_view(digits, static_cast<std::size_t>(end - digits));
}

// Collected in a string (tests, and text handed on whole); never fails.
class StringOut : public TextOut {
public:
    bool write(std::string_view bytes) override {
        text_ += bytes;
        return true;
    }
    int error() const override { return 0; }

    const std::string& text() const { return text_; }
    void clear() { text_.clear(); }

private:
    std::string text_;
};

// Through a C library stream such as stderr (not owned), as it buffers:
// stderr unbuffered, stdout to its flush.
class StdioOut : public TextOut {
public:
    explicit StdioOut(std::FILE* file) : file_(file) {}

    bool write(std::string_view bytes) override;
    bool flush() override;
    int error() const override { return failure_.error(); }

private:
    std::FILE* file_;
    FirstFailure failure_;
};

}  // namespace host
