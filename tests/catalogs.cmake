# Fails when a message of the sources has no translation in a catalog, or
# only a fuzzy one: po/pot.cmake writes the template afresh into WORK, and
# msgcmp holds each po/<language>.po of LANGUAGES to it.
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${ROOT} -DOUT=${WORK}/zqcalc.pot -DXGETTEXT=${XGETTEXT}
  -P ${ROOT}/po/pot.cmake RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the template could not be made")
endif()
set(missing "")
foreach(lang ${LANGUAGES})
  execute_process(COMMAND ${MSGCMP} ${ROOT}/po/${lang}.po ${WORK}/zqcalc.pot
    RESULT_VARIABLE failed ERROR_VARIABLE why)
  if(failed)
    string(APPEND missing "po/${lang}.po:\n${why}")
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "messages without a translation (docs/translating.md says how to add one):\n${missing}")
endif()
