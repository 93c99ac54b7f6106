// The one safe file replace every writer uses: each way it can fail returns
// its errno and leaves what was there as it was, with no temporary file left.
#include "host/file_replace.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace host {
namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int temporaries_in(const fs::path& dir) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir)) n += e.path().extension() == ".tmp";
    return n;
}

// replace_file in a child under a file-size limit of `limit` bytes (SIGXFSZ
// ignored, so the write fails with EFBIG): its result.
int replace_under_size_limit(const fs::path& file, const std::string& bytes, rlim_t limit) {
    const pid_t pid = fork();
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit r{limit, limit};
        setrlimit(RLIMIT_FSIZE, &r);
        _exit(replace_file(file, bytes));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(FileReplace, EachFailureIsItsErrnoAndLeavesTheOldFile) {
    const fs::path dir = fs::temp_directory_path() / ("zq_replace_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string old_text = "old\n", new_text(4096, 'n');
    struct Case {
        const char* what;
        std::function<fs::path()> prepare;  // the target to replace
        int expected;
    };
    const Case cases[] = {
        {"a folder that does not exist", [&] { return dir / "missing" / "f"; }, ENOENT},
        {"a folder in its place", [&] { fs::create_directory(dir / "d"); return dir / "d"; }, EISDIR},
        {"a link chain without end",
         [&] {
             fs::create_symlink("loop2", dir / "loop1");
             fs::create_symlink("loop1", dir / "loop2");
             return dir / "loop1";
         },
         ELOOP},
        {"a name too long for its temporary file",
         [&] {
             const fs::path f = dir / std::string(250, 'x');
             std::ofstream(f) << old_text;
             return f;
         },
         ENAMETOOLONG},
        {"a full device written as it is", [&] { return fs::path("/dev/full"); }, ENOSPC},
    };
    for (const Case& c : cases) {
        const fs::path target = c.prepare();
        std::error_code ec;
        const bool had_file = fs::is_regular_file(target, ec);
        EXPECT_EQ(replace_file(target, new_text), c.expected) << c.what;
        if (had_file) {
            EXPECT_EQ(contents(target), old_text) << c.what;
        }
        EXPECT_EQ(temporaries_in(dir), 0) << c.what;
    }

    // The file-size limit stops the temporary file, not the old one.
    const fs::path kept = dir / "kept";
    std::ofstream(kept) << old_text;
    EXPECT_EQ(replace_under_size_limit(kept, new_text, 1024), EFBIG);
    EXPECT_EQ(contents(kept), old_text);
    EXPECT_EQ(temporaries_in(dir), 0);

    // And the same call that failed succeeds once it can.
    EXPECT_EQ(replace_file(kept, new_text), 0);
    EXPECT_EQ(contents(kept), new_text);
    EXPECT_EQ(temporaries_in(dir), 0);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace host
