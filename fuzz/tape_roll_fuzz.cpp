// The kept tape roll with up to three windows on one file, fed an arbitrary
// mix of lines (chains ended or left open), cuts, windows closed and opened
// again, and bytes another program appends (a torn line among them). What it
// promises: the file always ends with a line break once a window has
// written; a window's chain is written whole, at the file's end; a window
// opened on the file reads what is in it; the file never holds more than the
// trim lets it; no warning is given for a healthy file (the warnings go
// through the run's output sink into a file of their own).
//
// Input: a byte per action, then its operands.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "host/output_sink.h"
#include "host/window/tape_roll.h"

namespace {

const zq_fuzz::ScratchDir& scratch() {
    static const zq_fuzz::ScratchDir dir;
    return dir;
}

std::string slurp(const std::filesystem::path& file) {
    std::string bytes;
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return bytes;
    char buffer[65536];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<std::size_t>(n));
    close(fd);
    return bytes;
}

constexpr std::array<std::string_view, 8> kLines{
    "                5 +", "                6 =", "               11 \u2731", "                2 \u00d7",
    "                3 \u2212", "                4 \u00f7", "------------------ AC", "            1e+99 E"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = scratch().path() / "tape";
    const auto warnings = scratch().path() / "warnings";
    std::filesystem::remove(file);
    const int warn_fd = open(warnings.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    host::OutputSink warn(warn_fd, true);
    std::array<std::unique_ptr<host::TapeRoll>, 3> rolls;
    std::array<std::string, 3> chains;  // each window's open chain, as it will be written
    std::size_t at = 0;
    const auto next = [&]() -> std::uint8_t { return at < size ? data[at++] : 0; };
    bool torn = false;  // another program left a last line without its end
    for (int actions = 0; at < size && actions < 300; ++actions) {
        const std::uint8_t op = next();
        auto& roll = rolls[op % 3];
        std::string& chain = chains[op % 3];
        switch (op / 3 % 6) {
        case 0:
        case 1:
        case 2: {
            if (!roll) roll = std::make_unique<host::TapeRoll>(file, &warn);
            const std::string_view line = kLines[next() % kLines.size()];
            roll->add(line);
            chain += std::string(line) + "\n";
            if (std::count(chain.begin(), chain.end(), '\n') >= static_cast<long>(host::TapeRoll::kLongestChain)) {
                chain.clear();  // written in pieces
            } else if (!host::TapeRoll::chain_goes_on(line)) {
                const std::string bytes = slurp(file);
                zq_fuzz::check(bytes.size() >= chain.size() && bytes.compare(bytes.size() - chain.size(), chain.size(), chain) == 0,
                               "a chain not written whole at the file's end", chain);
                zq_fuzz::check(bytes.back() == '\n', "a file that does not end with a line break");
                chain.clear();
                torn = false;
            }
            break;
        }
        case 3:
            if (roll) {
                roll->clear();
                chain.clear();
                torn = false;
            }
            break;
        case 4: {  // the window closes (its open chain written), and may open again
            roll.reset();
            chain.clear();
            if (next() & 1) {
                roll = std::make_unique<host::TapeRoll>(file, &warn);
                if (!torn) {
                    std::string bytes = slurp(file);
                    std::string shown = roll->text();
                    zq_fuzz::check(bytes.size() >= shown.size() && bytes.compare(bytes.size() - shown.size(), shown.size(), shown) == 0,
                                   "a window opened on the roll does not show its end");
                }
            }
            break;
        }
        default: {  // another program appends, a torn line perhaps
            const int fd = open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
            if (fd < 0) break;
            const std::size_t n = next() % 24;
            std::string bytes;
            for (std::size_t i = 0; i < n; ++i) bytes += static_cast<char>(' ' + next() % 20);
            if (next() & 1) bytes += '\n';
            else torn = !bytes.empty() || torn;
            if (write(fd, bytes.data(), bytes.size()) < 0) zq_fuzz::fail("cannot write the scratch file");
            close(fd);
            break;
        }
        }
        const std::string bytes = slurp(file);
        const auto lines = std::count(bytes.begin(), bytes.end(), '\n');
        zq_fuzz::check(static_cast<std::size_t>(lines) <= host::TapeRoll::kMaxLines + host::TapeRoll::kMaxLines / 10 + 64,
                       "the roll grew past its trim");
    }
    for (auto& roll : rolls) roll.reset();
    warn.close();
    zq_fuzz::check(slurp(warnings).empty(), "a warning for a healthy file", slurp(warnings));
    return 0;
}
