# The Windows build (packaging/windows/mingw-w64-x86_64.cmake): Wine runs the build's own tools
# and the tests, and every program gets the manifest and the version resource.

# 64-bit file positions in the C runtime's stat and fseeko; Windows' headers without min and max.
add_compile_definitions(_FILE_OFFSET_BITS=64 WIN32_LEAN_AND_MEAN NOMINMAX)

if(CMAKE_CROSSCOMPILING)
  find_program(WINE64 wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
  find_program(WINE64 wine64 REQUIRED)
  # The build's Wine prefix unless WINEPREFIX says otherwise; .exe programs under the names the
  # tests call on Linux, so that the scenario and shell tests run against this tree unchanged.
  set(MOLTIVAN_WINE_RUN ${CMAKE_BINARY_DIR}/wine-run)
  file(CONFIGURE OUTPUT ${MOLTIVAN_WINE_RUN} CONTENT [[#!/bin/sh
export WINEPREFIX="${WINEPREFIX:-@CMAKE_BINARY_DIR@/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}" WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
exec "@WINE64@" "$@"
]] @ONLY)
  file(CHMOD ${MOLTIVAN_WINE_RUN} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
       GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${MOLTIVAN_WINE_RUN})
endif()

set(MOLTIVAN_WINDOWS_DIR ${CMAKE_CURRENT_LIST_DIR})

# The logo as the programs' icon, from the demo pictures' icons.
set(MOLTIVAN_ICON ${CMAKE_BINARY_DIR}/generated/moltivan.ico)
add_custom_command(
  OUTPUT ${MOLTIVAN_ICON}
  COMMAND bash ${MOLTIVAN_WINDOWS_DIR}/make-icon.sh ${MOLTIVAN_ICON} ${CMAKE_BINARY_DIR}/demo-src/icon-48.png
          ${CMAKE_BINARY_DIR}/demo-src/icon-128.png ${CMAKE_BINARY_DIR}/demo-src/icon-256.png
  DEPENDS ${MOLTIVAN_WINDOWS_DIR}/make-icon.sh ${CMAKE_BINARY_DIR}/demo-src/demo-art.stamp
  COMMENT "The programs' icon")
add_custom_target(windows-icon DEPENDS ${MOLTIVAN_ICON})
# The manifest names the project's version, as the version resource does.
configure_file(${MOLTIVAN_WINDOWS_DIR}/moltivan.manifest.in ${CMAKE_BINARY_DIR}/generated/moltivan.manifest @ONLY)
configure_file(${MOLTIVAN_WINDOWS_DIR}/moltivan.rc.in ${CMAKE_BINARY_DIR}/generated/moltivan.rc @ONLY)
configure_file(${MOLTIVAN_WINDOWS_DIR}/manifest.rc.in ${CMAKE_BINARY_DIR}/generated/manifest.rc @ONLY)

# The manifest (UTF-8 as the code page of the C runtime and the arguments), the version resource
# and the icon, for the programs and the tests alike, and a Linux-named launcher for each.
function(moltivan_windows_program target)
  target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/generated/moltivan.rc)
  add_dependencies(${target} windows-icon)
  if(CMAKE_CROSSCOMPILING)
    get_target_property(binary_dir ${target} BINARY_DIR)
    file(CONFIGURE OUTPUT ${binary_dir}/${target} CONTENT "#!/bin/sh\nexec \"${MOLTIVAN_WINE_RUN}\" \"${binary_dir}/${target}.exe\" \"$@\"\n")
    file(CHMOD ${binary_dir}/${target} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
         GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
endfunction()

# A resource compiled before the icon exists would fail: the tools that draw it have none.
function(moltivan_windows_tool target)
  target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/generated/manifest.rc)
  set_property(SOURCE ${CMAKE_BINARY_DIR}/generated/manifest.rc APPEND PROPERTY OBJECT_DEPENDS
               ${CMAKE_BINARY_DIR}/generated/moltivan.manifest)
endfunction()
