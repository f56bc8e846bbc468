# The layers of src/ as libraries. Every source includes project headers as "folder/name.hpp";
# a library offers its headers to what links it through a folder of its own under
# build/layers/TARGET/ that holds links to that folder's headers alone, so an include of a layer
# that is not linked is a missing file to the compiler.

set(MOLTIVAN_LAYER_STAGE ${CMAKE_BINARY_DIR}/layers)

# moltivan_stage(TARGET FOLDER HEADER...): the include folder of TARGET with the named headers of
# src/FOLDER (FOLDER "" is src/ itself), at MOLTIVAN_LAYER_STAGE/TARGET.
function(moltivan_stage target folder)
  set(stage ${MOLTIVAN_LAYER_STAGE}/${target})
  file(REMOVE_RECURSE ${stage})
  file(MAKE_DIRECTORY ${stage}/${folder})
  foreach(header ${ARGN})
    get_filename_component(name ${header} NAME)
    file(CREATE_LINK ${header} ${stage}/${folder}/${name} SYMBOLIC COPY_ON_ERROR)
  endforeach()
endfunction()

# moltivan_layer(TARGET FOLDER [LINKS target...] [EXCLUDE regex] [SOURCES extra...]): a static
# library of src/FOLDER/*.cpp (an interface library when there is none) linked to LINKS, offering
# src/FOLDER/*.hpp. Files added to the folder join it at the next build.
function(moltivan_layer target folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "EXCLUDE" "LINKS;SOURCES")
  set(dir ${CMAKE_SOURCE_DIR}/src/${folder})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${dir}/*.hpp)
  if(arg_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${arg_EXCLUDE}")
  endif()
  moltivan_stage(${target} "${folder}" ${headers})
  if(sources OR arg_SOURCES)
    add_library(${target} STATIC ${sources} ${arg_SOURCES})
    target_include_directories(${target} PUBLIC ${MOLTIVAN_LAYER_STAGE}/${target})
    target_link_libraries(${target} PUBLIC ${arg_LINKS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${MOLTIVAN_LAYER_STAGE}/${target})
    target_link_libraries(${target} INTERFACE ${arg_LINKS})
  endif()
endfunction()

# moltivan_headers(TARGET FOLDER NAME...): an interface library offering only the named headers of
# src/FOLDER to a layer the table lets include those and no more of FOLDER.
function(moltivan_headers target folder)
  set(headers)
  foreach(name ${ARGN})
    list(APPEND headers ${CMAKE_SOURCE_DIR}/src/${folder}/${name})
  endforeach()
  moltivan_stage(${target} "${folder}" ${headers})
  add_library(${target} INTERFACE)
  target_include_directories(${target} INTERFACE ${MOLTIVAN_LAYER_STAGE}/${target})
endfunction()
