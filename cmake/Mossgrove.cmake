# Standard headers most sources include, compiled once per target into a
# precompiled header (MOSSGROVE_PCH). Off by default: a unity build
# (MOSSGROVE_UNITY) already reads each header once per batch of sources;
# the precompiled headers are for a build without batches.
option(MOSSGROVE_PCH "Precompile the common standard headers of each library and test program" OFF)
set(MOSSGROVE_PCH_HEADERS <algorithm> <atomic> <cmath> <cstdint> <cstdio> <cstdlib> <cstring>
    <functional> <list> <map> <memory> <mutex> <string> <vector>)

# ccache caches nothing that uses a precompiled header ("could not use
# precompiled header") unless told that the header's defines and time
# macros may be left out of its key, and that a header file written just
# before (the .gch) may still be read in direct mode. When the build is
# run through ccache, its launcher is given these settings in the
# environment, on top of any sloppiness ccache is already configured with;
# a build without a launcher (CI by default) is left as it is.
if(MOSSGROVE_PCH)
  foreach(_lang C CXX)
    set(_launcher "${CMAKE_${_lang}_COMPILER_LAUNCHER}")
    list(LENGTH _launcher _words)
    if(_words EQUAL 1 AND _launcher MATCHES "(^|/)ccache$")
      execute_process(COMMAND ${_launcher} -k sloppiness OUTPUT_VARIABLE _sloppy
                      OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      string(REGEX REPLACE "[ ,]+" ";" _sloppy "${_sloppy}")
      list(APPEND _sloppy pch_defines time_macros include_file_mtime include_file_ctime)
      list(REMOVE_DUPLICATES _sloppy)
      list(REMOVE_ITEM _sloppy "")
      string(REPLACE ";" "," _sloppy "${_sloppy}")
      set(CMAKE_${_lang}_COMPILER_LAUNCHER env "CCACHE_SLOPPINESS=${_sloppy}" ${_launcher})
    endif()
  endforeach()
endif()

function(mossgrove_precompile target)
  if(MOSSGROVE_PCH)
    set(_h ${MOSSGROVE_PCH_HEADERS} ${ARGN})
    target_precompile_headers(${target} PRIVATE ${_h})
  endif()
endfunction()

# mossgrove_test_code(target): the tests' own code (test programs, their
# support, the fuzz targets) is built at -O1 with line tables only, in every
# build: what they test, the libraries, keeps the build's own level and debug
# information. Most of a test object's compile is the code its test macros
# expand to, which -O2 with full debug information takes about twice as long over.
function(mossgrove_test_code target)
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-O1 -g1>)
endfunction()

# mossgrove_unity_alone(sources...): the sources that include the X11
# headers are compiled on their own in a unity build: the macros those
# headers define (None, Bool, Status, Always...) would reach every source
# batched after them.
function(mossgrove_unity_alone)
  foreach(_src IN LISTS ARGN)
    file(STRINGS ${_src} _x11 REGEX "^#include <X11/" LIMIT_COUNT 1)
    if(_x11)
      set_source_files_properties(${_src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# mossgrove_subsystem(name): the static library mg_<name> from src/<name>/.
# A folder without sources yet gets an empty one, so every subsystem is an
# archive of the link group.
function(mossgrove_subsystem name)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/src/${name}/*.cpp ${CMAKE_SOURCE_DIR}/src/${name}/*.c)
  list(FILTER _srcs EXCLUDE REGEX ".*/src/main\\.cpp$")
  if(NOT _srcs)
    set(_empty ${CMAKE_BINARY_DIR}/empty/${name}.cpp)
    file(WRITE ${_empty} "// ${name}: no sources yet\n")
    set(_srcs ${_empty})
  endif()
  mossgrove_unity_alone(${_srcs})
  add_library(mg_${name} STATIC ${_srcs})
  target_include_directories(mg_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  list(LENGTH _srcs _count)
  if(_count GREATER 1)
    mossgrove_precompile(mg_${name})
  endif()
endfunction()

# How the tests of a test program are given to CTest: 0, one entry a test
# (each test in a process of its own); N, the program's tests in N processes.
# A sanitizer build starts a test program in about half a second of CPU time
# (its runtime maps and registers the program's globals), which over 1,700
# tests is a good part of its test run; it runs its tests in shards.
if(MOSSGROVE_SANITIZE)
  set(_shards 8)
else()
  set(_shards 0)
endif()
set(MOSSGROVE_TEST_SHARDS ${_shards} CACHE STRING "Processes each test program's tests run in (0: one a test)")

# mossgrove_test_folder(name): one GoogleTest executable per folder of tests/.
function(mossgrove_test_folder name)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/tests/${name}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  mossgrove_unity_alone(${_srcs})
  add_executable(test_${name} ${_srcs} $<TARGET_OBJECTS:mg_testenvironment>)
  target_compile_definitions(test_${name} PRIVATE
    MOSSGROVE_SOURCE_DIR="${CMAKE_SOURCE_DIR}" MOSSGROVE_BINARY_DIR="${CMAKE_BINARY_DIR}")
  target_link_libraries(test_${name} PRIVATE mossgrove_all mg_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(test_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  mossgrove_test_code(test_${name})
  mossgrove_precompile(test_${name} <filesystem> <set> <thread> <gtest/gtest.h>)
  if(MOSSGROVE_TEST_SHARDS GREATER 0)
    # The program's tests in MOSSGROVE_TEST_SHARDS processes (GoogleTest's
    # shards: test i of the program runs in shard i modulo the count), each
    # a CTest entry test_<name>.<i>. A failing shard prints its failed tests
    # by name ("[  FAILED  ] Suite.Name").
    math(EXPR _last "${MOSSGROVE_TEST_SHARDS} - 1")
    foreach(_i RANGE ${_last})
      add_test(NAME test_${name}.${_i} COMMAND test_${name} --gtest_brief=1
               WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
      set_tests_properties(test_${name}.${_i} PROPERTIES
        ENVIRONMENT "GTEST_TOTAL_SHARDS=${MOSSGROVE_TEST_SHARDS};GTEST_SHARD_INDEX=${_i}")
    endforeach()
  else()
    gtest_discover_tests(test_${name}
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
      DISCOVERY_TIMEOUT 60)
  endif()
endfunction()
