# The installed program and its Debian package. The layout under any prefix:
#   bin/zqcalc                          the program
#   libexec/zqcalc/                     the window program
#   share/zqcalc/                       the data folder, drive A:
#   share/applications/zqcalc.desktop   the menu entry
#   share/icons/hicolor/*/apps/         the icon, scalable and rendered from it
#   share/man/man1/zqcalc.1.gz          the manual page, and in Japanese in share/man/ja/man1/
#   share/locale/ja/LC_MESSAGES/        the Japanese messages
#   share/metainfo/                     the AppStream description
#   share/zqcalc/screenshot.png         the picture it shows, made by the program
#   share/doc/zqcalc/                   copyright and changelog, as Debian wants them
# The program finds its files relative to its own path, so no path is built in.
include(GNUInstallDirs)

set(ZQ_PACKAGE_MAINTAINER "The zqcalc developers <zqcalc@example.org>" CACHE STRING
  "Maintainer of the Debian package, as \"Name <address>\"")
set(ZQ_PACKAGE_LICENSE "LicenseRef-proprietary")
set(ZQ_PACKAGE_LICENSE_TEXT "All rights reserved by the zqcalc developers.")
# The project's home page, which the AppStream file links and where its
# screenshot is published (share/zqcalc/screenshot.png of the package).
set(ZQ_PROJECT_URL "https://zqcalc.example.org" CACHE STRING "The project's home page, without a trailing /")

set(zq_pkg ${CMAKE_CURRENT_LIST_DIR})
set(zq_pkg_out ${CMAKE_BINARY_DIR}/packaging)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Icons: one drawing (packaging/zqcalc.svg), installed as the scalable icon
# and rendered by rsvg-convert at every size the hicolor theme lists.
find_program(ZQ_RSVG rsvg-convert REQUIRED)
set(zq_icon_sizes 16 24 32 48 64 128 256)
set(zq_icons)
foreach(size ${zq_icon_sizes})
  set(png ${zq_pkg_out}/icons/${size}x${size}/zqcalc.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${zq_pkg_out}/icons/${size}x${size}
    COMMAND ${ZQ_RSVG} -w ${size} -h ${size} -o ${png} ${zq_pkg}/zqcalc.svg
    DEPENDS ${zq_pkg}/zqcalc.svg
    COMMENT "Rendering the ${size} px icon"
    VERBATIM)
  list(APPEND zq_icons ${png})
endforeach()

# The AppStream screenshot: the program's own picture after a formula key,
# made by the built program as the icons are.
add_custom_command(OUTPUT ${zq_pkg_out}/screenshot.png
  COMMAND $<TARGET_FILE:zqcalc> --headless "--keys=2000{F1}" --screenshot ${zq_pkg_out}/screenshot.png
  DEPENDS zqcalc ${CMAKE_SOURCE_DIR}/calculator/zqcalc.def
  COMMENT "Making the screenshot the AppStream file shows"
  VERBATIM)

# The text files, configured with the version and compressed as Debian wants.
find_program(ZQ_GZIP gzip REQUIRED)
configure_file(${zq_pkg}/zqcalc.metainfo.xml.in ${zq_pkg_out}/io.github.zqcalc.metainfo.xml @ONLY)
# The character generator image where the package puts it (/usr).
set(ZQ_CG_PACKAGE_PATH usr/${CMAKE_INSTALL_DATADIR}/zqcalc/zqcalc.cg)
configure_file(${zq_pkg}/copyright.in ${zq_pkg_out}/copyright @ONLY)
configure_file(${zq_pkg}/zqcalc.1.in ${zq_pkg_out}/zqcalc.1 @ONLY)
configure_file(${zq_pkg}/zqcalc.ja.1.in ${zq_pkg_out}/zqcalc.ja.1 @ONLY)
configure_file(${zq_pkg}/changelog.in ${zq_pkg_out}/changelog @ONLY)
foreach(doc zqcalc.1 zqcalc.ja.1 changelog)
  add_custom_command(OUTPUT ${zq_pkg_out}/${doc}.gz
    COMMAND ${ZQ_GZIP} -9 -n -c ${zq_pkg_out}/${doc} > ${zq_pkg_out}/${doc}.gz
    DEPENDS ${zq_pkg_out}/${doc})
  list(APPEND zq_docs ${zq_pkg_out}/${doc}.gz)
endforeach()
add_custom_target(zqcalc_package_files ALL DEPENDS ${zq_icons} ${zq_docs} ${zq_pkg_out}/screenshot.png)

install(TARGETS zqcalc RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS zqcalc-window RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/zqcalc)
install(FILES ${CMAKE_SOURCE_DIR}/calculator/zqcalc.def ${zq_pkg_out}/screenshot.png DESTINATION ${CMAKE_INSTALL_DATADIR}/zqcalc)
# The character-generator image, when the build makes one beside the program.
install(FILES $<TARGET_FILE_DIR:zqcalc>/zqcalc.cg DESTINATION ${CMAKE_INSTALL_DATADIR}/zqcalc OPTIONAL)
install(FILES ${zq_pkg}/zqcalc.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${zq_pkg_out}/io.github.zqcalc.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${zq_pkg}/zqcalc.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size ${zq_icon_sizes})
  install(FILES ${zq_pkg_out}/icons/${size}x${size}/zqcalc.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${zq_pkg_out}/zqcalc.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${zq_pkg_out}/zqcalc.ja.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/ja/man1 RENAME zqcalc.1.gz)
install(FILES ${zq_pkg_out}/copyright ${zq_pkg_out}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package: cpack -G DEB in the build folder.
set(CPACK_PACKAGE_NAME zqcalc)
set(CPACK_PACKAGE_VENDOR "The zqcalc developers")
set(CPACK_PACKAGE_CONTACT "${ZQ_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desk calculator of a PC-9801 file-manager suite")
# The package's long description, in lines Debian's tools show as they are.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "zqcalc is the desk calculator of a PC-9801 file-manager suite, rebuilt for"
  "Linux: a bevelled window with seven-segment digits over the DOS screen,"
  "worked from the keyboard like a pocket machine (chain arithmetic, a"
  "repeatable equals key, constant factor, memory, tax rate, ten programmable"
  "formula keys). It runs on a small stand-in for the PC-9801 and MS-DOS of"
  "its own, in a window or headless from key scripts.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY zqcalc)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZQ_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The shared libraries come from dpkg-shlibdeps, but for libpng, which the
# program opens when it writes a picture: the package that holds the one
# built against. Unifont is needed only to build: the glyphs are installed as
# the character generator image.
get_target_property(zq_png_library PNG::PNG IMPORTED_LOCATION)
if(NOT zq_png_library)
  get_target_property(zq_png_library PNG::PNG IMPORTED_LOCATION_RELEASE)
endif()
get_filename_component(zq_png_library "${zq_png_library}" REALPATH)
execute_process(COMMAND dpkg-query -S "${zq_png_library}" OUTPUT_VARIABLE zq_png_package
                ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
string(REGEX REPLACE "[:,].*" "" zq_png_package "${zq_png_package}")
if(NOT zq_png_package)
  set(zq_png_package libpng16-16)
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS ${zq_png_package})
set(CPACK_GENERATOR DEB)
include(CPack)
