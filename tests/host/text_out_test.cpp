#include "host/text_out.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/output_sink.h"

namespace host {
namespace {

TEST(TextOut, TextCharactersAndIntegersInDecimal) {
    StringOut out;
    const std::string text = "text";
    out << "a " << text << ' ' << -12 << ' ' << 0u << ' ' << std::size_t{10000} << ' ' << LLONG_MIN << ' '
        << static_cast<unsigned short>(65535);
    EXPECT_EQ(out.text(), "a text -12 0 10000 -9223372036854775808 65535");
    EXPECT_TRUE(out);
}

// Standard output that takes `room` bytes, then fails every write with ENOSPC.
class FillingOut : public TextOut {
public:
    explicit FillingOut(std::size_t room) : room_(room) {}
    bool write(std::string_view bytes) override {
        if (error_ == 0 && bytes.size() <= room_) {
            room_ -= bytes.size();
            text_ += bytes;
            return true;
        }
        error_ = ENOSPC;
        errno = error_;
        return false;
    }
    int error() const override { return error_; }
    const std::string& text() const { return text_; }

private:
    std::size_t room_;
    int error_ = 0;
    std::string text_;
};

// The tape on standard output ("-") shares it with the state line: each
// has its own failures, so a message names the one that lost text.
TEST(OutputFile, TheTapeOnStandardOutputKeepsFailuresOfItsOwn) {
    {
        FillingOut out(6);
        StringOut err;
        OutputFile tape;
        ASSERT_TRUE(tape.open("-", "the tape", out, err));
        *tape.output() << "12 +\n";
        EXPECT_FALSE(out.write("the state line\n"));  // fails after the tape's last line
        EXPECT_TRUE(tape.close(err));
        EXPECT_EQ(err.text(), "");
        EXPECT_EQ(out.text(), "12 +\n");
    }
    {
        FillingOut out(6);
        StringOut err;
        OutputFile tape;
        ASSERT_TRUE(tape.open("-", "the tape", out, err));
        *tape.output() << "12 +\n" << "3 =\n";
        EXPECT_FALSE(*tape.output());
        EXPECT_EQ(tape.output()->error(), ENOSPC);
        EXPECT_FALSE(tape.close(err));
        EXPECT_EQ(err.text(), "zqcalc: cannot write the tape to standard output: No space left on device\n");
    }
}

// A file output's failures are its close's verdict, said with the file's
// name and the reason; a whole write closes silently.
TEST(OutputFile, ClosingAFileSaysWhetherEveryWriteReachedIt) {
    const std::string file = std::filesystem::temp_directory_path() / ("zq_output_" + std::to_string(getpid()));
    const struct {
        std::string name, message;
        bool ok;
    } cases[] = {
        {"/dev/full", "zqcalc: cannot write the tape /dev/full: No space left on device\n", false},
        {file, "", true},
    };
    for (const auto& c : cases) {
        StringOut out, err;
        OutputFile tape;
        ASSERT_TRUE(tape.open(c.name, "the tape", out, err)) << c.name;
        *tape.output() << "12 +\n";
        EXPECT_EQ(tape.close(err), c.ok) << c.name;
        EXPECT_EQ(err.text(), c.message) << c.name;
    }
    std::ifstream in(file);
    std::string line;
    EXPECT_TRUE(std::getline(in, line) && line == "12 +");
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace host
