# Layers that the compiler enforces. Each folder under src/ is one layer: one
# library, compiled with an include root of its own that holds symbolic links
# to just the folders it may use. An include across a forbidden edge then
# fails to compile ("No such file or directory"), before anything links.
#
#   velkaro_layer(NAME shell USES analysis info state)
#   velkaro_program(NAME velkaro SOURCES main.cpp USES platform shell)
#
# A layer may use the layers it names and, since their headers include
# theirs, whatever those may use. A layer can name only layers declared
# before it, so the layers form no cycle. src/layers.cmake declares them
# all, and both the main build and the fuzz build read it.
#
# Set before the layers are declared:
#   VELKARO_INSTRUMENTATION  compile and link options for every target
#                            (the sanitizers, or libFuzzer's coverage)

set(VELKARO_SOURCE_ROOT ${CMAKE_CURRENT_LIST_DIR}/../src)
cmake_path(NORMAL_PATH VELKARO_SOURCE_ROOT)

# The arithmetic must round exactly as written: never let the compiler
# reassociate or contract floating-point expressions.
set(VELKARO_WARNINGS -Wall -Wextra -Wpedantic)
set(VELKARO_FLOAT_RULES -ffp-contract=off -fno-fast-math)

# The folders a layer or a program may include from: its own and, for each
# layer it uses, that layer's.
function(_velkaro_reach out_var own)
  set(folders ${own})
  foreach(used IN LISTS ARGN)
    get_property(declared GLOBAL PROPERTY VELKARO_LAYER_REACH_${used} SET)
    if(NOT declared)
      message(FATAL_ERROR "velkaro: \"${used}\" is used before it is declared as a layer; declare the layers from the bottom up")
    endif()
    get_property(reach GLOBAL PROPERTY VELKARO_LAYER_REACH_${used})
    list(APPEND folders ${reach})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set(${out_var} ${folders} PARENT_SCOPE)
endfunction()

# An include root in the build tree, holding one link per folder. Made afresh
# at every configure, so a dropped edge drops its link.
function(_velkaro_include_root out_var where)
  set(root ${CMAKE_BINARY_DIR}/include-roots/${where})
  file(REMOVE_RECURSE ${root}) # removes the links, never what they point to
  file(MAKE_DIRECTORY ${root})
  foreach(folder IN LISTS ARGN)
    file(CREATE_LINK ${VELKARO_SOURCE_ROOT}/${folder} ${root}/${folder} SYMBOLIC)
  endforeach()
  set(${out_var} ${root} PARENT_SCOPE)
endfunction()

function(_velkaro_compile target root)
  target_include_directories(${target} PRIVATE ${root})
  target_compile_options(${target} PUBLIC ${VELKARO_WARNINGS} ${VELKARO_FLOAT_RULES}
    PRIVATE ${VELKARO_INSTRUMENTATION})
endfunction()

function(velkaro_layer)
  cmake_parse_arguments(PARSE_ARGV 0 layer "" "NAME" "USES;LIBRARIES")
  if(NOT IS_DIRECTORY ${VELKARO_SOURCE_ROOT}/${layer_NAME})
    message(FATAL_ERROR "velkaro: the layer ${layer_NAME} has no folder src/${layer_NAME}")
  endif()
  _velkaro_reach(reach ${layer_NAME} ${layer_USES})
  set_property(GLOBAL PROPERTY VELKARO_LAYER_REACH_${layer_NAME} ${reach})
  set_property(GLOBAL APPEND PROPERTY VELKARO_LAYERS ${layer_NAME})
  _velkaro_include_root(root layers/${layer_NAME} ${reach})

  set(target velkaro_${layer_NAME})
  file(GLOB sources CONFIGURE_DEPENDS ${VELKARO_SOURCE_ROOT}/${layer_NAME}/*.cpp)
  if(sources)
    add_library(${target} STATIC ${sources})
    _velkaro_compile(${target} ${root})
    set(scope PUBLIC)
  else()
    # Headers only: nothing to compile, but those who use it link its uses.
    add_library(${target} INTERFACE)
    set(scope INTERFACE)
  endif()
  foreach(used IN LISTS layer_USES)
    target_link_libraries(${target} ${scope} velkaro_${used})
  endforeach()
  target_link_libraries(${target} ${scope} ${layer_LIBRARIES})
endfunction()

function(velkaro_program)
  cmake_parse_arguments(PARSE_ARGV 0 program "" "NAME" "SOURCES;USES")
  _velkaro_reach(reach "" ${program_USES})
  _velkaro_include_root(root programs/${program_NAME} ${reach})
  list(TRANSFORM program_SOURCES PREPEND ${VELKARO_SOURCE_ROOT}/)
  add_executable(${program_NAME} ${program_SOURCES})
  _velkaro_compile(${program_NAME} ${root})
  target_link_options(${program_NAME} PRIVATE ${VELKARO_INSTRUMENTATION})
  foreach(used IN LISTS program_USES)
    target_link_libraries(${program_NAME} PRIVATE velkaro_${used})
  endforeach()
endfunction()

# Every folder under src/ is a layer, so no folder escapes the rules.
function(velkaro_require_every_folder_a_layer)
  get_property(layers GLOBAL PROPERTY VELKARO_LAYERS)
  file(GLOB entries LIST_DIRECTORIES true RELATIVE ${VELKARO_SOURCE_ROOT} ${VELKARO_SOURCE_ROOT}/*)
  foreach(entry IN LISTS entries)
    if(IS_DIRECTORY ${VELKARO_SOURCE_ROOT}/${entry} AND NOT entry IN_LIST layers)
      message(FATAL_ERROR "velkaro: src/${entry} is not a layer; declare it in src/layers.cmake")
    endif()
  endforeach()
endfunction()
