// The web edition's frontend natively, on a page of the test's own: what
// each notice tells the page (rows, tape, beeps, what a screen reader hears, buttons, settled)
// and what becomes of the page's events, through whole runs.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "host/key_script.h"
#include "web/edition.h"

namespace web {
namespace {

namespace fs = std::filesystem;

// What the page was told, and the page's moves: at each sleep the next of
// `steps` runs, and after the last the run is ended as the page's ESC ends it.
class FakePage : public Page {
public:
    struct Told {
        int first_row = 0, rows = 0;
        std::string tape;
        std::size_t beeps = 0;
        std::string live;  // what the live region says, as last told
        std::string buttons;  // as last told
        bool settled = false;
    };

    std::vector<std::function<void()>> steps;
    std::vector<Told> told;  // one per notice
    int status = -1;
    Edition* edition = nullptr;

    void sleep(const PageNotice& n, double) override {
        record(n);
        if (next_ < steps.size()) {
            steps[next_++]();
        } else {
            edition->stop();
        }
    }
    void tell(const PageNotice& n) override { record(n); }
    void ended(int s) override { status = s; }

    // The text told so far, of each kind.
    std::string tape() const {
        std::string all;
        for (const Told& t : told) all += t.tape;
        return all;
    }

private:
    void record(const PageNotice& n) {
        Told t = told.empty() ? Told{} : told.back();
        t.first_row = n.first_row;
        t.rows = n.rows;
        t.tape = std::string(n.tape);
        t.beeps = n.beeps != nullptr ? n.beeps->size() / 2 : 0;
        if (n.live != nullptr) t.live = *n.live;
        if (n.buttons != nullptr) t.buttons = *n.buttons;
        t.settled = n.settled;
        told.push_back(t);
    }
    std::size_t next_ = 0;
};

class WebFrontendTest : public ::testing::Test {
protected:
    fs::path drive = fs::temp_directory_path() / ("zq_web_" + std::to_string(getpid()));
    FakePage page;
    Edition edition{page, drive.string()};

    void SetUp() override {
        fs::create_directories(drive);
        fs::copy_file(fs::path(ZQ_SOURCE_DIR) / "calculator/zqcalc.def", drive / "zqcalc.def");
        const fs::path glyphs = fs::read_symlink("/proc/self/exe").parent_path() / "zqcalc.cg";
        if (fs::exists(glyphs)) fs::copy_file(glyphs, drive / "zqcalc.cg");
        page.edition = &edition;
    }
    void TearDown() override { fs::remove_all(drive); }

    // An event as the page writes it; its `taken` says, once the frontend
    // has taken the page's input, whether it was the calculator's.
    PageEvent& key(const char* place, const char* typed) {
        PageInput& in = edition.input();
        PageEvent& e = in.events[in.count++];
        e = PageEvent{};
        e.kind = PageEvent::kKey;
        std::strncpy(e.place, place, sizeof e.place - 1);
        std::strncpy(e.typed, typed, sizeof e.typed - 1);
        return e;
    }
    PageEvent& press(std::uint16_t code) {
        PageInput& in = edition.input();
        PageEvent& e = in.events[in.count++];
        e = PageEvent{};
        e.kind = PageEvent::kPress;
        e.code = code;
        return e;
    }
    void type(const std::string& script) { edition.frontend()->type(host::parse_key_script(script)); }
};

TEST_F(WebFrontendTest, EachNoticeTellsWhatChanged) {
    std::vector<int> taken;
    page.steps = {
        [&] { type("12+3="); },
        [&] {
            // The page's own keys: a digit typed, and a key the calculator has no use for.
            PageEvent& digit = key("Digit7", "7");
            PageEvent& other = key("F13", "F13");
            edition.frontend()->take_input();
            taken = {digit.taken, other.taken};
        },
        [&] { type("{HOME}1/0="); },
    };
    EXPECT_EQ(edition.run({}), 0);

    ASSERT_GE(page.told.size(), 4u);
    // The first notice: the whole picture, the buttons, the display for the live region.
    const FakePage::Told& first = page.told[0];
    EXPECT_EQ(first.first_row, 0);
    EXPECT_EQ(first.rows, 400);
    EXPECT_NE(first.buttons.find("\"index\": 36"), std::string::npos) << first.buttons;
    EXPECT_EQ(first.live, "0");
    EXPECT_TRUE(first.settled);
    // After the script: its lines, the result on the display, a band of rows.
    const FakePage::Told& sum = page.told[1];
    EXPECT_EQ(sum.live, "equals 15");  // what the last key did
    EXPECT_GT(sum.rows, 0);
    EXPECT_LT(sum.rows, 400);
    EXPECT_TRUE(sum.settled);
    EXPECT_EQ(taken, (std::vector<int>{1, 0}));
    EXPECT_EQ(page.told[2].live, "7");
    EXPECT_EQ(page.told[3].live, "Error. AC or CE clears it.");
    EXPECT_EQ(page.tape(),
              "               12 +\n                3 =\n               15 \u2731\n"
              "----------------- AC\n                1 \u00f7\n                0 =\n                1 E\n");
    EXPECT_EQ(edition.record(), "12+3{RET}7{HOME}1/0{RET}");  // "=" is the RETURN key the shipped file binds
}

TEST_F(WebFrontendTest, TheKeyClickIsToldAsBeeperChangesAndATapTypesItsKey) {
    std::ofstream(drive / "ZQ.def") << "B+\r\n";
    int taken = -1;
    page.steps = {[&] {
        PageEvent& tap = press(0x0231);  // a tap on 1
        edition.frontend()->take_input();
        taken = tap.taken;
    }};
    EXPECT_EQ(edition.run({}), 0);
    EXPECT_EQ(taken, 1);
    ASSERT_GE(page.told.size(), 2u);
    EXPECT_EQ(page.told[1].live, "1");
    EXPECT_GT(page.told[1].beeps, 0u);
    EXPECT_EQ(page.told[0].beeps, 0u);
}

}  // namespace
}  // namespace web
