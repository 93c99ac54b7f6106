# The window's icon (host/window/icon.h): the icon's drawing rendered by
# rsvg-convert at 64 pixels, as the installed icons are, and written by
# tools/icon into window_icon.cpp, which the window's layer compiles.
find_program(ZQ_RSVG rsvg-convert REQUIRED)
add_executable(zq_icon tools/icon/icon.cpp)
target_link_libraries(zq_icon PRIVATE PNG::PNG)

set(zq_window_icon_png ${CMAKE_BINARY_DIR}/window_icon.png)
set(zq_window_icon ${CMAKE_BINARY_DIR}/window_icon.cpp)
add_custom_command(OUTPUT ${zq_window_icon}
  COMMAND ${ZQ_RSVG} -w 64 -h 64 -o ${zq_window_icon_png} ${CMAKE_CURRENT_SOURCE_DIR}/packaging/zqcalc.svg
  COMMAND zq_icon ${zq_window_icon_png} ${zq_window_icon}
  DEPENDS zq_icon ${CMAKE_CURRENT_SOURCE_DIR}/packaging/zqcalc.svg
  COMMENT "Writing the window's icon window_icon.cpp")
target_sources(zq_window PRIVATE ${zq_window_icon})
