// The I/O port map: for each port a read handler and a write handler, with
// the chip that answers it and what each access does. The machine's listing
// (io_map.cpp) maps every port in one place. Every chip of the model sits on
// a port below 100h; a port without a handler is not answered (reads FFh,
// writes vanish) and the machine reports it (trace.h).
//
// A handler is a plain function and the chip it works on, as a decoder wires
// a port's strobe to one chip: an access is one indirect call, with nothing
// allocated and nothing virtual.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>

namespace pc98 {

class PortMap {
public:
    static constexpr std::uint16_t kPorts = 0x100;

    // A port as the listing names it; empty where nothing answers.
    struct Description {
        std::string_view chip;
        std::string_view read;   // what a read gives
        std::string_view write;  // what a write does
    };

    // One line of the listing: map(port, chip).read(what, chip, f).write(what, chip, f),
    // f a function without captures of (Chip&) or (Chip&, value).
    class Line {
    public:
        template <typename Chip, typename F>
        Line& read(std::string_view what, Chip& chip, F) {
            static_assert(std::is_empty_v<F> && std::is_default_constructible_v<F>, "a handler captures nothing");
            Port& p = map_.ports_.at(port_);
            p.reader = &chip;
            p.read = [](void* c) -> std::uint8_t { return F{}(*static_cast<Chip*>(c)); };
            map_.descriptions_[port_].read = what;
            return *this;
        }
        template <typename Chip, typename F>
        Line& write(std::string_view what, Chip& chip, F) {
            static_assert(std::is_empty_v<F> && std::is_default_constructible_v<F>, "a handler captures nothing");
            Port& p = map_.ports_.at(port_);
            p.writer = &chip;
            p.write = [](void* c, std::uint8_t v) { F{}(*static_cast<Chip*>(c), v); };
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
        if (port >= kPorts || ports_[port].read == nullptr) return std::nullopt;
        const Port& p = ports_[port];
        return p.read(p.reader);
    }
    // False when no chip answers the port.
    bool write(std::uint16_t port, std::uint8_t value) const {
        if (port >= kPorts || ports_[port].write == nullptr) return false;
        const Port& p = ports_[port];
        p.write(p.writer, value);
        return true;
    }

    bool readable(std::uint16_t port) const { return port < kPorts && ports_[port].read != nullptr; }
    bool writable(std::uint16_t port) const { return port < kPorts && ports_[port].write != nullptr; }
    Description describe(std::uint16_t port) const { return port < kPorts ? descriptions_[port] : Description{}; }

private:
    struct Port {
        std::uint8_t (*read)(void* chip) = nullptr;
        void (*write)(void* chip, std::uint8_t value) = nullptr;
        void* reader = nullptr;
        void* writer = nullptr;
    };
    std::array<Port, kPorts> ports_{};  // apart from the names: every access reads these
    std::array<Description, kPorts> descriptions_{};
};

}  // namespace pc98
