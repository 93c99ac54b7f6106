# The window frontend: every host/window*.cpp in a library of its own, so
# that only the executable and the window's tests need SDL2.
find_package(SDL2 REQUIRED)
file(GLOB zq_window_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/host/window*.cpp)
add_library(zq_window STATIC ${zq_window_sources})
target_link_libraries(zq_window PUBLIC host SDL2::SDL2)
target_link_libraries(zqcalc PRIVATE zq_window)
