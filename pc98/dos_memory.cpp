// Memory blocks as DOS keeps them: a chain of 16-byte control blocks in
// conventional memory, each one paragraph in front of its block ('M' for a
// block with a successor, 'Z' for the last, owner PSP word at 1, size in
// paragraphs at 3; owner 0 is free). The chain itself is the only record.
#include <algorithm>

#include "pc98/dos_internal.h"
#include "pc98/machine.h"

namespace pc98 {

namespace {
constexpr std::uint8_t kMid = 'M';
constexpr std::uint8_t kLast = 'Z';
}  // namespace

McbChain::McbChain(Machine& m) : m_(m) {}

void McbChain::reset() {
    for (std::uint16_t i = 0; i < 16; ++i) m_.write8(kFirstMcb, i, 0);
    store(Mcb{kFirstMcb, kLast, 0, static_cast<std::uint16_t>(kMemoryTop - kFirstMcb - 1)});
}

void McbChain::store(const Mcb& b) {
    m_.write8(b.at, 0, b.type);
    m_.write16(b.at, 1, b.owner);
    m_.write16(b.at, 3, b.size);
}

bool McbChain::walk(std::vector<Mcb>& chain) const {
    chain.clear();
    chain.reserve(16);  // a program's chain: a handful of blocks
    std::uint32_t at = kFirstMcb;
    while (at < kMemoryTop) {
        const auto seg = static_cast<std::uint16_t>(at);
        Mcb b{seg, m_.read8(seg, 0), m_.read16(seg, 1), m_.read16(seg, 3)};
        if (b.type != kMid && b.type != kLast) return false;
        const std::uint32_t next = at + 1 + b.size;
        if (next > kMemoryTop) return false;
        chain.push_back(b);
        if (b.type == kLast) return true;
        at = next;
    }
    return false;
}

void McbChain::split(Mcb& b, std::uint16_t keep) {
    if (keep >= b.size) return;
    const Mcb rest{static_cast<std::uint16_t>(b.at + 1 + keep), b.type, 0,
                   static_cast<std::uint16_t>(b.size - keep - 1)};
    b.type = kMid;
    b.size = keep;
    store(b);
    store(rest);
}

void McbChain::merge_free() {
    std::vector<Mcb> chain;
    if (!walk(chain)) return;
    for (std::size_t i = 0; i + 1 < chain.size();) {
        Mcb& a = chain[i];
        const Mcb& b = chain[i + 1];
        if (a.owner == 0 && b.owner == 0) {
            a.size = static_cast<std::uint16_t>(a.size + 1 + b.size);
            a.type = b.type;
            store(a);
            m_.write8(b.at, 0, 0);  // no stale signature where the absorbed block began
            chain.erase(chain.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        } else {
            ++i;
        }
    }
}

std::uint16_t McbChain::largest_free(const std::vector<Mcb>& chain) const {
    std::uint16_t largest = 0;
    for (const Mcb& b : chain)
        if (b.owner == 0) largest = std::max(largest, b.size);
    return largest;
}

McbChain::Result McbChain::allocate(std::uint16_t paragraphs, std::uint16_t owner) {
    std::vector<Mcb> chain;
    if (!walk(chain)) return Result{dos_error::kChainDestroyed, 0, 0};
    for (Mcb& b : chain) {
        if (b.owner != 0 || b.size < paragraphs) continue;
        split(b, paragraphs);
        b.owner = owner;
        store(b);
        return Result{0, static_cast<std::uint16_t>(b.at + 1), 0};
    }
    return Result{dos_error::kNoMemory, 0, largest_free(chain)};
}

std::uint16_t McbChain::release(std::uint16_t segment) {
    std::vector<Mcb> chain;
    if (!walk(chain)) return dos_error::kChainDestroyed;
    for (Mcb& b : chain) {
        if (b.at + 1 != segment) continue;
        b.owner = 0;
        store(b);
        merge_free();
        return 0;
    }
    return dos_error::kBadBlock;
}

McbChain::Result McbChain::resize(std::uint16_t segment, std::uint16_t paragraphs) {
    std::vector<Mcb> chain;
    if (!walk(chain)) return Result{dos_error::kChainDestroyed, 0, 0};
    for (std::size_t i = 0; i < chain.size(); ++i) {
        Mcb& b = chain[i];
        if (b.at + 1 != segment) continue;
        if (paragraphs > b.size) {
            const bool next_free = i + 1 < chain.size() && chain[i + 1].owner == 0;
            const std::uint32_t room = b.size + (next_free ? 1u + chain[i + 1].size : 0u);
            if (room < paragraphs) return Result{dos_error::kNoMemory, segment, static_cast<std::uint16_t>(room)};
            b.size = static_cast<std::uint16_t>(room);
            b.type = chain[i + 1].type;
            m_.write8(chain[i + 1].at, 0, 0);
            store(b);
        }
        split(b, paragraphs);
        merge_free();
        return Result{0, segment, 0};
    }
    return Result{dos_error::kBadBlock, 0, 0};
}

void McbChain::set_owner(std::uint16_t segment, std::uint16_t owner) {
    std::vector<Mcb> chain;
    if (!walk(chain)) return;
    for (Mcb& b : chain) {
        if (b.at + 1 != segment) continue;
        b.owner = owner;
        store(b);
    }
}

void McbChain::release_owned_by(std::uint16_t owner) {
    std::vector<Mcb> chain;
    if (!walk(chain) || owner == 0) return;
    for (Mcb& b : chain) {
        if (b.owner != owner) continue;
        b.owner = 0;
        store(b);
    }
    merge_free();
}

void McbChain::limit_free(std::uint16_t paragraphs) {
    // Undo an earlier limit first, then hold the excess from the top down.
    release_owned_by(kOwnerSystem);
    std::vector<Mcb> chain;
    if (!walk(chain)) return;
    std::uint32_t free_total = 0;
    for (const Mcb& b : chain)
        if (b.owner == 0) free_total += b.size;
    if (free_total <= paragraphs) return;
    std::uint32_t excess = free_total - paragraphs;
    for (auto it = chain.rbegin(); it != chain.rend() && excess > 0; ++it) {
        Mcb& b = *it;
        if (b.owner != 0) continue;
        if (b.size <= excess) {
            excess -= b.size;
            b.owner = kOwnerSystem;
            store(b);
        } else {
            // The block keeps its lower part free; the excess, less the new
            // control block's own paragraph, is held by the system.
            const auto keep = static_cast<std::uint16_t>(b.size - excess);
            split(b, keep);
            set_owner(static_cast<std::uint16_t>(b.at + 1 + keep + 1), kOwnerSystem);
            excess = 0;
        }
    }
}

std::vector<MemoryBlock> McbChain::blocks() const {
    std::vector<Mcb> chain;
    walk(chain);
    std::vector<MemoryBlock> out;
    for (const Mcb& b : chain) out.push_back(MemoryBlock{static_cast<std::uint16_t>(b.at + 1), b.size, b.owner});
    return out;
}

// ---- int 21h 48h, 49h, 4Ah

bool Dos::memory_call(Regs& r) {
    McbChain& mem = s_->memory;
    switch (r.ah()) {
    case 0x48: {  // allocate BX paragraphs -> AX segment
        const McbChain::Result res = mem.allocate(r.bx, s_->psp);
        r.set_carry(res.error != 0);
        if (res.error != 0) {
            r.ax = res.error;
            r.bx = res.largest;
        } else {
            r.ax = res.segment;
        }
        return true;
    }
    case 0x49: {  // release the block at ES
        const std::uint16_t err = mem.release(r.es);
        r.set_carry(err != 0);
        if (err != 0) r.ax = err;
        return true;
    }
    case 0x4A: {  // resize the block at ES to BX paragraphs
        const McbChain::Result res = mem.resize(r.es, r.bx);
        r.set_carry(res.error != 0);
        if (res.error != 0) {
            r.ax = res.error;
            if (res.error == dos_error::kNoMemory) r.bx = res.largest;
        }
        return true;
    }
    default:
        return false;
    }
}

}  // namespace pc98
