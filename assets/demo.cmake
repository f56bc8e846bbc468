# The demo archive: demo-art draws the pictures and the font into demo-src, and moltivan-dat builds
# MOLTIVAN.DAT from the manifest, the texts and those generated files.
set(DEMO_SRC_DIR ${CMAKE_BINARY_DIR}/demo-src)
set(DEMO_DIR ${CMAKE_BINARY_DIR}/demo)
set(DEMO_ARCHIVE ${DEMO_DIR}/MOLTIVAN.DAT)

file(GLOB DEMO_ART_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/demo_art/*.cpp)
add_executable(demo-art ${DEMO_ART_SOURCES})
target_link_libraries(demo-art PRIVATE moltivan_platform)

add_custom_command(
  OUTPUT ${DEMO_SRC_DIR}/demo-art.stamp
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DEMO_SRC_DIR}
  COMMAND demo-art ${UNIFONT_HEX} ${DEMO_SRC_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${DEMO_SRC_DIR}/demo-art.stamp
  DEPENDS demo-art ${UNIFONT_HEX}
  COMMENT "Drawing the demo pictures and font")

file(GLOB_RECURSE DEMO_ASSETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*.json
     ${CMAKE_SOURCE_DIR}/assets/*.txt ${CMAKE_SOURCE_DIR}/assets/*.png)
add_custom_command(
  OUTPUT ${DEMO_ARCHIVE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DEMO_DIR}
  COMMAND moltivan-dat build ${CMAKE_SOURCE_DIR}/assets/manifest.json -o ${DEMO_ARCHIVE} -I ${DEMO_SRC_DIR}
  DEPENDS moltivan-dat ${DEMO_SRC_DIR}/demo-art.stamp ${DEMO_ASSETS}
  COMMENT "Building the demo archive")
add_custom_target(demo-archive ALL DEPENDS ${DEMO_ARCHIVE})

add_test(NAME demo.catalogue
  COMMAND bash ${CMAKE_SOURCE_DIR}/assets/check_catalogue.sh $<TARGET_FILE_DIR:moltivan-dat>/moltivan-dat ${DEMO_ARCHIVE})
