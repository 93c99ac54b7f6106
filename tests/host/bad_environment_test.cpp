// A hostile environment: variables of thousands of characters, hundreds of
// PATH entries, definition files and directories that cannot be read, a
// definition file that is a directory. The program starts and behaves as it
// does with no definition files at all.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "host/headless.h"
#include "host/key_script.h"
#include "host/session.h"
#include "host/state_line.h"
#include "run_binary.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// What a run shows when its script is used up.
struct Outcome {
    int status = -1;
    std::string state;
    std::vector<std::uint8_t> screen;  // text and attributes of rows 1-24, then the displayed planes

    bool operator==(const Outcome&) const = default;
};

// A definition file that would move the window and rebind AC if it were read.
const std::string kMovingDef = "X 1\r\nY 1\r\nAC q\r\nzqcalc_F1 Half E/2\r\nF1 Half E/2\r\n";

class BadEnvironment : public ::testing::Test {
public:
    fs::path root;

    void SetUp() override
    {
        char tmpl[] = "/tmp/zqbadenv-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
    }
    void TearDown() override
    {
        // Locked directories must be opened again before they can be removed.
        for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied);
             it != fs::recursive_directory_iterator(); ++it) {
            std::error_code ec;
            if (!it->is_symlink()) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
        std::error_code ec;
        fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root, ec);
    }

    void write(const std::string& name, const std::string& text) const
    {
        fs::create_directories((root / name).parent_path());
        std::ofstream(root / name, std::ios::binary) << text;
    }
    // A file that opens but cannot be read: without permission, or, for a user
    // whom permissions do not stop, a link to memory that fails every read.
    void unreadable_file(const std::string& name) const
    {
        fs::create_directories((root / name).parent_path());
        if (geteuid() == 0) {
            fs::create_symlink("/proc/self/mem", root / name);
        } else {
            write(name, kMovingDef);
            fs::permissions(root / name, fs::perms::none);
        }
    }
    // A directory that cannot be searched: locked, or a link to itself.
    void unreadable_dir(const std::string& name) const
    {
        if (geteuid() == 0) {
            fs::create_symlink(name, root / name);
        } else {
            write(name + "/ZQ.def", kMovingDef);
            write(name + "/zqcalc.def", kMovingDef);
            fs::permissions(root / name, fs::perms::none);
        }
    }

    Outcome run(const std::vector<std::string>& env) const
    {
        Session session;
        pc98::Machine& m = session.machine();
        m.clock().use_virtual(pc98::DateTime{1995, 3, 1, 9, 0, 0});
        m.dos().set_exec_runner([](const fs::path&, const std::vector<std::string>&) { return -1; });
        Outcome out;
        HeadlessFrontend frontend(parse_key_script("12+3={F1}q{UP}{LEFT}{WAIT 70}5="), [&](pc98::Machine& machine) {
            out.state = state_line(calculator_state());
            const pc98::Video& v = machine.video();
            out.screen.assign(v.text_vram(), v.text_vram() + 24 * 160);
            out.screen.insert(out.screen.end(), v.attribute_vram(), v.attribute_vram() + 24 * 160);
            for (int p = 0; p < 4; ++p) {
                const std::uint8_t* plane = v.plane(v.displayed_bank(), p);
                out.screen.insert(out.screen.end(), plane, plane + pc98::kPlaneBytes);
            }
        });
        session.prepare(root, env);
        {
            const BoundFrontend bound(m, frontend);
            out.status = session.run_program({});
        }
        frontend.finish(m);
        return out;
    }
};

std::string path_of_entries(int count, const std::string& last)
{
    std::string p = "PATH=";
    for (int i = 0; i < count; ++i) p += "A:\\E" + std::to_string(i) + ";";
    return p + last;
}

struct Case {
    const char* name;
    std::function<void(const BadEnvironment&)> files;
    std::vector<std::string> env;
};

TEST_F(BadEnvironment, ProgramBehavesAsWithoutDefinitionFiles)
{
    const Outcome absent = run({});
    ASSERT_EQ(absent.status, 0);
    // The window moved by the script only: no file placed it.
    ASSERT_NE(absent.state.find("\"x\": 16, \"y\": 5"), std::string::npos) << absent.state;

    const std::string huge(4000, 'Q');
    const std::vector<Case> cases = {
        {"zqdef_of_thousands_of_characters", [](const BadEnvironment&) {}, {"ZQDEF=A:\\" + huge}},
        {"zqdef_names_a_long_file",
         [&](const BadEnvironment& t) { t.write("CONF/ZQ.def", kMovingDef); },
         {"ZQDEF=A:\\CONF\\" + huge + ".def"}},
        {"path_of_thousands_of_characters", [](const BadEnvironment&) {}, {"PATH=A:\\" + huge + ";" + huge}},
        {"hundreds_of_path_entries",
         [](const BadEnvironment& t) { t.write("CONF/ZQ.def", kMovingDef); },
         {path_of_entries(400, "A:\\CONF")}},
        {"hundreds_of_empty_path_entries", [](const BadEnvironment&) {}, {"PATH=" + std::string(600, ';')}},
        {"tmp_and_comspec_of_thousands_of_characters", [](const BadEnvironment&) {},
         {"ZQ_TMP=" + huge, "TMP=A:\\" + huge, "TEMP=" + huge, "COMSPEC=A:\\" + huge + "\\COMMAND.COM"}},
        {"definition_files_are_directories",
         [](const BadEnvironment& t) {
             t.write("ZQ.def/inside", kMovingDef);
             t.write("zqcalc.def/inside", kMovingDef);
             t.write("CONF/MY.DEF/inside", kMovingDef);
         },
         {"ZQDEF=A:\\CONF\\MY.DEF", "PATH=A:\\CONF"}},
        {"unreadable_definition_files",
         [](const BadEnvironment& t) {
             t.unreadable_file("ZQ.def");
             t.unreadable_file("zqcalc.def");
             t.unreadable_file("CONF/ZQ.def");
         },
         {"PATH=A:\\CONF"}},
        {"unreadable_directories",
         [](const BadEnvironment& t) {
             t.unreadable_dir("LOCKED");
             t.unreadable_dir("PLOCK");
         },
         {"ZQDEF=A:\\LOCKED", "PATH=A:\\PLOCK;A:\\LOCKED"}},
        {"everything_at_once",
         [](const BadEnvironment& t) {
             t.write("ZQ.def/inside", kMovingDef);
             t.unreadable_file("zqcalc.def");
             t.unreadable_dir("LOCKED");
         },
         {"ZQDEF=A:\\LOCKED", path_of_entries(300, "A:\\LOCKED"), "TMP=" + huge, "COMSPEC=" + huge}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.files(*this);
        const Outcome bad = run(c.env);
        EXPECT_EQ(bad.status, 0);
        EXPECT_EQ(bad.state, absent.state);
        EXPECT_TRUE(bad.screen == absent.screen) << "the screen differs";
    }
}

}  // namespace
}  // namespace host
