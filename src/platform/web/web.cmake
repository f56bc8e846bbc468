# The web page, built with `emcmake cmake`: the core and the web host compiled to WebAssembly, with
# ASYNCIFY so that the program's waits yield to the browser. The console font source and the demo
# archive come from a native build (scripts/web.sh makes one), since their generators run natively.
set(MOLTIVAN_NATIVE_BUILD "${CMAKE_SOURCE_DIR}/build" CACHE PATH "A native build with the console font and demo archive")
set(MOLTIVAN_CONSOLE_FONT_SOURCE "${MOLTIVAN_NATIVE_BUILD}/generated/console_font.cpp" CACHE FILEPATH "")
set(MOLTIVAN_DEMO_ARCHIVE "${MOLTIVAN_NATIVE_BUILD}/demo/MOLTIVAN.DAT" CACHE FILEPATH "")
set(MOLTIVAN_WEB_ICON "${MOLTIVAN_NATIVE_BUILD}/demo-src/icon-48.png" CACHE FILEPATH "The page's favicon")
foreach(input ${MOLTIVAN_CONSOLE_FONT_SOURCE} ${MOLTIVAN_DEMO_ARCHIVE} ${MOLTIVAN_WEB_ICON})
  if(NOT EXISTS ${input})
    message(FATAL_ERROR "${input} is missing: build the native targets demo-archive first")
  endif()
endforeach()

# Emscripten's JavaScript optimizer needs Debian's acorn, which a node not from Debian finds only here.
if(EXISTS /usr/share/nodejs/acorn)
  set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
endif()

# ProgramEnd unwinds through the program's waits, so exceptions are caught.
add_compile_options(-sDISABLE_EXCEPTION_CATCHING=0)
add_link_options(-sDISABLE_EXCEPTION_CATCHING=0)

add_subdirectory(${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/src)

set(WEB_SITE_DIR ${CMAKE_BINARY_DIR}/site)
add_executable(web ${CMAKE_SOURCE_DIR}/apps/moltivan_web.cpp)
target_link_libraries(web PRIVATE moltivan_run moltivan_host_web)
set_target_properties(web PROPERTIES OUTPUT_NAME moltivan SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${WEB_SITE_DIR})
target_link_options(web PRIVATE -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 -sEXPORTED_RUNTIME_METHODS=FS,addRunDependency,removeRunDependency)
add_custom_command(OUTPUT ${WEB_SITE_DIR}/index.html ${WEB_SITE_DIR}/MOLTIVAN.DAT ${WEB_SITE_DIR}/favicon.png
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/src/platform/web/index.html ${WEB_SITE_DIR}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy ${MOLTIVAN_DEMO_ARCHIVE} ${WEB_SITE_DIR}/MOLTIVAN.DAT
  COMMAND ${CMAKE_COMMAND} -E copy ${MOLTIVAN_WEB_ICON} ${WEB_SITE_DIR}/favicon.png
  DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/web/index.html ${MOLTIVAN_DEMO_ARCHIVE} ${MOLTIVAN_WEB_ICON})
add_custom_target(web-files DEPENDS ${WEB_SITE_DIR}/index.html ${WEB_SITE_DIR}/MOLTIVAN.DAT ${WEB_SITE_DIR}/favicon.png)
add_dependencies(web web-files)

# For the figures only: moltivan-headless compiled to WebAssembly for Node, once with ASYNCIFY and
# once without, to weigh what ASYNCIFY costs in size and speed. Its snapshots are not written.
foreach(variant asyncify plain)
  add_executable(web-headless-${variant} EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/apps/moltivan_headless.cpp
    ${CMAKE_SOURCE_DIR}/benchmarks/web_no_png.cpp)
  target_link_libraries(web-headless-${variant} PRIVATE moltivan_run moltivan_host_headless)
  target_link_options(web-headless-${variant} PRIVATE -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1 -sFORCE_FILESYSTEM=1
    -sWASM_ASYNC_COMPILATION=0 -sEXIT_RUNTIME=1 --pre-js ${CMAKE_SOURCE_DIR}/benchmarks/web_headless_pre.js)
  set_target_properties(web-headless-${variant} PROPERTIES LINK_DEPENDS ${CMAKE_SOURCE_DIR}/benchmarks/web_headless_pre.js)
endforeach()
target_link_options(web-headless-asyncify PRIVATE -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536)
