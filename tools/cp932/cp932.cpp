// zq_cp932: writes the Windows code page 932 as the C library's iconv of
// the build machine converts it, as a C++ source for host/cp932.h, so that
// a C library without the code page (the web edition's) converts the same.
//
//   zq_cp932 cp932_table.cpp
//
// Every one-byte code and every pair of a lead byte (81h-9Fh, E0h-FCh) and a
// trail byte (40h-FCh) is decoded; every character of the Basic Multilingual
// Plane is encoded, and where iconv's code for it is not the lowest code that
// decodes to it (a duplicate of NEC's and IBM's rows, or a character that
// only encodes, such as U+2016 where 8161h decodes to U+2225) the pair is
// listed as a choice.
#include <cstdint>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "host/cp932.h"
#include "host/iconv_codec.h"

namespace {

using host::cp932::kNone;

// The one BMP character of a UTF-32LE text, or kNone.
std::uint16_t one_char(const std::optional<std::string>& s) {
    if (!s || s->size() != 4) return kNone;
    const auto* b = reinterpret_cast<const unsigned char*>(s->data());
    if (b[2] != 0 || b[3] != 0) return kNone;
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

void put_array(std::ostream& out, const char* declaration, const std::vector<std::uint16_t>& values) {
    out << declaration << " = {";
    for (std::size_t i = 0; i < values.size(); ++i) {
        out << (i % 12 == 0 ? "\n   " : "") << " 0x" << std::hex << values[i] << std::dec << ',';
    }
    out << "\n};\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: zq_cp932 cp932_table.cpp\n";
        return 2;
    }
    using namespace host::cp932;
    std::vector<std::uint16_t> single(256, kNone), pairs(kLeads * kTrails, kNone);
    std::vector<std::uint16_t> lowest(0x10000, kNone);  // the lowest code decoding to each character
    std::vector<std::pair<std::uint16_t, std::uint16_t>> choices;
    try {
        const host::IconvCodec decode("UTF-32LE", "CP932"), encode("CP932", "UTF-8");
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            single[b] = one_char(decode.convert(std::string_view(&byte, 1)));
            if (single[b] != kNone && lowest[single[b]] == kNone) lowest[single[b]] = static_cast<std::uint16_t>(b);
        }
        for (int lead = 0; lead < 256; ++lead) {
            const int l = lead_index(static_cast<std::uint8_t>(lead));
            if (l < 0) continue;
            for (int trail = kFirstTrail; trail < kFirstTrail + kTrails; ++trail) {
                const char code[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                const std::uint16_t c = one_char(decode.convert(std::string_view(code, 2)));
                pairs[l * kTrails + (trail - kFirstTrail)] = c;
                if (c != kNone && lowest[c] == kNone) lowest[c] = static_cast<std::uint16_t>(lead << 8 | trail);
            }
        }
        for (char32_t c = 0; c < 0x10000; ++c) {
            if (c >= 0xD800 && c < 0xE000) continue;
            std::string utf8;
            host::cp932::put_utf8(utf8, static_cast<std::uint16_t>(c));
            const auto bytes = encode.convert(utf8);
            std::uint16_t code = kNone;
            if (bytes && bytes->size() == 1) code = static_cast<unsigned char>((*bytes)[0]);
            if (bytes && bytes->size() == 2) {
                code = static_cast<std::uint16_t>(static_cast<unsigned char>((*bytes)[0]) << 8 |
                                                  static_cast<unsigned char>((*bytes)[1]));
            }
            if (code != lowest[c]) choices.emplace_back(static_cast<std::uint16_t>(c), code);
        }
    } catch (const std::exception& e) {
        std::cerr << "zq_cp932: " << e.what() << "\n";
        return 1;
    }

    std::ofstream out(argv[1], std::ios::binary);
    out << "// Made by zq_cp932 (tools/cp932) from the build machine's iconv.\n"
        << "#include \"host/cp932.h\"\n\nnamespace host::cp932 {\n\n";
    put_array(out, "const std::uint16_t kSingle[256]", single);
    put_array(out, "const std::uint16_t kPairs[kLeads * kTrails]", pairs);
    out << "const Choice kChoices[] = {";
    for (std::size_t i = 0; i < choices.size(); ++i) {
        out << (i % 6 == 0 ? "\n   " : "") << " {0x" << std::hex << choices[i].first << ", 0x" << choices[i].second
            << std::dec << "},";
    }
    out << "\n};\nconst std::size_t kChoiceCount = " << choices.size() << ";\n\n}  // namespace host::cp932\n";
    out.close();
    if (!out) {
        std::cerr << "zq_cp932: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
