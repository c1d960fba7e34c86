# The fuzz targets of fuzz/ are built in one of two ways:
# - the fuzzing build (QUILLFERN_FUZZ=ON): clang's libFuzzer with AddressSanitizer and
#   UndefinedBehaviorSanitizer. Every library is compiled with the fuzzer's coverage hooks
#   (fuzzer-no-link); only the targets link the fuzzer's main. It lives in a build folder of its
#   own (scripts/fuzz.sh uses build-fuzz); the normal GCC build never sees these flags.
# - the replay (QUILLFERN_FUZZ_REPLAY, on by default in an AddressSanitizer build with tests): the
#   same targets linked with a plain main (fuzz/support/ReplayMain.cpp) that runs them over their
#   committed corpus and a fixed set of variations of it. CTest runs each one (label "fuzz"), so an
#   input that once broke a reader keeps failing the tests, without a build of its own.

function(quillfern_enable_fuzzing)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR NOT CMAKE_C_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "QUILLFERN_FUZZ needs clang for C and C++ "
                        "(-DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14)")
  endif()
  if(QUILLFERN_SANITIZE)
    message(FATAL_ERROR "QUILLFERN_FUZZ brings its own sanitizers; leave QUILLFERN_SANITIZE empty")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  # As in the QUILLFERN_SANITIZE builds: the engine's pool hands every request to malloc/free, so
  # that the sanitizers see each block.
  add_compile_definitions(QUILLFERN_SANITIZE)
  add_link_options(-fsanitize=address,undefined)
endfunction()

# quillfern_fuzz_target(<name> LIBS <libs>... [SOURCES <extra sources>...])
# fuzz/<name>.cpp becomes the binary fuzz_<name>; its seeds are fuzz/corpus/<name>/ and its
# dictionary, when it has one, fuzz/dict/<name>.dict.
function(quillfern_fuzz_target name)
  cmake_parse_arguments(ARG "" "" "LIBS;SOURCES" ${ARGN})
  set(target fuzz_${name})
  add_executable(${target} ${name}.cpp ${ARG_SOURCES})
  target_compile_options(${target} PRIVATE ${QUILLFERN_WARNINGS})
  target_link_libraries(${target} PRIVATE quillfern_fuzz_support ${ARG_LIBS})
  add_dependencies(fuzz ${target})
  if(QUILLFERN_FUZZ)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  else()
    target_link_libraries(${target} PRIVATE quillfern_fuzz_replay_main)
    add_test(NAME ${target}
             COMMAND ${target} --variations ${QUILLFERN_FUZZ_VARIATIONS} ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
    set_tests_properties(${target} PROPERTIES
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} LABELS fuzz TIMEOUT 900)
  endif()
endfunction()
