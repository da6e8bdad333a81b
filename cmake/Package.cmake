# Installs the desktop game like any desktop application (cmake --install) and packs it as a Debian
# package (cpack -G DEB in the build folder, or the build target `package`): the program in games/, its
# resources in share/games/doodle-derby/, a desktop entry, AppStream metadata, icons, a manual page,
# and the licence and changelog in share/doc/doodle-derby/.
include(${CMAKE_SOURCE_DIR}/cmake/Icons.cmake)

# The application's id names its desktop entry, metadata and icon. The addresses come from DD_SITE_URL
# and go into the metadata and the package's home page; the screenshots are the README's
# docs/screenshot-*.png as published there.
set(DD_APP_ID org.doodlederby.DoodleDerby)
set(DD_HOMEPAGE_URL "${DD_SITE_URL_TRIMMED}")
set(DD_SCREENSHOTS_URL "${DD_SITE_URL_TRIMMED}/docs")
set(DD_PACKAGE_MAINTAINER "Doodle Derby maintainers <maintainers@doodlederby.example>"
    CACHE STRING "Maintainer field of the Debian package")

set(DD_DATA_OUT ${CMAKE_BINARY_DIR}/data)
configure_file(${CMAKE_SOURCE_DIR}/data/doodle-derby.desktop.in ${DD_DATA_OUT}/${DD_APP_ID}.desktop @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/data/doodle-derby.metainfo.xml.in ${DD_DATA_OUT}/${DD_APP_ID}.metainfo.xml @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/data/doodle-derby.6.in ${DD_DATA_OUT}/doodle-derby.6 @ONLY)


# The machine-readable copyright file carries the permission text of LICENSE as its licence paragraph:
# each line indented by one space, an empty line as " .".
file(READ ${CMAKE_SOURCE_DIR}/LICENSE DD_LICENSE_TEXT)
string(FIND "${DD_LICENSE_TEXT}" "Permission is hereby granted" DD_LICENSE_START)
string(SUBSTRING "${DD_LICENSE_TEXT}" ${DD_LICENSE_START} -1 DD_LICENSE_BODY)
string(STRIP "${DD_LICENSE_BODY}" DD_LICENSE_BODY)
string(REPLACE "\n\n" "\n.\n" DD_LICENSE_BODY "${DD_LICENSE_BODY}")
string(REPLACE "\n" "\n " DD_LICENSE_BODY " ${DD_LICENSE_BODY}")
configure_file(${CMAKE_SOURCE_DIR}/data/copyright.in ${DD_DATA_OUT}/copyright @ONLY)

# Debian keeps manual pages and changelogs compressed; -n leaves the name and time out, so the files
# are reproducible.
add_custom_command(OUTPUT ${DD_DATA_OUT}/doodle-derby.6.gz
  COMMAND gzip -9 -n -k -f ${DD_DATA_OUT}/doodle-derby.6
  DEPENDS ${DD_DATA_OUT}/doodle-derby.6
  COMMENT "Compressing the manual page"
  VERBATIM)
add_custom_command(OUTPUT ${DD_DATA_OUT}/changelog.gz
  COMMAND gzip -9 -n -c ${CMAKE_SOURCE_DIR}/data/changelog > ${DD_DATA_OUT}/changelog.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/data/changelog
  COMMENT "Compressing the changelog"
  VERBATIM)

set(DD_ICON_SIZES 64 128 256)
set(DD_ICON_PNGS)
foreach(size ${DD_ICON_SIZES})
  set(png ${DD_DATA_OUT}/icons/${size}x${size}/apps/${DD_APP_ID}.png)
  dd_icon_png(${png} ${size})
  list(APPEND DD_ICON_PNGS ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(desktop-data ALL DEPENDS ${DD_ICON_PNGS} ${DD_DATA_OUT}/doodle-derby.6.gz ${DD_DATA_OUT}/changelog.gz)

install(TARGETS doodle-derby RUNTIME DESTINATION ${DD_INSTALL_GAMESDIR})
install(DIRECTORY ${DD_ASSETS_DIR}/Resources DESTINATION ${DD_INSTALL_GAMEDATADIR})
install(FILES ${DD_DATA_OUT}/${DD_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${DD_DATA_OUT}/${DD_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${DD_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${DD_APP_ID}.svg)
install(FILES ${DD_DATA_OUT}/doodle-derby.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${DD_DATA_OUT}/copyright ${DD_DATA_OUT}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/doodle-derby)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME doodle-derby)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Doodle Derby maintainers")
set(CPACK_PACKAGE_CONTACT "${DD_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "portrait guessing race against two bots")
set(CPACK_PACKAGE_DESCRIPTION "A doodle draws itself on a card and four answer buttons carry words: race
two bots to the right one. A right answer is worth 4 points in the first
quarter of the drawing, then 3, 2 and 1; after each drawing the racers'
cards move along a race board by their points, and the first card to the
finish wins the race. A won race raises your level.

Plays in a window with the mouse, a touch screen or the keyboard; saves
the level, name and settings in the XDG data folder.")
set(CPACK_STRIP_FILES ON)
# Installs under /usr (the DEB default), named doodle-derby_<version>_<arch>.deb.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${DD_HOMEPAGE_URL}")
# The libraries' packages come from dpkg-shlibdeps; the font is the one the painter asks for.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-color-emoji")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# `package_source` packs the sources without build output or checkouts of npm modules.
set(CPACK_SOURCE_GENERATOR TXZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git" "/build/" "/build-" "/node_modules/")
include(CPack)

# Builds the package into a temporary folder, unpacks it and checks what it installs, the desktop
# entry, the metadata, the manual page, the versions, and that the unpacked game finds its resources.
if(DD_BUILD_TESTS AND NOT DD_SANITIZE)
  add_test(NAME Package.DebianPackageInstallsAPlayableGame
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/package/check.sh ${CMAKE_BINARY_DIR} ${DD_APP_ID}
                   ${PROJECT_VERSION} ${DD_RELEASE_DATE})
  set_tests_properties(Package.DebianPackageInstallsAPlayableGame PROPERTIES TIMEOUT 120)
endif()
