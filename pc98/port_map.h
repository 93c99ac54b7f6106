// The I/O port map: for each port a read handler and a write handler, bound
// by the chips when the machine is built (each chip's bind() binds its own
// ports; machine.cpp lists them all). Every chip of the model sits on a port
// below 100h; a port without a handler is not answered (reads FFh, writes
// vanish) and the machine reports it (trace.h).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

namespace pc98 {

class PortMap {
public:
    using Reader = std::function<std::uint8_t()>;
    using Writer = std::function<void(std::uint8_t)>;

    static constexpr std::uint16_t kPorts = 0x100;

    void on_read(std::uint16_t port, Reader reader) { ports_.at(port).read = std::move(reader); }
    void on_write(std::uint16_t port, Writer writer) { ports_.at(port).write = std::move(writer); }

    // The value read, or nothing when no chip answers the port.
    std::optional<std::uint8_t> read(std::uint16_t port) const {
        if (port >= kPorts || !ports_[port].read) return std::nullopt;
        return ports_[port].read();
    }
    // False when no chip answers the port.
    bool write(std::uint16_t port, std::uint8_t value) const {
        if (port >= kPorts || !ports_[port].write) return false;
        ports_[port].write(value);
        return true;
    }

    bool readable(std::uint16_t port) const { return port < kPorts && ports_[port].read; }
    bool writable(std::uint16_t port) const { return port < kPorts && ports_[port].write; }

private:
    struct Port {
        Reader read;
        Writer write;
    };
    std::array<Port, kPorts> ports_{};
};

}  // namespace pc98
