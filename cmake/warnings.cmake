# The compiler's warnings, written once for the native build and the web
# build (emscripten's clang): ZQ_WARNINGS.
set(ZQ_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wno-missing-field-initializers)
# GCC 12 takes the memcpy inside std::string's inlined operator+ and
# assignments for overlapping copies of absurd sizes when optimising
# (-Wrestrict): a false positive of that compiler (the copies never overlap).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND ZQ_WARNINGS -Wno-restrict)
endif()
