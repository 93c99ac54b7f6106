#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pc98/machine.h"

namespace pc98 {
namespace {

namespace fs = std::filesystem;

class DosExec : public ::testing::Test {
protected:
    void SetUp() override {
        m.dos().map_drive('C', "/");
        m.dos().set_exec_runner([this](const fs::path& program, const std::vector<std::string>& args) {
            programs.push_back(program);
            arguments.push_back(args);
            return exit_code;
        });
    }

    // EXEC with the program path and tail put into the data block.
    Regs exec(const std::string& path, const std::string& tail) {
        const std::uint16_t ds = m.dos().data_segment();
        auto put = [&](std::uint16_t off, const std::string& s) {
            for (std::size_t i = 0; i < s.size(); ++i) m.write8(ds, static_cast<std::uint16_t>(off + i), static_cast<std::uint8_t>(s[i]));
        };
        put(0, path + '\0');
        put(0x100, std::string(1, static_cast<char>(tail.size())) + tail + "\r");
        m.write16(ds, 0x200, 0);      // environment: the parent's
        m.write16(ds, 0x202, 0x100);  // command tail offset:segment
        m.write16(ds, 0x204, ds);
        Regs r;
        r.ax = 0x4B00;
        r.ds = ds;
        r.dx = 0;
        r.es = ds;
        r.bx = 0x200;
        m.intr(0x21, r);
        return r;
    }

    Machine m;
    std::vector<fs::path> programs;
    std::vector<std::vector<std::string>> arguments;
    int exit_code = 0;
};

TEST_F(DosExec, TailBecomesFirstWordAndTrimmedRest) {
    struct Case {
        std::string tail;
        std::vector<std::string> args;
    } cases[] = {
        {" /C saver.exe -t 5 ", {"/C", "saver.exe -t 5"}},
        {"-c  echo hi", {"-c", "echo hi"}},
        {"/C", {"/C"}},
        {"", {}},
        {"   ", {}},
    };
    for (const Case& c : cases) {
        programs.clear();
        arguments.clear();
        Regs r = exec("C:\\BIN\\SH", c.tail);
        ASSERT_FALSE(r.carry()) << c.tail;
        ASSERT_EQ(arguments.size(), 1u);
        EXPECT_EQ(arguments[0], c.args) << "[" << c.tail << "]";
        EXPECT_EQ(fs::canonical(programs[0]), fs::canonical("/bin/sh"));
    }
}

TEST_F(DosExec, ExitCodeAndMissingProgram) {
    exit_code = 7;
    Regs r = exec("C:\\bin\\sh", "-c x");
    EXPECT_FALSE(r.carry());
    EXPECT_EQ(r.ax, 7);
    Regs code;
    code.ax = 0x4D00;
    m.intr(0x21, code);
    EXPECT_EQ(code.al(), 7);

    programs.clear();
    for (const char* path : {"C:\\no\\such\\program", "C:\\bin", "Q:\\x"}) {
        r = exec(path, "");
        EXPECT_TRUE(r.carry()) << path;
        EXPECT_EQ(r.ax, 2) << path;
    }
    EXPECT_TRUE(programs.empty());

    exit_code = -1;  // the runner could not start it
    r = exec("C:\\bin\\sh", "");
    EXPECT_TRUE(r.carry());
    EXPECT_EQ(r.ax, 2);
}

TEST(DosExecDefault, RunsAHostProgramAndReturnsItsExitCode) {
    Machine m;
    m.dos().map_drive('C', "/");
    const std::uint16_t ds = m.dos().data_segment();
    const std::string path = std::string("C:\\bin\\sh") + '\0';
    const std::string tail = "-c  exit 3 ";
    for (std::size_t i = 0; i < path.size(); ++i) m.write8(ds, static_cast<std::uint16_t>(i), static_cast<std::uint8_t>(path[i]));
    m.write8(ds, 0x100, static_cast<std::uint8_t>(tail.size()));
    for (std::size_t i = 0; i < tail.size(); ++i) m.write8(ds, static_cast<std::uint16_t>(0x101 + i), static_cast<std::uint8_t>(tail[i]));
    m.write8(ds, static_cast<std::uint16_t>(0x101 + tail.size()), 0x0D);
    m.write16(ds, 0x200, 0);
    m.write16(ds, 0x202, 0x100);
    m.write16(ds, 0x204, ds);
    Regs r;
    r.ax = 0x4B00;
    r.ds = ds;
    r.es = ds;
    r.bx = 0x200;
    m.intr(0x21, r);
    EXPECT_FALSE(r.carry());
    EXPECT_EQ(r.ax, 3);
}

}  // namespace
}  // namespace pc98
