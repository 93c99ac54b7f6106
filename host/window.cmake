# The window frontend: every host/window*.cpp in a library of its own, so
# that only the window's tests and its module need SDL2.
find_package(SDL2 REQUIRED)
file(GLOB zq_window_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/host/window*.cpp)
add_library(zq_window STATIC ${zq_window_sources})
target_link_libraries(zq_window PUBLIC host SDL2::SDL2)

# The executable loads the window as the module zqcalc_window.so from its own
# directory, and only when a window is asked for: SDL2 and the sound, display
# and codec libraries behind it would otherwise add some 4 MB to every
# headless run. The module carries its own copy of the layers (bound inside
# it), so the layers are built position-independent.
# Position-independent code that still binds its own calls (and inlines
# them), as code built for an executable does.
foreach(layer pc98 device frame calculator host)
  set_target_properties(${layer} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_compile_options(${layer} PRIVATE -fno-semantic-interposition)
endforeach()
add_library(zqcalc_window MODULE ${zq_window_sources})
target_link_libraries(zqcalc_window PRIVATE host SDL2::SDL2)
target_link_options(zqcalc_window PRIVATE -Wl,-Bsymbolic -Wl,--exclude-libs,ALL)
set_target_properties(zqcalc_window PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_link_libraries(zqcalc PRIVATE ${CMAKE_DL_LIBS})
add_dependencies(zqcalc zqcalc_window)
