// The device layer's port names (device/zq_ports.h) held to the machine's
// listing of its ports (pc98/io_map.cpp): each name's port is answered by the
// chip its comment names, in the direction the library uses it.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "pc98/machine.h"

namespace {

TEST(PortNames, EachIsAnsweredByTheChipItNames) {
    std::ifstream in(ZQ_SOURCE_DIR "/device/zq_ports.h");
    ASSERT_TRUE(in) << "device/zq_ports.h";
    // #define NAME 0xHH  // chip, read|write|read/write: what
    const std::regex port_line(R"(#define\s+(\w+)\s+0x([0-9A-Fa-f]+)\s*//\s*([^,]+),\s*(read|write|read/write):.*)");
    const pc98::Machine m;
    bool in_ports = false;
    int names = 0;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("// ----", 0) == 0) {
            in_ports = line.rfind("// ---- I/O ports", 0) == 0;
            continue;
        }
        if (!in_ports || line.rfind("#define", 0) != 0) continue;
        std::smatch f;
        ASSERT_TRUE(std::regex_match(line, f, port_line)) << "not \"#define NAME 0xHH  // chip, read|write: what\": " << line;
        const auto port = static_cast<std::uint16_t>(std::stoul(f[2].str(), nullptr, 16));
        const std::string chip = f[3], access = f[4];
        SCOPED_TRACE(f[1].str());
        const pc98::PortMap::Description d = m.ports().describe(port);
        EXPECT_EQ(d.chip, chip);
        if (access != "write") {
            EXPECT_TRUE(m.ports().readable(port)) << "the machine does not answer a read";
        }
        if (access != "read") {
            EXPECT_TRUE(m.ports().writable(port)) << "the machine does not answer a write";
        }
        ++names;
    }
    EXPECT_GT(names, 0) << "no port names found";
}

}  // namespace
