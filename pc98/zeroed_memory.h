// A block of bytes that starts as zeros, taken from the host so that its
// pages are only mapped in when first touched: a fresh machine's megabyte
// costs nothing for the parts a run never uses (most of it, in a one-shot
// run, where mapping it all in would be a good part of the start-up).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

namespace pc98 {

class ZeroedMemory {
public:
    explicit ZeroedMemory(std::size_t bytes) : bytes_(static_cast<std::uint8_t*>(std::calloc(bytes, 1))) {
        if (!bytes_) throw std::bad_alloc();
    }

    std::uint8_t& operator[](std::size_t i) { return bytes_[i]; }
    const std::uint8_t& operator[](std::size_t i) const { return bytes_[i]; }
    std::uint8_t* data() { return bytes_.get(); }
    const std::uint8_t* data() const { return bytes_.get(); }

private:
    struct Free {
        void operator()(std::uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<std::uint8_t[], Free> bytes_;
};

}  // namespace pc98
