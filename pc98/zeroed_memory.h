// A block of bytes that starts as zeros, taken from the host so that its
// pages are only mapped in when first touched: a fresh machine's megabyte
// costs nothing for the parts a run never uses (most of it, in a one-shot
// run, where mapping it all in would be a good part of the start-up).
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

namespace pc98 {

class ZeroedMemory {
public:
    // Whole pages of their own: page-aligned, so that the planes' rows lie
    // on cache lines as they did in memory of the program's own.
    explicit ZeroedMemory(std::size_t bytes) : bytes_(map(bytes), Unmap{bytes}), size_(bytes) {}

    std::uint8_t& operator[](std::size_t i) { return bytes_[i]; }
    const std::uint8_t& operator[](std::size_t i) const { return bytes_[i]; }
    std::uint8_t* data() { return bytes_.get(); }
    const std::uint8_t* data() const { return bytes_.get(); }

    // Zeros from `at` on for `n` bytes: the whole pages among them handed
    // back to the host, to be zeros again when next touched (a fresh
    // program's memory, most of which a run never uses: written with zeros
    // it would all be mapped in).
    void clear(std::size_t at, std::size_t n) {
#ifndef __EMSCRIPTEN__
        static const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        const std::size_t first = (at + page - 1) / page * page, end = (at + n) / page * page;
        if (first < end && ::madvise(bytes_.get() + first, end - first, MADV_DONTNEED) == 0) {
            std::memset(bytes_.get() + at, 0, first - at);
            std::memset(bytes_.get() + end, 0, at + n - end);
            return;
        }
#endif
        // WebAssembly's memory has no pages to hand back: zeros are written.
        std::memset(bytes_.get() + at, 0, n);
    }

    // Every page mapped in at once, as zeros: cheaper than a fault a page
    // for memory about to be written nearly all over.
    void populate() {
#if !defined(__EMSCRIPTEN__) && defined(MADV_POPULATE_WRITE)
        ::madvise(bytes_.get(), size_, MADV_POPULATE_WRITE);
#endif
    }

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
    std::size_t size_;
};

}  // namespace pc98
