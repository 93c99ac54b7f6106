# The Windows code page 932's tables (host/cp932.h), written at build time by
# tools/cp932 from the build machine's iconv into cp932_table.cpp, which the
# host layer compiles; the web edition's build compiles the same file.
add_executable(zq_cp932 tools/cp932/cp932.cpp host/iconv_codec.cpp)
target_include_directories(zq_cp932 PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(zq_cp932 PRIVATE Iconv::Iconv)

set(zq_cp932_table ${CMAKE_BINARY_DIR}/cp932_table.cpp)
add_custom_command(OUTPUT ${zq_cp932_table}
  COMMAND zq_cp932 ${zq_cp932_table}
  DEPENDS zq_cp932
  COMMENT "Writing the CP932 tables cp932_table.cpp")
target_sources(host PRIVATE ${zq_cp932_table})
# What the web edition's build takes from the native one, by name.
add_custom_target(zq_cp932_table DEPENDS ${zq_cp932_table})
