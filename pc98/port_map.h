// The I/O port map: for each port a read handler and a write handler, with
// the chip that answers it and what each access does. The machine's listing
// (io_map.cpp) maps every port in one place. Every chip of the model sits on
// a port below 100h; a port without a handler is not answered (reads FFh,
// writes vanish) and the machine reports it (trace.h).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

namespace pc98 {

class PortMap {
public:
    using Reader = std::function<std::uint8_t()>;
    using Writer = std::function<void(std::uint8_t)>;

    static constexpr std::uint16_t kPorts = 0x100;

    // A port as the listing names it; empty where nothing answers.
    struct Description {
        std::string_view chip;
        std::string_view read;   // what a read gives
        std::string_view write;  // what a write does
    };

    // One line of the listing: map(port, chip).read(what, handler).write(what, handler).
    class Line {
    public:
        Line& read(std::string_view what, Reader reader) {
            map_.ports_.at(port_).read = std::move(reader);
            map_.descriptions_[port_].read = what;
            return *this;
        }
        Line& write(std::string_view what, Writer writer) {
            map_.ports_.at(port_).write = std::move(writer);
            map_.descriptions_[port_].write = what;
            return *this;
        }

    private:
        friend class PortMap;
        Line(PortMap& map, std::uint16_t port) : map_(map), port_(port) {}
        PortMap& map_;
        std::uint16_t port_;
    };

    Line map(std::uint16_t port, std::string_view chip) {
        descriptions_.at(port).chip = chip;
        return Line(*this, port);
    }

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
    Description describe(std::uint16_t port) const { return port < kPorts ? descriptions_[port] : Description{}; }

private:
    struct Port {
        Reader read;
        Writer write;
    };
    std::array<Port, kPorts> ports_{};  // apart from the names: every access reads these
    std::array<Description, kPorts> descriptions_{};
};

}  // namespace pc98
