// The kanji of the calculator's first picture:
//   zq_first_kanji DRIVE_A OUT
// runs the program headless with the files of DRIVE_A (the shipped
// definition file; no user folder, no environment) to its first key wait,
// and writes the JIS code of each kanji its text screen holds then, one
// hexadecimal code a line. The web edition sends these glyphs with the
// program and the rest of the character generator image after its first
// picture.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>

#include "host/headless.h"
#include "host/run.h"
#include "host/text_out.h"
#include "pc98/machine.h"
#include "pc98/memory_map.h"

namespace {

// Written where the screenshot would be: the kanji in text VRAM, as the
// composer reads them (a word with a high byte is a kanji; its low byte the
// JIS first byte less 20h, its high byte the second byte, bit 7 set in the
// right half). Rows 29h-2Bh are half-width and in the image's first part.
bool write_kanji(const std::string& file, host::Font&, const pc98::Machine& m, host::TextOut& err) {
    const std::uint8_t* text = m.video().text_vram();
    std::set<unsigned> codes;
    for (int at = 0; at + 1 < pc98::kTextAreaBytes; at += 2) {
        const unsigned lo = text[at], hi = text[at + 1];
        if (hi == 0 || (lo >= 0x09 && lo <= 0x0B)) continue;
        codes.insert((lo + 0x20) << 8 | (hi & 0x7F));
    }
    std::ofstream out(file);
    for (const unsigned c : codes) {
        char line[8];
        std::snprintf(line, sizeof line, "%04X\n", c);
        out << line;
    }
    out.close();
    if (!out) err << "zq_first_kanji: cannot write " << file << "\n";
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: zq_first_kanji DRIVE_A OUT\n";
        return 2;
    }
    host::Options options;
    options.headless = true;
    options.keys = "";
    options.screenshot = argv[2];
    host::StdioOut out(stdout), err(stderr);
    return host::run(options, host::RunPlace{argv[1], {}, {}}, host::make_headless_frontend, out, err, write_kanji);
}
