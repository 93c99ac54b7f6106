// Helpers shared by the fuzz targets: a scratch directory that stands in for
// a drive, a check that stops the fuzzer with a message, and a reader that
// takes the fuzzer's bytes a choice at a time.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace zq_fuzz {

[[noreturn]] inline void fail(const char* what, const std::string& detail = {})
{
    std::fprintf(stderr, "fuzz check failed: %s %s\n", what, detail.c_str());
    std::abort();
}

inline void check(bool ok, const char* what, const std::string& detail = {})
{
    if (!ok) fail(what, detail);
}

// The fuzzer's input read a choice at a time: past its end every byte is 0.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    std::uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }
    std::string_view text(std::size_t most) {
        const std::size_t n = std::min<std::size_t>(next() % (most + 1), size_ - std::min(at_, size_));
        const std::string_view s(reinterpret_cast<const char*>(data_) + at_, n);
        at_ += n;
        return s;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// One directory per process, removed at exit.
class ScratchDir {
public:
    ScratchDir()
    {
        char tmpl[] = "/tmp/zqfuzz-XXXXXX";
        if (mkdtemp(tmpl) == nullptr) fail("mkdtemp");
        path_ = tmpl;
    }
    ~ScratchDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Writes `name` (below the directory, folders made as needed).
    void write(const std::string& name, std::string_view bytes) const
    {
        const auto p = path_ / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    void remove(const std::string& name) const
    {
        std::error_code ec;
        std::filesystem::remove(path_ / name, ec);
    }

private:
    std::filesystem::path path_;
};

}  // namespace zq_fuzz
