#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("zqcalc %s\n", ZQ_VERSION);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf("usage: zqcalc [HOST OPTIONS] [PROGRAM OPTIONS]\n");
            return 0;
        }
    }
    return 0;
}
