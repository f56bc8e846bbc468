# Run by CPack before it packs: Debian keeps the programs of its games section in /usr/games, so a
# build configured with the default bin/ has its programs moved there in the package only.
file(GLOB_RECURSE programs LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/usr/bin/*"
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin/*")
foreach(program ${programs})
  get_filename_component(bin ${program} DIRECTORY)
  get_filename_component(name ${program} NAME)
  get_filename_component(usr ${bin} DIRECTORY)
  file(MAKE_DIRECTORY ${usr}/games)
  file(RENAME ${program} ${usr}/games/${name})
  file(GLOB left "${bin}/*")
  if(NOT left)
    file(REMOVE_RECURSE ${bin})
  endif()
endforeach()
