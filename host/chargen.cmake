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
set(zq_chargen_copies)
set(zq_chargen_copy_commands)
foreach(dir tests bench fuzz)
  list(APPEND zq_chargen_copies ${CMAKE_BINARY_DIR}/${dir}/zqcalc.cg)
  list(APPEND zq_chargen_copy_commands COMMAND ${CMAKE_COMMAND} -E copy ${zq_chargen_image} ${CMAKE_BINARY_DIR}/${dir}/zqcalc.cg)
endforeach()
add_custom_command(OUTPUT ${zq_chargen_image} ${zq_chargen_copies}
  COMMAND zq_chargen ${ZQ_UNIFONT_HEX} ${zq_chargen_image}
  ${zq_chargen_copy_commands}
  DEPENDS zq_chargen ${ZQ_UNIFONT_HEX}
  COMMENT "Building the character generator image zqcalc.cg")
add_custom_target(zq_chargen_image DEPENDS ${zq_chargen_image} ${zq_chargen_copies})

# Every program that draws links the host layer, so it waits for the image.
add_dependencies(host zq_chargen_image)
target_compile_definitions(host PUBLIC ZQ_FONT_FILE="zqcalc.cg")
