# Helpers that declare every library and test of the project the same way.

set(ZOV_WARNINGS -Wall -Wextra -Wno-unused-function)
if(ZOV_WERROR)
  list(APPEND ZOV_WARNINGS -Werror)
endif()
# clang asks for braces around every nested aggregate even where designated
# initializers make the structure plain; g++ does not.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  list(APPEND ZOV_WARNINGS -Wno-missing-braces)
endif()
# g++ 12 at -O3 reports -Wrestrict on std::string copies that cannot overlap
# (GCC bug 105329, a false positive of that compiler).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND
   CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12 AND
   CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND ZOV_WARNINGS $<$<CONFIG:Release>:-Wno-restrict>)
endif()

# zov_library(name SRCS a.cc b.cc DEPS other_lib ...)
# A folder with no sources yet gets an interface library, so the dependency
# order can be written before the code is.
function(zov_library name)
  cmake_parse_arguments(ARG "" "" "SRCS;DEPS" ${ARGN})
  if(ARG_SRCS)
    add_library(${name} STATIC ${ARG_SRCS})
    target_compile_options(${name} PRIVATE ${ZOV_WARNINGS})
    target_link_libraries(${name} PUBLIC zov_headers ${ARG_DEPS})
    set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden
                                             VISIBILITY_INLINES_HIDDEN ON)
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE zov_headers ${ARG_DEPS})
  endif()
endfunction()

# zov_test(name SRCS a_test.cc ... DEPS lib ... [COMMAND])
# The sources join the one test program of their folder, <folder>_tests
# (tests/host/data: host_data_tests): linking is most of what a small test
# program costs.  ctest names each test <folder>_tests.<Suite>.<Test>; every
# test still runs in a process of its own.  `name` says which tests a call
# adds; COMMAND marks tests that run the zov command (ZOV_COMMAND) and its
# module (ZOV_MODULE), which are built first.
function(zov_test_flags target)
  # The code under test is optimised in its libraries; the tests' own code
  # runs little, so optimising it in the Release build is build time lost.
  # In the Debug build the tests keep line tables (-g1), which is what a
  # sanitizer report's stack needs, without the full debug information.
  target_compile_options(${target} PRIVATE ${ZOV_WARNINGS}
                         $<$<NOT:$<CONFIG:Debug>>:-O0> $<$<CONFIG:Debug>:-g1>)
  target_compile_definitions(${target} PRIVATE
    ZOV_SOURCE_DIR="${PROJECT_SOURCE_DIR}" ZOV_BINARY_DIR="${PROJECT_BINARY_DIR}")
  target_link_libraries(${target} PUBLIC zov_headers GTest::gtest)
endfunction()

function(zov_test name)
  cmake_parse_arguments(ARG "COMMAND" "" "SRCS;DEPS" ${ARGN})
  # The test files of one folder are compiled together, a few to a unit
  # (a unity build): most of what a small test costs is parsing the same
  # headers, and a unit parses them once for all its files.
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" program "${folder}_tests")
  if(NOT TARGET ${program})
    add_library(${program}_objects OBJECT)
    zov_test_flags(${program}_objects)
    set_target_properties(${program}_objects PROPERTIES
      UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 6)
    add_executable(${program})
    target_link_libraries(${program} PRIVATE ${program}_objects GTest::gtest_main)
    gtest_discover_tests(${program} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${program}."
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} DISCOVERY_TIMEOUT 60)
  endif()
  target_sources(${program}_objects PRIVATE ${ARG_SRCS})
  target_link_libraries(${program}_objects PUBLIC ${ARG_DEPS})
  # A test that runs the zov command end to end: the command and the module
  # are built first, and the test knows where they are.
  if(ARG_COMMAND)
    add_dependencies(${program}_objects zov zovx12)
    target_compile_definitions(${program}_objects PRIVATE
      ZOV_COMMAND="$<TARGET_FILE:zov>" ZOV_MODULE="$<TARGET_FILE:zovx12>")
  endif()
endfunction()

# zov_folder_library(name DEPS lib ...): a library of every .cc file in the
# current folder (several engineers add files to one folder at once).
function(zov_folder_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cc)
  zov_library(${name} SRCS ${srcs} DEPS ${ARG_DEPS})
endfunction()

# zov_bench(name SRCS a_bench.cc DEPS lib ...): a Google Benchmark program.
function(zov_bench name)
  cmake_parse_arguments(ARG "" "" "SRCS;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SRCS})
  target_compile_options(${name} PRIVATE ${ZOV_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(${name} PRIVATE
    ZOV_SOURCE_DIR="${PROJECT_SOURCE_DIR}" ZOV_BINARY_DIR="${PROJECT_BINARY_DIR}")
endfunction()

# zov_fuzz(name SRCS a_fuzz.cc DEPS lib ...): a libFuzzer target (clang only).
function(zov_fuzz name)
  cmake_parse_arguments(ARG "" "" "SRCS;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SRCS})
  target_compile_options(${name} PRIVATE ${ZOV_WARNINGS} -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_compile_definitions(${name} PRIVATE
    ZOV_SOURCE_DIR="${PROJECT_SOURCE_DIR}" ZOV_BINARY_DIR="${PROJECT_BINARY_DIR}")
endfunction()
