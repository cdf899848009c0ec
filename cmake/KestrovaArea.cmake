# kestrova_area(NAME DIR <folder> LINKS <targets...>)
#
# Makes one static library from every source below <folder>. Sources are found
# by glob (re-checked at build time), so adding a file needs no CMake edit. A
# folder without sources yet becomes an interface library that only forwards
# its links, so that the dependency graph holds from the start.
function(kestrova_area name)
  cmake_parse_arguments(AREA "" "DIR" "LINKS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/${AREA_DIR}/*.cpp
    ${CMAKE_SOURCE_DIR}/${AREA_DIR}/*.h)
  set(compiled ${sources})
  list(FILTER compiled INCLUDE REGEX "\\.cpp$")
  if(compiled)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${AREA_LINKS})
  else()
    add_library(${name} INTERFACE ${sources})
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${AREA_LINKS})
  endif()
endfunction()

# kestrova_tests(NAME DIR <folder> LINKS <targets...> [SESSION])
#
# One GoogleTest executable per tested area, from every source below <folder>;
# each test case is registered with CTest and runs in its own process. SESSION
# marks areas whose tests drive the shared X display and audio server (pointer,
# keyboard, grabs, sound): those never run at the same time as each other.
function(kestrova_tests name)
  cmake_parse_arguments(TESTS "SESSION" "DIR" "LINKS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/${TESTS_DIR}/*.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/${TESTS_DIR}/*.h)
  set(compiled ${sources})
  list(FILTER compiled INCLUDE REGEX "\\.cpp$")
  if(NOT compiled)
    return()
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${TESTS_LINKS} test_support GTest::gtest GTest::gmock)
  set(properties TIMEOUT 300)
  if(TESTS_SESSION)
    list(APPEND properties RESOURCE_LOCK desktop_session)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ${properties})
endfunction()
