# What the web edition's build (web/build) takes from the native build, made
# by one target, zq_web_inputs: the character generator image, the CP932
# tables and the site's icons, rendered from the calculator's window as the
# desktop icons are.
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
add_custom_target(zq_web_inputs DEPENDS zq_chargen_image zq_cp932_table ${zq_web_icon_dir}/icons.stamp)
