# Helpers shared by every folder's CMakeLists.txt.

set(QUILLFERN_WARNINGS -Wall -Wextra)

function(quillfern_apply_sanitizers list)
  if(NOT list)
    return()
  endif()
  string(REPLACE "," ";" sanitizers "${list}")
  foreach(s IN LISTS sanitizers)
    if(NOT s MATCHES "^(address|undefined|thread)$")
      message(FATAL_ERROR "QUILLFERN_SANITIZE: unknown sanitizer '${s}'")
    endif()
  endforeach()
  if("address" IN_LIST sanitizers AND "thread" IN_LIST sanitizers)
    message(FATAL_ERROR "QUILLFERN_SANITIZE: address and thread cannot be combined")
  endif()
  string(REPLACE ";" "," joined "${sanitizers}")
  # A sanitizer build checks rather than ships: -O1 keeps the checks quick, and line tables are all
  # a report needs to name files and lines; both make its compiles far cheaper than -O2 -g.
  add_compile_options(-fsanitize=${joined} -fno-omit-frame-pointer -fno-sanitize-recover=undefined -O1 -g1)
  add_link_options(-fsanitize=${joined})
  # The engine's pool hands every request to malloc/free then, so the sanitizers see each block.
  add_compile_definitions(QUILLFERN_SANITIZE)
endfunction()

# With QUILLFERN_UNITY_BUILD every target defined after this call (libraries, tools, tests,
# benchmarks, fuzz targets) compiles its sources eight at a time in one unit, which parses the
# heavy headers (the standard library, OpenCV, wxWidgets, GoogleTest) once for several files.
# A file with compile options or definitions of its own stays a unit of its own (CMake's rule).
macro(quillfern_apply_unity_build enabled)
  set(CMAKE_UNITY_BUILD ${enabled})
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
  if(${enabled} AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC takes the merged files for headers, and warns that classes using types of their
    # anonymous namespaces (a test's fixture, a library's private helper) have internal linkage.
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
  endif()
endmacro()

# Sources below `folder`, without those of sub-folders that hold a CMakeLists.txt of their own
# (those are libraries or test binaries of their own, such as engine/app or protocol/server).
function(quillfern_collect_sources out folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARGN})
  file(GLOB_RECURSE nested LIST_DIRECTORIES false CONFIGURE_DEPENDS ${folder}/*/CMakeLists.txt)
  foreach(list_file IN LISTS nested)
    get_filename_component(sub ${list_file} DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${sub}/")
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# quillfern_library(<target> [DEPS <libs>...])
# One static library per folder: every .cpp/.c below the folder's CMakeLists.txt belongs to it.
# Headers are included from the project root ("engine/core/SharedPtr.h").
function(quillfern_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  quillfern_collect_sources(sources ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${QUILLFERN_WARNINGS}>)
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# quillfern_test_timeout(<out> <seconds>): the time limit of a test run that takes `seconds` at
# most in a normal build. The sanitizers make the tests that drive the robot or the interface
# several times as slow, and more so on a machine they share with their own build; the limit is
# only there to end a hung run.
function(quillfern_test_timeout out seconds)
  if(QUILLFERN_SANITIZE)
    math(EXPR seconds "${seconds} * 3")
  endif()
  set(${out} ${seconds} PARENT_SCOPE)
endfunction()

# A test binary's run whose tests passed while some skipped themselves ends with this code
# (tests/common/SkippedTests.h); CTest reports such a run skipped, not passed, on every test that
# quillfern_reports_skips names.
set(QUILLFERN_SKIPPED_TESTS_EXIT_CODE 77)
function(quillfern_reports_skips)
  set_tests_properties(${ARGN} PROPERTIES SKIP_RETURN_CODE ${QUILLFERN_SKIPPED_TESTS_EXIT_CODE})
endfunction()

# quillfern_test(<library> [LIBS <libs>...] [GUI] [RUN_UNSANITIZED] [SHARDS <n>] [TIMEOUT <seconds>]
#                 [COST <seconds>] [UNSANITIZED <sources>...])
# One GoogleTest binary per library: every .cpp in tests/<folder>/ becomes test_<library>.
# GUI binaries need a display; scripts/test.sh runs CTest under Xvfb.
# UNSANITIZED names the sources (relative to the folder) that hold tests the sanitizers make skip,
# with what they need. With QUILLFERN_SANITIZED_TESTS_ELSEWHERE, a non-GUI binary is built from
# those alone; one without them is left out of `all` and of CTest, since the sanitizer build runs it.
# RUN_UNSANITIZED marks a binary whose tests the sanitizers slow down far beyond their usual cost:
# it is built and run whole where QUILLFERN_SANITIZED_TESTS_ELSEWHERE is set, as a GUI binary is,
# and left out where QUILLFERN_UNSANITIZED_TESTS_ELSEWHERE is.
# SHARDS splits a long binary's tests into n CTest runs of the same binary (GoogleTest's own
# sharding), so that a slow sanitizer build stays within each run's time limit and CTest can
# spread the work over the cores. TIMEOUT (900 s unless given, three times that under a
# sanitizer) bounds each run. COST, a run's rough time in the build that runs it, makes CTest
# start the long runs first rather than last, when nothing is left to run beside them.
function(quillfern_test library)
  cmake_parse_arguments(ARG "GUI;CUSTOM_MAIN;RUN_UNSANITIZED" "SHARDS;TIMEOUT;COST" "LIBS;UNSANITIZED" ${ARGN})
  set(run_elsewhere OFF)
  if(ARG_GUI OR ARG_RUN_UNSANITIZED)
    set(sanitizers_run_it OFF)
  else()
    set(sanitizers_run_it ON)
  endif()
  if(QUILLFERN_SANITIZED_TESTS_ELSEWHERE AND sanitizers_run_it AND ARG_UNSANITIZED)
    list(TRANSFORM ARG_UNSANITIZED PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE sources)
  else()
    quillfern_collect_sources(sources ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if((QUILLFERN_SANITIZED_TESTS_ELSEWHERE AND sanitizers_run_it)
       OR (QUILLFERN_UNSANITIZED_TESTS_ELSEWHERE AND ARG_RUN_UNSANITIZED))
      set(run_elsewhere ON)
    endif()
  endif()
  set(target test_${library})
  add_executable(${target} ${sources})
  # Still defined, so that the folder can add to it and it can be built on demand.
  set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ${run_elsewhere})
  target_compile_options(${target} PRIVATE ${QUILLFERN_WARNINGS})
  if(ARG_CUSTOM_MAIN)
    target_link_libraries(${target} PRIVATE ${library} ${ARG_LIBS} quillfern_test_exit GTest::gmock)
  else()
    target_link_libraries(${target} PRIVATE ${library} ${ARG_LIBS} quillfern_test_main GTest::gmock)
  endif()
  set(environment "QUILLFERN_SOURCE_DIR=${CMAKE_SOURCE_DIR};QUILLFERN_BUILD_DIR=${CMAKE_BINARY_DIR}")
  if(run_elsewhere)
    return()
  endif()
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 900)
  endif()
  quillfern_test_timeout(ARG_TIMEOUT ${ARG_TIMEOUT})
  math(EXPR last_shard "${ARG_SHARDS} - 1")
  foreach(shard RANGE ${last_shard})
    if(ARG_SHARDS EQUAL 1)
      set(name ${target})
      set(shard_environment "${environment}")
      set(directory ${CMAKE_CURRENT_BINARY_DIR})
    else()
      # Tests write screenshots and histories into their working folder: one folder per shard.
      set(name ${target}_${shard})
      set(shard_environment "${environment};GTEST_SHARD_INDEX=${shard};GTEST_TOTAL_SHARDS=${ARG_SHARDS}")
      set(directory ${CMAKE_CURRENT_BINARY_DIR}/shard_${shard})
      file(MAKE_DIRECTORY ${directory})
    endif()
    add_test(NAME ${name} COMMAND ${target} --gtest_color=no)
    set_tests_properties(${name} PROPERTIES
        WORKING_DIRECTORY ${directory}
        ENVIRONMENT "${shard_environment}"
        TIMEOUT ${ARG_TIMEOUT})
    quillfern_reports_skips(${name})
    if(ARG_COST)
      set_tests_properties(${name} PROPERTIES COST ${ARG_COST})
    endif()
    if(ARG_GUI)
      set_property(TEST ${name} APPEND PROPERTY LABELS gui)
    endif()
  endforeach()
endfunction()

# quillfern_bench(<library> [LIBS <libs>...])
# One Google Benchmark binary per library: every .cpp in bench/<folder>/ becomes bench_<library>.
# Benchmarks print ratios against a peer measured in the same run; CTest never runs them.
function(quillfern_bench library)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  if(NOT benchmark_FOUND)
    return()
  endif()
  quillfern_collect_sources(sources ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(target bench_${library})
  add_executable(${target} ${sources})
  target_compile_options(${target} PRIVATE ${QUILLFERN_WARNINGS})
  target_link_libraries(${target} PRIVATE ${library} ${ARG_LIBS} quillfern_bench_main)
endfunction()

# Every target the tree defines.
function(quillfern_all_targets out)
  set(folders ${CMAKE_SOURCE_DIR})
  set(targets)
  while(folders)
    list(POP_FRONT folders folder)
    get_property(defined DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND targets ${defined})
    list(APPEND folders ${subfolders})
  endwhile()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The targets `target` links, directly or through others.
function(quillfern_linked_targets target out)
  get_target_property(pending ${target} LINK_LIBRARIES)
  set(found)
  while(pending)
    list(POP_FRONT pending item)
    if(item MATCHES "^\\$<LINK_ONLY:(.+)>$")
      set(item ${CMAKE_MATCH_1})
    endif()
    if(NOT TARGET ${item} OR item IN_LIST found)
      continue()
    endif()
    list(APPEND found ${item})
    get_target_property(next ${item} INTERFACE_LINK_LIBRARIES)
    if(next)
      list(APPEND pending ${next})
    endif()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# In a build without the GUI (QUILLFERN_GUI=OFF), what links wxWidgets is left out of `all`; it is
# still built when something else needs it.
function(quillfern_leave_out_gui)
  if(QUILLFERN_GUI)
    return()
  endif()
  quillfern_all_targets(targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    quillfern_linked_targets(${target} linked)
    if(quillfern_wx IN_LIST linked)
      set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
    endif()
  endforeach()
endfunction()

# A library that no program or test built as part of `all` links is left out of `all` too: a
# sanitizer build that leaves the GUI and the states' tests to the normal build has no use for the
# states. It is still built when something else needs it.
function(quillfern_leave_out_unlinked_libraries)
  quillfern_all_targets(targets)
  set(needed)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(excluded ${target} EXCLUDE_FROM_ALL)
    if(type STREQUAL "EXECUTABLE" AND NOT excluded)
      quillfern_linked_targets(${target} linked)
      list(APPEND needed ${linked})
    endif()
  endforeach()
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "STATIC_LIBRARY" AND NOT target IN_LIST needed)
      set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
    endif()
  endforeach()
endfunction()
