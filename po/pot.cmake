# Writes the message template OUT from the sources under ROOT with XGETTEXT:
# the C++ of host/ and web/ (messages marked _("...") and N_("...")), the
# page's modules (t('...')), and the page's HTML (the text and the title of
# elements marked data-t, every aria-label, the description).
# cmake -DROOT=<source> -DOUT=<file.pot> -DXGETTEXT=<xgettext> -P po/pot.cmake
get_filename_component(work ${OUT} DIRECTORY)
set(html_messages ${OUT}.html.js)
file(GLOB cxx RELATIVE ${ROOT} ${ROOT}/host/*.cpp ${ROOT}/host/main/*.cpp ${ROOT}/host/window/*.cpp ${ROOT}/web/*.cpp)
file(GLOB js RELATIVE ${ROOT} ${ROOT}/web/site/*.js)
list(SORT cxx)
list(SORT js)

# The HTML's texts as calls the JavaScript reader finds, one a line.
file(READ ${ROOT}/web/site/index.html html)
string(REPLACE ";" "@SEMICOLON@" html "${html}")  # not a list's separator
set(calls "")
string(REGEX MATCHALL "data-t[^>]*>[^<]+<" texts "${html}")
string(REGEX MATCHALL "aria-label=\"[^\"]+\"" labels "${html}")
string(REGEX MATCHALL "data-t-content content=\"[^\"]+\"" contents "${html}")
string(REGEX MATCHALL "data-t title=\"[^\"]+\"" titles "${html}")
foreach(item ${texts} ${labels} ${contents} ${titles})
  string(REGEX REPLACE "^data-t[^>]*>([^<]+)<$" "\\1" item "${item}")
  string(REGEX REPLACE "^aria-label=\"([^\"]+)\"$" "\\1" item "${item}")
  string(REGEX REPLACE "^data-t-content content=\"([^\"]+)\"$" "\\1" item "${item}")
  string(REGEX REPLACE "^data-t title=\"([^\"]+)\"$" "\\1" item "${item}")
  string(REGEX REPLACE "[ \n]+" " " item "${item}")
  string(REPLACE "\\" "\\\\" item "${item}")
  string(REPLACE "'" "\\'" item "${item}")
  string(REPLACE "&amp;" "&" item "${item}")
  string(REPLACE "@SEMICOLON@" ";" item "${item}")
  if(item MATCHES "^ *$")
    continue()
  endif()
  string(APPEND calls "t('${item}');\n")
endforeach()
file(WRITE ${html_messages} "${calls}")

set(common --from-code=UTF-8 --add-comments=TRANSLATORS: --sort-by-file --package-name=zqcalc
    --msgid-bugs-address=zqcalc@example.org --no-location)
execute_process(COMMAND ${XGETTEXT} ${common} -L C++ -k_ -kN_ -o ${OUT} ${cxx}
  WORKING_DIRECTORY ${ROOT} RESULT_VARIABLE failed)
if(NOT failed)
  execute_process(COMMAND ${XGETTEXT} ${common} -j -L JavaScript -kt -o ${OUT} ${js} ${html_messages}
    WORKING_DIRECTORY ${ROOT} RESULT_VARIABLE failed)
endif()
file(REMOVE ${html_messages})
if(failed)
  message(FATAL_ERROR "xgettext failed")
endif()
