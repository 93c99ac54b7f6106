# The message catalogs: po/<language>.po, compiled by msgfmt into
# <build>/locale/<language>/LC_MESSAGES/zqcalc.mo, where the program in the
# build folder finds them, and installed under share/locale/. The target
# zq_pot writes po/zqcalc.pot afresh from the sources (docs/translating.md).
include(GNUInstallDirs)
find_program(ZQ_MSGFMT msgfmt REQUIRED)
find_program(ZQ_XGETTEXT xgettext REQUIRED)
find_program(ZQ_MSGCMP msgcmp REQUIRED)
set(ZQ_LANGUAGES ja)
set(zq_catalogs)
foreach(lang ${ZQ_LANGUAGES})
  set(mo ${CMAKE_BINARY_DIR}/locale/${lang}/LC_MESSAGES/zqcalc.mo)
  add_custom_command(OUTPUT ${mo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/locale/${lang}/LC_MESSAGES
    COMMAND ${ZQ_MSGFMT} --check -o ${mo} ${CMAKE_CURRENT_LIST_DIR}/${lang}.po
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/${lang}.po
    COMMENT "Compiling the ${lang} message catalog"
    VERBATIM)
  list(APPEND zq_catalogs ${mo})
  install(FILES ${mo} DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/${lang}/LC_MESSAGES)
endforeach()
add_custom_target(zq_catalogs ALL DEPENDS ${zq_catalogs})
add_custom_target(zq_pot
  COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR} -DOUT=${CMAKE_CURRENT_LIST_DIR}/zqcalc.pot
          -DXGETTEXT=${ZQ_XGETTEXT} -P ${CMAKE_CURRENT_LIST_DIR}/pot.cmake
  COMMENT "Writing po/zqcalc.pot from the sources"
  VERBATIM)
