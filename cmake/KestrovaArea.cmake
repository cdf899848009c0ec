# The areas of Kestrova and their dependency graph.
#
# Declaring a new area takes one line in the top CMakeLists.txt, below the
# areas it uses:
#
#   kestrova_area(<name> DIR src/<folder> LINKS <areas and imported targets...>)
#
# for example
#
#   kestrova_area(rendering DIR src/rendering LINKS platform_media records project Qt6::Gui)
#
# - <folder> holds the area's sources; every .cpp and .h below it is found by
#   glob (re-checked at build time), so adding a file needs no CMake edit. An
#   area is declared with its first source: no placeholder libraries. Areas do
#   not nest (src/editor/model and src/editor/timeline are two areas; src/editor
#   is none).
# - LINKS names every area whose headers the area's files include, and the
#   imported libraries (Qt6::*, PkgConfig::*) it uses; nothing else.
#
# What holds by construction:
# - An area's headers are reachable only through its own include root,
#   build/include/<name>/<folder> -> src/<folder>, so `#include "records/x.h"`
#   compiles only in a target that links `records` (or links an area whose
#   own headers include records). There is no shared src/ include root.
# - A link becomes PUBLIC (seen by dependants) only when the area's headers
#   include that area; links used by .cpp files alone stay PRIVATE.
# - Configuring fails when a file includes a header of an area that is not in
#   LINKS (also where a transitive link would let it compile), and when LINKS
#   names an area that no file includes.
#
# Tests (tests/CMakeLists.txt) and benchmarks are declared the same way, with
# the areas their files include (and the test support headers they include):
#
#   kestrova_tests(rendering_tests DIR rendering LINKS platform_media rendering [SESSION])
#
# The include scan runs at configure time. The build re-runs it when LINKS
# change, when a file is added or removed, and when an area's header changes
# (so that a link a header starts to include becomes PUBLIC at once); an
# include added to a .cpp file is checked at the next configure, and the
# compiler refuses it before then unless a transitive link lets it through.

set_property(GLOBAL PROPERTY KESTROVA_AREAS "")

# The quoted includes ("a/b.h") of `files`, into `out`.
function(_kestrova_quoted_includes out)
  set(found)
  foreach(file IN LISTS ARGN)
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" path "${line}")
      list(APPEND found "${path}")
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES found)
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# The declared area whose folder holds `include` (a path from src/), or "".
function(_kestrova_owning_area include out)
  set(owner "")
  get_property(areas GLOBAL PROPERTY KESTROVA_AREAS)
  foreach(area IN LISTS areas)
    get_property(folder GLOBAL PROPERTY KESTROVA_AREA_FOLDER_${area})
    string(FIND "${include}" "${folder}/" at)
    if(at EQUAL 0)
      set(owner ${area})
      break()
    endif()
  endforeach()
  set(${out} "${owner}" PARENT_SCOPE)
endfunction()

# Checks the includes of `target`'s `sources` against its `links` (areas and
# imported targets) and sets, in the caller, `<prefix>_PUBLIC` and
# `<prefix>_PRIVATE`: the links its headers include, and the others.
function(_kestrova_check_includes target prefix self sources links)
  set(headers ${sources})
  list(FILTER headers INCLUDE REGEX "\\.h$")
  _kestrova_quoted_includes(all_includes ${sources})
  _kestrova_quoted_includes(header_includes ${headers})

  set(used)
  set(exposed)
  set(undeclared)
  foreach(include IN LISTS all_includes)
    _kestrova_owning_area("${include}" area)
    if(area STREQUAL "" OR area STREQUAL self OR NOT EXISTS ${CMAKE_SOURCE_DIR}/src/${include})
      continue()  # not a header of another area (a test's own header, say)
    endif()
    list(APPEND used ${area})
    if(include IN_LIST header_includes)
      list(APPEND exposed ${area})
    endif()
    if(NOT area IN_LIST links AND NOT area IN_LIST undeclared)
      list(APPEND undeclared ${area})
      message(SEND_ERROR "${target} includes \"${include}\" (and maybe more) of ${area} but does not link it: "
                         "add ${area} to its LINKS")
    endif()
  endforeach()

  get_property(areas GLOBAL PROPERTY KESTROVA_AREAS)
  set(public)
  set(private)
  foreach(link IN LISTS links)
    if(NOT link IN_LIST areas)
      list(APPEND public ${link})  # an imported library: its headers are not ours to police
    elseif(NOT link IN_LIST used)
      message(SEND_ERROR "${target} links ${link} but includes none of its headers: remove it from LINKS")
    elseif(link IN_LIST exposed)
      list(APPEND public ${link})
    else()
      list(APPEND private ${link})
    endif()
  endforeach()
  set(${prefix}_PUBLIC "${public}" PARENT_SCOPE)
  set(${prefix}_PRIVATE "${private}" PARENT_SCOPE)
endfunction()

# kestrova_area(NAME DIR <folder> LINKS <targets...>): see the top of this file.
function(kestrova_area name)
  cmake_parse_arguments(AREA "" "DIR" "LINKS" ${ARGN})
  if(NOT AREA_DIR MATCHES "^src/(.+[^/])$")
    message(FATAL_ERROR "kestrova_area(${name}): DIR must be a folder below src/, not \"${AREA_DIR}\"")
  endif()
  set(folder ${CMAKE_MATCH_1})
  if(NOT IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${AREA_DIR})
    message(FATAL_ERROR "kestrova_area(${name}): ${AREA_DIR} does not exist; declare an area with its first source")
  endif()

  get_property(areas GLOBAL PROPERTY KESTROVA_AREAS)
  foreach(other IN LISTS areas)
    get_property(other_folder GLOBAL PROPERTY KESTROVA_AREA_FOLDER_${other})
    string(FIND "${folder}/" "${other_folder}/" inner)
    string(FIND "${other_folder}/" "${folder}/" outer)
    if(inner EQUAL 0 OR outer EQUAL 0)
      message(FATAL_ERROR "kestrova_area(${name}): src/${folder} and the folder of ${other}, "
                          "src/${other_folder}, nest; areas are sibling folders")
    endif()
  endforeach()
  foreach(link IN LISTS AREA_LINKS)
    if(NOT TARGET ${link})
      message(FATAL_ERROR "kestrova_area(${name}): LINKS names ${link}, which is no target declared above it "
                          "(areas are declared below what they link, each with its first source)")
    endif()
  endforeach()

  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/${AREA_DIR}/*.cpp
    ${CMAKE_SOURCE_DIR}/${AREA_DIR}/*.h)
  set(compiled ${sources})
  list(FILTER compiled INCLUDE REGEX "\\.cpp$")
  if(NOT compiled)
    message(FATAL_ERROR "kestrova_area(${name}): ${AREA_DIR} has no .cpp file; declare an area with its first source")
  endif()

  set_property(GLOBAL APPEND PROPERTY KESTROVA_AREAS ${name})
  set_property(GLOBAL PROPERTY KESTROVA_AREA_FOLDER_${name} ${folder})

  # The area's own include root: a link named after its folder.
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  get_filename_component(link_parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${link_parent})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${AREA_DIR} ${root}/${folder} SYMBOLIC)

  _kestrova_check_includes(${name} AREA ${name} "${sources}" "${AREA_LINKS}")
  set(headers ${sources})
  list(FILTER headers INCLUDE REGEX "\\.h$")
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${headers})
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${root})
  target_link_libraries(${name} PUBLIC ${AREA_PUBLIC} PRIVATE ${AREA_PRIVATE})
endfunction()

# kestrova_program(NAME SOURCES <files...> LINKS <targets...> [INCLUDES <dirs...>])
#
# An executable outside the areas (the application, a test or a benchmark)
# whose sources are checked like an area's: it includes the headers of the
# areas in LINKS, and of no other. INCLUDES adds include roots of its own
# (the tests' folder).
function(kestrova_program name)
  cmake_parse_arguments(PROGRAM "" "" "SOURCES;LINKS;INCLUDES" ${ARGN})
  # The test support headers it includes include areas for it.
  set(scanned ${PROGRAM_SOURCES})
  _kestrova_quoted_includes(includes ${PROGRAM_SOURCES})
  foreach(include IN LISTS includes)
    foreach(dir IN LISTS PROGRAM_INCLUDES)
      if(include MATCHES "^support/" AND EXISTS ${dir}/${include} AND NOT ${dir}/${include} IN_LIST scanned)
        list(APPEND scanned ${dir}/${include})
      endif()
    endforeach()
  endforeach()
  _kestrova_check_includes(${name} PROGRAM "" "${scanned}" "${PROGRAM_LINKS}")
  add_executable(${name} ${PROGRAM_SOURCES})
  target_include_directories(${name} PRIVATE ${PROGRAM_INCLUDES})
  target_link_libraries(${name} PRIVATE ${PROGRAM_LINKS})
endfunction()

# kestrova_tests(NAME DIR <folder> LINKS <targets...> [SESSION])
#
# One GoogleTest executable per tested area, from every source below <folder>
# (relative to tests/); it links the areas its files include, like an area.
# Each test case is registered with CTest and runs in its own process, labelled
# with NAME (ctest -L NAME runs the area's tests). SESSION marks areas whose
# tests drive the shared X display and audio server (pointer, keyboard, grabs,
# sound): those never run at the same time as each other.
function(kestrova_tests name)
  cmake_parse_arguments(TESTS "SESSION" "DIR" "LINKS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/${TESTS_DIR}/*.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/${TESTS_DIR}/*.h)
  set(compiled ${sources})
  list(FILTER compiled INCLUDE REGEX "\\.cpp$")
  if(NOT compiled)
    message(FATAL_ERROR "kestrova_tests(${name}): tests/${TESTS_DIR} has no .cpp file; declare tests with their first test")
  endif()
  kestrova_program(${name} SOURCES ${sources} LINKS ${TESTS_LINKS} INCLUDES ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE test_support GTest::gtest GTest::gmock)
  # Instrumented builds run their tests several times slower.
  set(timeout 300)
  if(KESTROVA_ASAN OR KESTROVA_TSAN)
    set(timeout 900)
  endif()
  set(properties TIMEOUT ${timeout} LABELS ${name})
  if(TESTS_SESSION)
    list(APPEND properties RESOURCE_LOCK desktop_session)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ${properties})
endfunction()
