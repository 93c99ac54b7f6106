# What the web edition's build (web/build) takes from the native build, made
# by one target, zq_web_inputs: the character generator image, the CP932
# tables, the kanji of the first picture (zq_first_kanji_list, which the
# web build needs before the rest) and the site's icons, rendered from the
# calculator's window as the desktop icons are.
add_executable(zq_first_kanji tools/first_kanji/first_kanji.cpp)
target_include_directories(zq_first_kanji PRIVATE ${ZQ_LAYER_FOLDERS}/host)
target_link_libraries(zq_first_kanji PRIVATE host)
set(zq_web_drive ${CMAKE_BINARY_DIR}/web-drive)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/first_kanji.txt
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/calculator/zqcalc.def ${zq_web_drive}/zqcalc.def
  COMMAND zq_first_kanji ${zq_web_drive} ${CMAKE_BINARY_DIR}/first_kanji.txt
  DEPENDS zq_first_kanji ${CMAKE_SOURCE_DIR}/calculator/zqcalc.def
  COMMENT "Listing the kanji of the calculator's first picture"
  VERBATIM)
add_custom_target(zq_first_kanji_list DEPENDS ${CMAKE_BINARY_DIR}/first_kanji.txt)
set(zq_web_icon_dir ${CMAKE_BINARY_DIR}/web-icons)
set(zq_web_icon_sizes 16 32 192)
# icons.stamp: written last, the one file the web build watches.
add_custom_command(OUTPUT ${zq_web_icon_dir}/icons.stamp
  COMMAND $<TARGET_FILE:zqcalc> --headless --keys= --screenshot ${zq_web_icon_dir}/window.png
  COMMAND $<TARGET_FILE:zqcalc_icon> ${zq_web_icon_dir}/window.png ${zq_web_icon_dir} ${zq_web_icon_sizes}
  COMMAND ${CMAKE_COMMAND} -E touch ${zq_web_icon_dir}/icons.stamp
  DEPENDS zqcalc zqcalc_icon ${CMAKE_SOURCE_DIR}/calculator/zqcalc.def
  COMMENT "Rendering the web edition's icons from the calculator's window"
  VERBATIM)
add_custom_target(zq_web_inputs DEPENDS zq_chargen_image zq_cp932_table zq_first_kanji_list ${zq_web_icon_dir}/icons.stamp)
