# The character generator image zqcalc.cg, built from GNU Unifont's Japanese
# hex file by tools/chargen at build time. A Font finds it in its program's
# directory: it is written beside zqcalc and copied beside the tests',
# benchmarks' and fuzzers' programs.
set(ZQ_UNIFONT_HEX /usr/share/unifont/unifont_jp.hex CACHE FILEPATH "GNU Unifont's Japanese hex file")
find_package(Iconv REQUIRED)
add_executable(zq_chargen tools/chargen/chargen.cpp host/iconv_codec.cpp)
target_include_directories(zq_chargen PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(zq_chargen PRIVATE Iconv::Iconv)

set(zq_chargen_image ${CMAKE_BINARY_DIR}/zqcalc.cg)
add_custom_command(OUTPUT ${zq_chargen_image}
  COMMAND zq_chargen ${ZQ_UNIFONT_HEX} ${zq_chargen_image}
  DEPENDS zq_chargen ${ZQ_UNIFONT_HEX}
  COMMENT "Building the character generator image zqcalc.cg")
# A copy beside the programs of each folder the build holds, made apart from
# the image, so that a folder added later leaves the image as it is.
set(zq_chargen_dirs)
if(ZQ_TESTS)
  list(APPEND zq_chargen_dirs tests)
endif()
if(ZQ_FUZZ)
  list(APPEND zq_chargen_dirs fuzz)
elseif(ZQ_BENCH)
  list(APPEND zq_chargen_dirs bench)
endif()
set(zq_chargen_copies)
foreach(dir ${zq_chargen_dirs})
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${dir}/zqcalc.cg
    COMMAND ${CMAKE_COMMAND} -E copy ${zq_chargen_image} ${CMAKE_BINARY_DIR}/${dir}/zqcalc.cg
    DEPENDS ${zq_chargen_image})
  list(APPEND zq_chargen_copies ${CMAKE_BINARY_DIR}/${dir}/zqcalc.cg)
endforeach()
add_custom_target(zq_chargen_image DEPENDS ${zq_chargen_image} ${zq_chargen_copies})

# Every program that draws links the host layer, so it waits for the image.
add_dependencies(host zq_chargen_image)
target_compile_definitions(host PUBLIC ZQ_FONT_FILE="zqcalc.cg")
