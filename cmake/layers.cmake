# The layers and the arrows between them, written once. The native build
# (CMakeLists.txt), the web build (web/CMakeLists.txt) and the include check
# (tests/layers.cmake) all read this table.
#
# Each rule is "unit: the units its files may include" (its own always). A
# unit is a folder or a single file; a file belongs to the longest unit that
# holds it. The build holds to the arrows folder by folder: each library
# compiles against a folder of links to only the source folders it may
# include (zq_include_folder) and links the layers below it privately, so a
# layer above does not see the ones below its own. The include check holds
# to them file by file, the one-file units among them.
set(ZQ_ARROWS
  "pc98: "
  "device/machine_io.h: device pc98"   # the one door from device/ into the machine
  "device: device/machine_io.h"
  "frame: device"
  "calculator: frame device"
  "host: pc98"
  "host/program_data.cpp: host calculator frame device pc98"  # the one host file that reads the program's data
  "host/window: host"                  # host/frontend.h brings the machine interface
  "web: host"
  "tests/support: pc98 host"            # each header used by the tests that see what it needs
  "tests/pc98: pc98 tests/support"
  "tests/device: device pc98 tests/support"
  "tests/frame: frame device pc98 tests/support"
  "tests/calculator: calculator frame device pc98 tests/support"
  "tests/host: host calculator frame device pc98 tests/support"
  "tests/window: host/window host tests/support"
  "tests/web: web host tests/support"
  "tests/soak: host calculator frame device pc98 tests/support"
  "fuzz: host/window host calculator frame device pc98 tests/soak"
  "bench: host calculator frame device pc98"
)

# What a unit's headers include beyond what its users may include: the build
# lets the users see those folders too (the include check still holds their
# own files to their arrows).
set(ZQ_HEADERS_BRING
  "host: pc98"   # host/frontend.h: the machine a frontend drives
)

# The library each code folder is built into, where it is not the folder's
# own name.
set(ZQ_LAYER_TARGETS
  "host/window: zq_window"
)

# ---- reading the table

# The rule of `unit` from `table` (a list of "unit: words"), as a list.
function(zq_rule table unit out)
  set(found)
  foreach(rule ${${table}})
    string(REGEX MATCH "^([^:]+):(.*)$" _ "${rule}")
    if(CMAKE_MATCH_1 STREQUAL unit)
      string(STRIP "${CMAKE_MATCH_2}" words)
      separate_arguments(found UNIX_COMMAND "${words}")
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The folders `unit` may include, its one-file units replaced by what they
# may include (the file's own folder, which is the unit's, dropped).
function(zq_arrow_folders unit out)
  zq_rule(ZQ_ARROWS ${unit} uses)
  set(folders)
  foreach(use ${uses})
    if(use MATCHES "\\.h$")
      zq_rule(ZQ_ARROWS ${use} through)
      get_filename_component(home ${use} DIRECTORY)
      list(REMOVE_ITEM through ${home} ${unit})
      list(APPEND folders ${through})
    else()
      list(APPEND folders ${use})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set(${out} ${folders} PARENT_SCOPE)
endfunction()

# For the build of `unit`: LINKS, the libraries of the code folders it may
# use; SEES, the source folders its compiler may reach (those folders and
# what their headers bring).
function(zq_arrows unit links_out sees_out)
  zq_arrow_folders(${unit} folders)
  # A library holds its one-file units too: it sees and links what they may use.
  foreach(rule ${ZQ_ARROWS})
    string(REGEX MATCH "^([^:]+):" _ "${rule}")
    set(file_unit ${CMAKE_MATCH_1})
    if(file_unit MATCHES "^${unit}/[^/]+\\.(cpp|h)$")
      zq_arrow_folders(${file_unit} more)
      list(APPEND folders ${more})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES folders)
  list(REMOVE_ITEM folders ${unit})
  set(links)
  set(sees ${folders})
  foreach(folder ${folders})
    zq_rule(ZQ_HEADERS_BRING ${folder} brought)
    list(APPEND sees ${brought})
    if(folder MATCHES "^(tests|fuzz|bench)(/|$)")
      continue()  # no library
    endif()
    zq_rule(ZQ_LAYER_TARGETS ${folder} target)
    if(NOT target)
      set(target ${folder})
    endif()
    list(APPEND links ${target})
  endforeach()
  list(REMOVE_DUPLICATES sees)
  set(${links_out} ${links} PARENT_SCOPE)
  set(${sees_out} ${sees} PARENT_SCOPE)
endfunction()

# ---- building by the table (not for the include check, which runs as a script)

# ZQ_LAYER_FOLDERS/<name>: links to the given folders of ZQ_SOURCE_ROOT (a
# folder "host/window" is reached through its parent's link).
function(zq_include_folder name)
  set(dir ${ZQ_LAYER_FOLDERS}/${name})
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir})
  set(tops)
  foreach(folder ${ARGN})
    string(REGEX REPLACE "/.*" "" top ${folder})
    list(APPEND tops ${top})
  endforeach()
  list(REMOVE_DUPLICATES tops)
  foreach(top ${tops})
    file(CREATE_LINK ${ZQ_SOURCE_ROOT}/${top} ${dir}/${top} SYMBOLIC)
  endforeach()
endfunction()

# Lets `target`, built from the sources of `unit`, include what the arrows
# allow and links what they name.
function(zq_hold_to_arrows target unit)
  zq_arrows(${unit} links sees)
  zq_include_folder(${target} ${unit} ${sees})
  target_include_directories(${target} PRIVATE ${ZQ_LAYER_FOLDERS}/${target})
  target_link_libraries(${target} PRIVATE ${links})
endfunction()

# One static library per code folder, from the sources of the folder (or
# SOURCES), held to its arrows. FOLDER: the folder, when it is not the
# library's name; LIBS: outside libraries, which its users see too.
function(zq_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "FOLDER" "LIBS;SOURCES")
  if(NOT arg_FOLDER)
    set(arg_FOLDER ${name})
  endif()
  if(NOT arg_SOURCES)
    file(GLOB arg_SOURCES CONFIGURE_DEPENDS ${ZQ_SOURCE_ROOT}/${arg_FOLDER}/*.cpp)
  endif()
  add_library(${name} STATIC ${arg_SOURCES})
  zq_hold_to_arrows(${name} ${arg_FOLDER})
  target_link_libraries(${name} PUBLIC ${arg_LIBS})
endfunction()
