# Install rules: the programs, the demo archive, the launcher, man pages, desktop entry, icons,
# AppStream metadata; and the Debian package made from them by CPack.
include(GNUInstallDirs)

install(TARGETS moltivan moltivan-headless moltivan-dat RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET demo-archive)
  install(FILES ${DEMO_ARCHIVE} DESTINATION ${CMAKE_INSTALL_DATADIR}/moltivan)
endif()

# The launcher finds the archive from its own place, so a prefix given at install time holds too.
file(RELATIVE_PATH MOLTIVAN_BIN_TO_DATA ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR})
# The program names the installed demo archive when the current folder has none.
target_compile_definitions(moltivan PRIVATE MOLTIVAN_BIN_TO_DATA="${MOLTIVAN_BIN_TO_DATA}"
                                            MOLTIVAN_FULL_DATADIR="${CMAKE_INSTALL_FULL_DATADIR}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/moltivan-demo.in ${CMAKE_BINARY_DIR}/packaging/moltivan-demo @ONLY)
install(PROGRAMS ${CMAKE_BINARY_DIR}/packaging/moltivan-demo DESTINATION ${CMAKE_INSTALL_BINDIR})

# Man pages, the changelog and the copyright note as Debian keeps them: compressed where it
# wants them compressed, and without time stamps, so every build gives the same bytes.
find_program(GZIP gzip REQUIRED)
set(PACKAGING_DIR ${CMAKE_BINARY_DIR}/packaging)
set(MAN_PAGES moltivan.6 moltivan-demo.6 moltivan-headless.6 moltivan-dat.1)
set(COMPRESSED)
foreach(page ${MAN_PAGES} changelog)
  if(page STREQUAL "changelog")
    set(source ${CMAKE_CURRENT_LIST_DIR}/changelog)
  else()
    set(source ${CMAKE_CURRENT_LIST_DIR}/man/${page})
  endif()
  add_custom_command(
    OUTPUT ${PACKAGING_DIR}/${page}.gz
    COMMAND ${GZIP} -9nc ${source} > ${PACKAGING_DIR}/${page}.gz
    DEPENDS ${source}
    VERBATIM)
  list(APPEND COMPRESSED ${PACKAGING_DIR}/${page}.gz)
endforeach()
add_custom_target(packaging-files ALL DEPENDS ${COMPRESSED})

foreach(page ${MAN_PAGES})
  string(REGEX REPLACE ".*\\." "" section ${page})
  install(FILES ${PACKAGING_DIR}/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
# The AppStream screenshots: the program's own screens, made by the headless runner from the demo
# archive with the scripts in packaging/screenshots/.
if(TARGET demo-archive)
  set(SCREENSHOTS)
  foreach(shot browser picture viewer)
    set(out ${PACKAGING_DIR}/screenshots/${shot})
    add_custom_command(
      OUTPUT ${out}/${shot}.png
      COMMAND ${CMAKE_COMMAND} -E make_directory ${out}/dir
      COMMAND ${CMAKE_COMMAND} -E copy ${DEMO_ARCHIVE} ${out}/dir/MOLTIVAN.DAT
      COMMAND moltivan-headless --dir ${out}/dir --out ${out} --script ${CMAKE_CURRENT_LIST_DIR}/screenshots/${shot}.script -- q > ${out}/console.txt
      DEPENDS moltivan-headless demo-archive ${CMAKE_CURRENT_LIST_DIR}/screenshots/${shot}.script
      COMMENT "AppStream screenshot ${shot}"
      VERBATIM)
    list(APPEND SCREENSHOTS ${out}/${shot}.png)
  endforeach()
  add_custom_target(appstream-screenshots ALL DEPENDS ${SCREENSHOTS})
  install(FILES ${SCREENSHOTS} DESTINATION ${CMAKE_INSTALL_DATADIR}/moltivan/screenshots)
endif()
install(FILES ${CMAKE_CURRENT_LIST_DIR}/moltivan.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/io.github.moltivan.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
if(TARGET demo-archive)
  foreach(size 16 24 32 48 64 128 256)
    install(FILES ${DEMO_SRC_DIR}/icon-${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME moltivan.png)
  endforeach()
endif()
install(FILES ${CMAKE_CURRENT_LIST_DIR}/moltivan.conf.example ${CMAKE_CURRENT_LIST_DIR}/copyright
              ${PACKAGING_DIR}/changelog.gz ${CMAKE_SOURCE_DIR}/docs/manifest.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# `cpack -G DEB` in the build folder: a Debian package of the install above, its dependencies
# worked out by dpkg-shlibdeps. Debian keeps the programs of its games section in /usr/games: a
# build configured with bin/ (the default) has them moved there in the package, so the package is
# the same whether or not it was configured with -DCMAKE_INSTALL_BINDIR=games.
set(CPACK_PACKAGE_NAME moltivan)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "moltivan developers <moltivan@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "browse a 1990s German parody software catalogue")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A native port of a German DOS entertainment program that parodies
commercial software: a staged hardware check that fails absurdly, a setup
that changes nothing, an animated intro, and a catalogue browser on a
640 x 480, 16-colour screen with pictures, texts, export of texts and PCX
pictures, and a thank-you for the time spent.

The package holds the program, a headless runner for scripts and
screenshots, the archive tool, and a demo archive of its own.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
if(CMAKE_INSTALL_BINDIR STREQUAL "bin")
  set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/games_dir.cmake)
endif()
include(CPack)
