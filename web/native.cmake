# What the web edition's build (web/build) takes from the native build, made
# by one target, zq_web_inputs: the character generator image, the CP932
# tables, the kanji of the first picture (zq_first_kanji_list, which the
# web build needs before the rest) and the site's icons, rendered from the
# desktop icon's drawing.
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
# The site's icons from the desktop icon's drawing: the favicon's 16 and 32,
# the manifest's 192 and 512, and a maskable 512 (the drawing inside the
# middle 80 %, on a ground of its own to the edges). The first picture too.
set(zq_web_icon_commands)
foreach(size 16 32 192 512)
  list(APPEND zq_web_icon_commands
    COMMAND ${CMAKE_COMMAND} -E make_directory ${zq_web_icon_dir}/${size}x${size}
    COMMAND ${ZQ_RSVG} -w ${size} -h ${size} -o ${zq_web_icon_dir}/${size}x${size}/zqcalc.png
            ${CMAKE_SOURCE_DIR}/packaging/zqcalc.svg)
endforeach()
# icons.stamp: written last, the one file the web build watches.
add_custom_command(OUTPUT ${zq_web_icon_dir}/icons.stamp
  COMMAND $<TARGET_FILE:zqcalc> --headless --keys= --screenshot ${zq_web_icon_dir}/window.png
  ${zq_web_icon_commands}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${zq_web_icon_dir}/maskable
  COMMAND ${ZQ_RSVG} -w 336 -h 336 --page-width 512 --page-height 512 --left 88 --top 88 -b "#2A2A22"
          -o ${zq_web_icon_dir}/maskable/zqcalc.png ${CMAKE_SOURCE_DIR}/packaging/zqcalc.svg
  COMMAND ${CMAKE_COMMAND} -E touch ${zq_web_icon_dir}/icons.stamp
  DEPENDS zqcalc ${CMAKE_SOURCE_DIR}/packaging/zqcalc.svg ${CMAKE_SOURCE_DIR}/calculator/zqcalc.def
  COMMENT "Rendering the web edition's icons and its first picture"
  VERBATIM)
add_custom_target(zq_web_inputs DEPENDS zq_chargen_image zq_cp932_table zq_first_kanji_list ${zq_web_icon_dir}/icons.stamp)
