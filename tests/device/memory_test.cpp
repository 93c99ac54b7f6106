// Memory blocks, environment, program path, file loading and the
// definition-text searches.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "device_fixture.h"

namespace {

class Memory : public DeviceTest {};

TEST_F(Memory, AllocFallsBackToTheLargestBlock)
{
    unsigned seg = 0, got = 0;
    m.dos().limit_free_memory(2500);
    seg_buff = 0x1234;
    ASSERT_EQ(alloc_mem(4000, &seg, &got), 1);
    EXPECT_EQ(got, 2500u);
    EXPECT_EQ(seg_buff, seg);
    bool found = false;
    for (const pc98::MemoryBlock& b : m.dos().memory_blocks())
        if (b.segment == seg) found = b.paragraphs == 2500 && b.owner != 0;
    EXPECT_TRUE(found);

    // nothing free: failure, seg_buff unchanged
    const unsigned before = seg_buff;
    EXPECT_EQ(alloc_mem(10, &seg, &got), 0);
    EXPECT_EQ(seg_buff, before);
    EXPECT_EQ(get_buf(16), 0u);

    EXPECT_EQ(zq_free(before), 1);
    EXPECT_EQ(free_mem(before + 1), 0);  // not the start of a block
}

TEST_F(Memory, GetBufRoundsUpByOneParagraph)
{
    struct Case {
        unsigned bytes, paragraphs;
    };
    for (const Case& c : {Case{32768, 2049}, Case{0, 1}, Case{15, 1}, Case{16, 2}, Case{65535, 4096}}) {
        const unsigned seg = get_buf(c.bytes);
        ASSERT_NE(seg, 0u);
        for (const pc98::MemoryBlock& b : m.dos().memory_blocks()) {
            if (b.segment == seg) {
                EXPECT_EQ(b.paragraphs, c.paragraphs) << c.bytes;
            }
        }
        EXPECT_EQ(zq_free(seg), 1);
    }
}

TEST_F(Memory, EnvironmentLookups)
{
    const std::string long_value(300, 'v');
    start({"TMPDIR=C:\\X", "TMP = C:\\T", "PATH=", "ZQDEF\t=\t C:\\ZQ", "lower=1", "LONG=" + long_value, "EQ==A=B",
           "BARE", "FULL=" + long_value.substr(0, 255)});
    struct Case {
        const char* name;
        const char* value;  // null: not found
    };
    const Case cases[] = {
        {"TMP", "C:\\T"},   {"TMPDIR", "C:\\X"}, {"PATH", ""},    {"ZQDEF", "C:\\ZQ"}, {"EQ", "A=B"},
        {"BARE", ""},       {"LOWER", nullptr},  {"TM", nullptr}, {"PAT", nullptr},    {"NONE", nullptr},
    };
    for (const Case& c : cases) {
        std::strcpy(zq_env_char, "unchanged");
        const char* v = zq_get_env(c.name);
        if (c.value == nullptr) {
            EXPECT_EQ(v, nullptr) << c.name;
            EXPECT_STREQ(zq_env_char, "unchanged") << c.name;
        } else {
            ASSERT_EQ(v, zq_env_char) << c.name;
            EXPECT_STREQ(v, c.value) << c.name;
            EXPECT_EQ(zq_env_cut(), 0) << c.name;
        }
    }
    // a value longer than the buffer is cut to 255 bytes and its NUL, and
    // says so; one that just fits is whole
    std::memset(zq_env_char, 'x', sizeof zq_env_char);
    ASSERT_NE(zq_get_env("LONG"), nullptr);
    EXPECT_EQ(std::string(zq_env_char), long_value.substr(0, 255));
    EXPECT_EQ(zq_env_cut(), 1);
    ASSERT_NE(zq_get_env("FULL"), nullptr);
    EXPECT_EQ(std::string(zq_env_char), long_value.substr(0, 255));
    EXPECT_EQ(zq_env_cut(), 0);
}

TEST_F(Memory, ProgramPath)
{
    struct Case {
        std::vector<std::string> env;
        std::string path, expect;
    };
    const std::string deep = "A:\\" + std::string(70, 'D') + "\\CALC.EXE";
    const Case cases[] = {
        {{"A=1", "B=2"}, "A:\\TOOLS\\CALC.EXE", "A:\\TOOLS\\CALC.EXE"},
        {{}, "A:\\ZQCALC", "A:\\ZQCALC"},
        {{"PATH=C:\\"}, deep, deep.substr(0, 63)},
    };
    for (const Case& c : cases) {
        start(c.env, c.path);
        std::memset(prog_path, 'x', sizeof prog_path);
        EXPECT_EQ(std::string(get_env_mem()), c.expect);
    }
}

class Files : public Memory {
protected:
    void SetUp() override
    {
        Memory::SetUp();
        dir = std::filesystem::temp_directory_path() / ("zq_device_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        m.dos().map_drive('A', dir);
    }
    void TearDown() override
    {
        std::filesystem::remove_all(dir);
        Memory::TearDown();
    }
    void write(const std::string& name, const std::string& text)
    {
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    std::string block(unsigned seg, unsigned n)
    {
        std::string s;
        for (unsigned i = 0; i < n; i++) s.push_back(static_cast<char>(m.read8(static_cast<std::uint16_t>(seg), static_cast<std::uint16_t>(i))));
        return s;
    }
    std::filesystem::path dir;
};

TEST_F(Files, ReadWholeOrUpToLen)
{
    write("ZQ.DEF", "0123456789");
    write("EMPTY.DEF", "");
    const unsigned seg = get_buf(64);
    ASSERT_NE(seg, 0u);
    struct Case {
        const char* name;
        unsigned len, result;
        std::string content;  // the block from offset 0, NUL included
    };
    const Case cases[] = {
        {"A:\\ZQ.DEF", 64, 10, std::string("0123456789\0", 11)},
        {"a:\\zq.def", 4, 4, std::string("0123\0", 5)},  // stops at len
        {"A:\\MISSING.DEF", 64, 0, ""},
        {"A:\\EMPTY.DEF", 64, 0, std::string("\0", 1)},
    };
    for (const Case& c : cases) {
        for (unsigned i = 0; i < 64; i++) m.write8(static_cast<std::uint16_t>(seg), static_cast<std::uint16_t>(i), '#');
        EXPECT_EQ(zq_read(c.name, c.len, seg), c.result) << c.name;
        if (!c.content.empty()) {
            EXPECT_EQ(block(seg, static_cast<unsigned>(c.content.size())), c.content) << c.name;
        }
        EXPECT_EQ(file_handle, 0u);
    }
    // every file was closed again: many reads in a row still open the file
    for (int i = 0; i < 40; i++) ASSERT_EQ(zq_read("A:\\ZQ.DEF", 64, seg), 10u);
}

TEST_F(Files, ExecRunsAProgramWithItsTail)
{
    write("SAVER.EXE", "");
    std::filesystem::path ran;
    std::vector<std::string> args;
    m.dos().set_exec_runner([&](const std::filesystem::path& program, const std::vector<std::string>& a) {
        ran = program;
        args = a;
        return 7;
    });
    EXPECT_EQ(zq_exec("A:\\SAVER.EXE", "/C  run it "), 7);
    EXPECT_EQ(ran.filename(), "SAVER.EXE");
    EXPECT_EQ(args, (std::vector<std::string>{"/C", "run it"}));
    EXPECT_EQ(zq_exec("A:\\SAVER.EXE", ""), 7);
    EXPECT_TRUE(args.empty());
    EXPECT_EQ(zq_exec("A:\\NONE.EXE", ""), -1);
}

// Definition-text searches on a loaded text.
class Search : public DeviceTest {
protected:
    static constexpr unsigned kSeg = 0x5000;
    void load(const std::string& text)
    {
        for (std::size_t i = 0; i < text.size(); i++) m.write8(kSeg, static_cast<std::uint16_t>(i), static_cast<std::uint8_t>(text[i]));
        m.write8(kSeg, static_cast<std::uint16_t>(text.size()), 0);
    }
};

TEST_F(Search, KeysAndValues)
{
    struct Case {
        const char* what;
        std::string text, key;
        const char* value;   // null: not found
        const char* value1;  // through zq_buf_search_char1
        unsigned next, next1;  // offsets returned
    };
    const Case cases[] = {
        {"first line that begins with the key", "ABC 1\r\nAB 2\r\n", "AB", "C 1", "C 1", 7, 7},
        {"blanks and TAB before, TAB and ';' inside", "  KEY\tone two ; note\r\n", "KEY", "one two ", "\tone two ; note", 15, 22},
        {"KEY;x", "KEY;x\r\n", "KEY", "", ";x", 4, 7},
        {"second line", "X=1\r\n\tY 2\r\n", "Y", " 2", " 2", 11, 11},
        {"key in the middle of a line", "A KEY 1\r\n", "KEY", nullptr, nullptr, 0, 0},
        {"empty key", "KEY 1\r\n", "", nullptr, nullptr, 0, 0},
        {"case-sensitive", "key 1\r\n", "KEY", nullptr, nullptr, 0, 0},
        {"prefix match: F1 finds F10", "F10 ten\r\nF1 one\r\n", "F1", "0 ten", "0 ten", 9, 9},
        {"text ends without CR LF", "KEY v", "KEY", " v", " v", 7, 7},
        {"LF alone ends the value", "KEY v\nNEXT w\n", "KEY", " v", " v", 6, 6},
        {"LF alone ends a line", "A 1\nKEY v\n", "KEY", " v", " v", 10, 10},
        {"CR alone ends the value", "KEY v\rNEXT w\r", "KEY", " v", " v", 6, 6},
        {"CR alone ends a line", "A 1\rKEY v\r", "KEY", " v", " v", 10, 10},
        {"CR alone, then CR LF", "A 1\rB 2\r\nKEY v\r\n", "KEY", " v", " v", 16, 16},
        {"empty lines of every kind", "A 1\r\r\n\n\rKEY v", "KEY", " v", " v", 15, 15},
        {"empty text", "", "KEY", nullptr, nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        load(c.text);
        char dest[ZQ_SEARCH_BUF];
        std::strcpy(dest, "untouched");
        EXPECT_EQ(zq_buf_search_char(kSeg, 0, c.key.c_str(), dest), c.next) << c.what;
        EXPECT_STREQ(dest, c.value ? c.value : "untouched") << c.what;
        std::strcpy(dest, "untouched");
        EXPECT_EQ(zq_buf_search_char1(kSeg, 0, c.key.c_str(), dest), c.next1) << c.what;
        EXPECT_STREQ(dest, c.value1 ? c.value1 : "untouched") << c.what;
    }
}

TEST_F(Search, StartOffsetAndLongValues)
{
    load("K 1\r\nK 2\r\nL " + std::string(400, 'z') + "\r\nM 3\r\n");
    char dest[ZQ_SEARCH_BUF];
    const unsigned next = zq_buf_search_char(kSeg, 0, "K", dest);
    EXPECT_STREQ(dest, " 1");
    EXPECT_EQ(zq_buf_search_char(kSeg, next, "K", dest), 10u);  // the search goes on after the first
    EXPECT_STREQ(dest, " 2");

    // a value longer than the destination is cut to 255 bytes; the search
    // still returns the offset after the line's end
    std::memset(dest, 'x', sizeof dest);
    EXPECT_EQ(zq_buf_search_char1(kSeg, 0, "L", dest), 10u + 2 + 400 + 2);
    EXPECT_EQ(std::string(dest), " " + std::string(254, 'z'));
    EXPECT_NE(zq_buf_search_char(kSeg, 0, "M", dest), 0u);
    EXPECT_STREQ(dest, " 3");
}

TEST_F(Search, CountsBytes)
{
    EXPECT_EQ(mojisu_count(""), 0);
    EXPECT_EQ(mojisu_count("AB"), 2);
    EXPECT_EQ(mojisu_count("\x88\x9F" "A"), 3);
}

}  // namespace

namespace {

using namespace std::string_literals;

// A text loaded by zq_read is searched through its index: every key gives
// what the byte scan gives, value and offset, in both modes. The texts are
// the fuzz corpora (each input whole, and the definition inputs' two files),
// the shipped file and a few made for the line-start rule's corners.
TEST_F(Files, IndexedSearchesGiveWhatTheByteScanGives)
{
    std::vector<std::string> texts;
    const auto slurp = [](const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    for (const auto& corpus : std::filesystem::directory_iterator(ZQ_SOURCE_DIR "/fuzz/corpus")) {
        for (const auto& input : std::filesystem::directory_iterator(corpus.path())) {
            const std::string bytes = slurp(input.path());
            texts.push_back(bytes);
            if (corpus.path().filename() == "definition" && bytes.size() >= 3) {
                // flag byte, shared file length, shared file, own file
                const std::size_t shared = std::min<std::size_t>(bytes.size() - 3, std::uint8_t(bytes[1]) | std::uint8_t(bytes[2]) << 8);
                texts.push_back(bytes.substr(3, shared));
                texts.push_back(bytes.substr(3 + shared));
            }
        }
    }
    ASSERT_GT(texts.size(), 40u);
    texts.push_back(slurp(ZQ_SOURCE_DIR "/calculator/zqcalc.def"));
    texts.push_back("F10 ten\r\nF1 one\r\n \t F1\tTAB\r\nF1;c\r\nF1\r\n");
    texts.push_back("A 1\rB 2\r\n\n\r  \t\r\nKEY v\rKEY w");
    texts.push_back("KEY 1\r\nX 2\0KEY 3\r\nY 4\r\n"s);
    texts.push_back("  KEY\tone two ; note\r\nKEY2 " + std::string(300, 'z') + "\r\n;KEY 3\r\n");
    texts.push_back(std::string(32768 - 8, ';') + "\r\nK v\r\n");  // to the last byte that is read

    const char* const fixed[] = {"DF+", "NT-", "TITLE_COLOR", "BACK_COLOR_R", "SAVER_TIME", "B+", "G-", "X", "Y",
                                 "F1", "F10", "zqcalc_F1", "zqcalc_TAX_RATE", "KEY", ";", " ", "\t", "\r", "\xff"};
    const unsigned seg = get_buf(32768);
    ASSERT_NE(seg, 0u);
    int compared = 0;
    for (const std::string& text : texts) {
        write("T.DEF", text);
        const unsigned got = zq_read("A:\\T.DEF", 32768, seg);
        if (got == 0) continue;
        // the keys: the fixed ones, and the first 1 to 12 bytes of every line
        std::vector<std::string> keys(std::begin(fixed), std::end(fixed));
        const std::string loaded = block(seg, got);
        for (std::size_t at = 0; at < loaded.size();) {
            std::size_t start = loaded.find_first_not_of(" \t", at);
            if (start == std::string::npos) break;
            for (std::size_t n = 1; n <= 12 && start + n <= loaded.size(); n++) {
                const std::string key = loaded.substr(start, n);
                if (key.find('\0') == std::string::npos) keys.push_back(key);
            }
            at = loaded.find_first_of("\r\n", start);
            if (at == std::string::npos) break;
            at++;
        }
        for (const std::string& key : keys) {
            for (int keep = 0; keep < 2; keep++) {
                char indexed[ZQ_SEARCH_BUF], scanned[ZQ_SEARCH_BUF];
                std::strcpy(indexed, "untouched");
                std::strcpy(scanned, "untouched");
                const unsigned a = keep ? zq_buf_search_char1(seg, 0, key.c_str(), indexed)
                                        : zq_buf_search_char(seg, 0, key.c_str(), indexed);
                const unsigned b = zq_buf_scan(seg, 0, key.c_str(), scanned, keep);
                ASSERT_EQ(a, b) << "key '" << key << "' keep " << keep << " in\n" << text.substr(0, 200);
                ASSERT_STREQ(indexed, scanned) << "key '" << key << "' keep " << keep;
                compared++;
            }
        }
    }
    EXPECT_GT(compared, 1000);
    EXPECT_EQ(zq_free(seg), 1);
}

}  // namespace
