# kw_test_compile_options(TARGET): the options of the tests' own code (see
# kw_library below).
function(kw_test_compile_options target)
  if(KW_SANITIZE OR KW_TSAN)
    target_compile_options(${target} PRIVATE -O0 $<$<BOOL:${KW_FUZZ}>:-fno-sanitize=fuzzer-no-link>)
  endif()
endfunction()

# kw_precompiled_headers(): the precompiled headers that targets reuse, each
# built once by a target of its own with the reusing targets' options
# (definitions a target adds on the command line do not touch them):
#   kw_test_pch  GoogleTest's header, for every test program (precompiling it
#                per program cost more than a minute of a two-core build);
#   kw_lib_pch   the standard headers most files include, for the libraries
#                of the sanitizer builds (ASan/UBSan with the fuzz targets,
#                and ThreadSanitizer), whose compiles spend much of their time
#                reading headers. A file there compiles even when it forgets
#                one of these headers: tools/check_std_includes.py (run by
#                scripts/test) checks each file's own includes instead, and
#                the release build, without the precompiled header, needs them.
function(kw_precompiled_headers)
  set(_src ${CMAKE_BINARY_DIR}/kw_pch_host.cpp)
  if(NOT EXISTS ${_src})
    file(WRITE ${_src} "// Hosts precompiled headers (cmake/kw.cmake).\n")
  endif()
  if(KW_TESTS)
    add_library(kw_test_pch OBJECT ${_src})
    target_link_libraries(kw_test_pch PRIVATE GTest::gtest)
    kw_test_compile_options(kw_test_pch)
    target_precompile_headers(kw_test_pch PRIVATE <gtest/gtest.h>)
  endif()
  if(KW_SANITIZE OR KW_TSAN)
    add_library(kw_lib_pch OBJECT ${_src})
    target_precompile_headers(kw_lib_pch PRIVATE
      <algorithm> <array> <atomic> <chrono> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
      <functional> <map> <memory> <mutex> <set> <string> <string_view> <utility> <vector>)
  endif()
endfunction()

# _kw_own_options_skip_pch(TARGET): a file compiled with options of its own
# (an instruction set, say) cannot read a header precompiled without them, so
# it keeps its own includes.
function(_kw_own_options_skip_pch target)
  get_target_property(_srcs ${target} SOURCES)
  foreach(_s ${_srcs})
    get_source_file_property(_opts ${_s} COMPILE_OPTIONS)
    get_source_file_property(_flags ${_s} COMPILE_FLAGS)
    if(_opts OR _flags)
      set_source_files_properties(${_s} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
endfunction()

# kw_reuse_lib_pch(TARGET): in the sanitizer builds, TARGET's files read the
# precompiled standard headers of kw_lib_pch (a target built with the
# libraries' options: the libraries, the fuzz targets and their seed writer,
# the demo data maker).
function(kw_reuse_lib_pch target)
  if(KW_SANITIZE OR KW_TSAN)
    target_precompile_headers(${target} REUSE_FROM kw_lib_pch)
    # Runs once the folder has set its files' own options (the name is
    # expanded now: a deferred call expands its arguments when it runs).
    cmake_language(EVAL CODE "cmake_language(DEFER CALL _kw_own_options_skip_pch [[${target}]])")
  endif()
endfunction()

# kw_library(NAME [SUBDIRS DIR...] DEPS ... PRIVATE_DEPS ... TEST_DEPS ...)
#   One static library per folder: every .cpp/.c in the folder and in the
#   SUBDIRS it names, except *_test.cpp. The *_test.cpp files there make one
#   test program, NAME_tests, that links NAME (plus TEST_DEPS) and GoogleTest;
#   each file stays a test of its own for ctest, NAME_<file>, which runs the
#   program on that file's tests alone (testsupport/main/test_main.cpp). One
#   program per library instead of one per file saves most of the links, the
#   costliest step of the sanitizer build. KW_TEST_FILES, when set, names the
#   only test files to build (paths from the root; the ThreadSanitizer build).
function(kw_library name)
  cmake_parse_arguments(KW "" "" "SUBDIRS;DEPS;PRIVATE_DEPS;TEST_DEPS" ${ARGN})
  set(_dirs ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(_d ${KW_SUBDIRS})
    list(APPEND _dirs ${CMAKE_CURRENT_SOURCE_DIR}/${_d})
  endforeach()
  set(_srcs)
  set(_tests)
  foreach(_d ${_dirs})
    file(GLOB _found CONFIGURE_DEPENDS ${_d}/*.cpp ${_d}/*.c)
    list(APPEND _srcs ${_found})
    file(GLOB _found CONFIGURE_DEPENDS ${_d}/*_test.cpp)
    list(APPEND _tests ${_found})
  endforeach()
  list(FILTER _srcs EXCLUDE REGEX "_test\\.cpp$")
  if(KW_TEST_FILES)
    set(_chosen)
    foreach(_t ${_tests})
      file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR} ${_t})
      if(_rel IN_LIST KW_TEST_FILES)
        list(APPEND _chosen ${_t})
      endif()
    endforeach()
    set(_tests ${_chosen})
  endif()
  add_library(${name} STATIC ${_srcs})
  kw_reuse_lib_pch(${name})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${KW_DEPS} PRIVATE ${KW_PRIVATE_DEPS})
  if(KW_TESTS AND _tests)
    set(_exe ${name}_tests)
    add_executable(${_exe} ${_tests})
    target_link_libraries(${_exe} PRIVATE ${name} ${KW_TEST_DEPS} testsupport_main GTest::gtest)
    # The tests' own code does little work: in the sanitizer builds it is
    # compiled without optimisation and without the fuzzers' coverage, which
    # halves its compile time (the libraries under test keep theirs), and
    # GoogleTest's headers are precompiled once for every program (kw_test_pch).
    kw_test_compile_options(${_exe})
    target_precompile_headers(${_exe} REUSE_FROM kw_test_pch)
    set_property(GLOBAL APPEND PROPERTY KW_TEST_PROGRAMS ${_exe})
    foreach(_t ${_tests})
      get_filename_component(_tn ${_t} NAME_WE)
      get_filename_component(_td ${_t} DIRECTORY)
      file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR} ${_t})
      set_source_files_properties(${_t} PROPERTIES COMPILE_DEFINITIONS KW_TEST_DATA_DIR="${_td}/testdata")
      add_test(NAME ${name}_${_tn} COMMAND ${_exe} --kw_source=${_rel})
      set_tests_properties(${name}_${_tn} PROPERTIES
        ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan.supp;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;XDG_DATA_HOME=${CMAKE_BINARY_DIR}/test-userdata;KW_D3D11_BACKEND=headless;LP_NUM_THREADS=2"
        LABELS unit TIMEOUT 300)
    endforeach()
  endif()
endfunction()

# kw_fuzzer(NAME SOURCE DEPS ...)
function(kw_fuzzer name src)
  add_executable(${name} ${src})
  kw_reuse_lib_pch(${name})
  target_link_libraries(${name} PRIVATE ${ARGN})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY KW_FUZZERS ${name})
endfunction()

# kw_benchmark(NAME SOURCE DEPS ...)
function(kw_benchmark name src)
  add_executable(${name} ${src})
  target_link_libraries(${name} PRIVATE ${ARGN} benchmark::benchmark benchmark::benchmark_main)
endfunction()
