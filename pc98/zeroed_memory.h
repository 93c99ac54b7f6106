// A block of bytes that starts as zeros, taken from the host so that its
// pages are only mapped in when first touched: a fresh machine's megabyte
// costs nothing for the parts a run never uses (most of it, in a one-shot
// run, where mapping it all in would be a good part of the start-up).
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace pc98 {

class ZeroedMemory {
public:
    // Whole pages of their own: page-aligned, so that the planes' rows lie
    // on cache lines as they did in memory of the program's own.
    explicit ZeroedMemory(std::size_t bytes) : bytes_(map(bytes), Unmap{bytes}) {}

    std::uint8_t& operator[](std::size_t i) { return bytes_[i]; }
    const std::uint8_t& operator[](std::size_t i) const { return bytes_[i]; }
    std::uint8_t* data() { return bytes_.get(); }
    const std::uint8_t* data() const { return bytes_.get(); }

private:
    static std::uint8_t* map(std::size_t bytes) {
        void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        return static_cast<std::uint8_t*>(p);
    }
    struct Unmap {
        std::size_t bytes;
        void operator()(std::uint8_t* p) const { ::munmap(p, bytes); }
    };
    std::unique_ptr<std::uint8_t[], Unmap> bytes_;
};

}  // namespace pc98
