// Where the glyphs lie in the character generator image (zqcalc.cg), shared by
// the tool that writes it (tools/chargen/chargen.cpp, which describes the
// layout) and the Font that reads it.
#pragma once

#include <cstddef>
#include <string_view>

namespace host::chargen {

inline constexpr std::string_view kMagic = "zqcalc chargen 1";  // 16 bytes
inline constexpr std::size_t kCells = 94;                        // cells 21h-7Eh of a JIS row
inline constexpr std::size_t kSingleAt = kMagic.size();          // 256 x 16 bytes
inline constexpr std::size_t kHalfWidthAt = kSingleAt + 256 * 16;  // rows 29h-2Bh, 3 x 94 x 16 bytes
inline constexpr std::size_t kKanjiAt = kHalfWidthAt + 3 * kCells * 16;  // rows 21h-7Eh, 94 x 94 x 32 bytes
inline constexpr std::size_t kSize = kKanjiAt + kCells * kCells * 32;

}  // namespace host::chargen
