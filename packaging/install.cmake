# Install rules: the programs, the demo archive, the launcher, man pages, desktop entry, icons,
# AppStream metadata; and the Debian package made from them by CPack.
include(GNUInstallDirs)

install(TARGETS moltivan moltivan-headless moltivan-dat RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET demo-archive)
  install(FILES ${DEMO_ARCHIVE} DESTINATION ${CMAKE_INSTALL_DATADIR}/moltivan)
endif()

# The launcher finds the archive from its own place, so a prefix given at install time holds too.
file(RELATIVE_PATH MOLTIVAN_BIN_TO_DATA ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR})
configure_file(${CMAKE_CURRENT_LIST_DIR}/moltivan-demo.in ${CMAKE_BINARY_DIR}/packaging/moltivan-demo @ONLY)
install(PROGRAMS ${CMAKE_BINARY_DIR}/packaging/moltivan-demo DESTINATION ${CMAKE_INSTALL_BINDIR})
