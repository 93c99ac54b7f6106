# The arrows between the layers, checked over the sources: every quoted
# #include of a file in the tree must name a header of a unit the including
# file's unit may use. A unit is a folder or a single file; a file belongs to
# the longest unit that holds it.
#   cmake -DROOT=<source tree> -P layers.cmake        check the tree
#   cmake -DSELF_TEST=<scratch dir> -P layers.cmake   check the check on a
#                                                     small tree of wrong includes
cmake_minimum_required(VERSION 3.25)

# unit: the units its files may include (its own always).
set(rules
  "pc98: "
  "device/machine_io.h: device pc98"   # the one door from device/ into the machine
  "device: device/machine_io.h"
  "frame: device"
  "calculator: frame device"
  "host: calculator frame device pc98"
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
  "fuzz: host calculator frame device pc98 tests/soak"
  "bench: host calculator frame device pc98"
)
set(scanned pc98 device frame calculator host web tests fuzz bench)

if(DEFINED SELF_TEST)
  # Wrong includes of each kind beside right ones; the check must name
  # exactly the wrong ones.
  set(tree ${SELF_TEST})
  file(REMOVE_RECURSE ${tree})
  foreach(header pc98/machine.h device/zq.h frame/zqa.h calculator/zqcal.h host/session.h host/window/window.h)
    file(WRITE ${tree}/${header} "#pragma once\n")
  endforeach()
  file(WRITE ${tree}/device/machine_io.h "#pragma once\n#include \"pc98/machine.h\"\n")
  file(WRITE ${tree}/device/right.cpp "#include \"device/machine_io.h\"\n#include \"device/zq.h\"\n")
  file(WRITE ${tree}/calculator/right.cpp "#include \"calculator/zqcal.h\"\n#include \"frame/zqa.h\"\n  #  include \"device/zq.h\"\n")
  file(WRITE ${tree}/host/window/right.cpp "#include \"host/window/window.h\"\n#include \"host/session.h\"\n#include <vector>\n")
  file(WRITE ${tree}/calculator/wrong_machine.cpp "#include \"frame/zqa.h\"\n#include \"pc98/machine.h\"\n")
  file(WRITE ${tree}/device/wrong_door.cpp "#include \"pc98/machine.h\"\n")
  file(WRITE ${tree}/frame/wrong_relative.cpp "#include \"../calculator/zqcal.h\"\n")
  file(WRITE ${tree}/frame/wrong_door.cpp "#include \"device/machine_io.h\"\n")
  file(WRITE ${tree}/host/wrong_up.cpp "#include \"host/window/window.h\"\n")
  file(WRITE ${tree}/host/window/wrong_below.cpp "#include \"device/zq.h\"\n")
  file(WRITE ${tree}/misc/unruled.cpp "")
  file(WRITE ${tree}/fuzz/unruled/x.cpp "")  # a unit's subfolder is the unit's
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${tree} -P ${CMAKE_CURRENT_LIST_FILE}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(problems)
  if(result EQUAL 0)
    list(APPEND problems "the check passed")
  endif()
  foreach(file calculator/wrong_machine.cpp device/wrong_door.cpp frame/wrong_relative.cpp frame/wrong_door.cpp
               host/wrong_up.cpp host/window/wrong_below.cpp)
    string(FIND "${output}" "${file}:" at)
    if(at EQUAL -1)
      list(APPEND problems "not named: ${file}")
    endif()
  endforeach()
  foreach(file device/right.cpp calculator/right.cpp host/window/right.cpp device/machine_io.h misc/unruled.cpp
               fuzz/unruled/x.cpp)
    string(FIND "${output}" "${file}:" at)
    if(NOT at EQUAL -1)
      list(APPEND problems "named: ${file}")
    endif()
  endforeach()
  if(problems)
    message(FATAL_ERROR "The layer check is wrong: ${problems}\nIt said:\n${output}")
  endif()
  return()
endif()

# Units and what they may include, longest unit first.
set(units)
foreach(rule ${rules})
  string(REGEX MATCH "^([^:]+):(.*)$" _ "${rule}")
  set(unit ${CMAKE_MATCH_1})
  string(STRIP "${CMAKE_MATCH_2}" uses)
  separate_arguments(uses UNIX_COMMAND "${uses}")
  set(uses_${unit} ${unit} ${uses})
  string(LENGTH ${unit} length)
  math(EXPR key "1000 - ${length}")
  list(APPEND units "${key}|${unit}")
endforeach()
list(SORT units)
list(TRANSFORM units REPLACE "^[0-9]+\\|" "")

function(unit_of path out)
  foreach(unit ${units})
    if(path STREQUAL unit OR path MATCHES "^${unit}/")
      set(${out} ${unit} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

set(faults)
foreach(folder ${scanned})
  file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/${folder}/*.cpp ${ROOT}/${folder}/*.h)
  foreach(file ${files})
    unit_of(${file} unit)
    if(NOT unit)
      list(APPEND faults "${file}: no rule says what its folder may include")
      continue()
    endif()
    get_filename_component(dir ${file} DIRECTORY)
    file(STRINGS ${ROOT}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${lines})
      if(NOT line MATCHES "include[ \t]*\"([^\"]+)\"")
        continue()
      endif()
      set(name ${CMAKE_MATCH_1})
      # As the compiler looks: beside the including file, then from the top.
      cmake_path(SET beside NORMALIZE "${dir}/${name}")
      cmake_path(SET from_top NORMALIZE "${name}")
      if(EXISTS ${ROOT}/${beside} AND NOT beside MATCHES "^\\.\\.")
        set(header ${beside})
      elseif(EXISTS ${ROOT}/${from_top} AND NOT from_top MATCHES "^\\.\\.")
        set(header ${from_top})
      else()
        continue()  # not a file of the tree (generated, or a system header)
      endif()
      unit_of(${header} target)
      if(NOT target)
        list(APPEND faults "${file}: includes ${header}, which is in no layer")
      elseif(NOT target IN_LIST uses_${unit})
        list(APPEND faults "${file}: includes ${header} (${target}), which ${unit} may not use")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Includes against the layers' arrows:\n  ${text}")
endif()
