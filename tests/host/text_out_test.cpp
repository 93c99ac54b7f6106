#include "host/text_out.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstddef>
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

}  // namespace
}  // namespace host
