# kw_library(NAME DIR DEPS ...)
#   One static library per folder: every .cpp/.c in DIR except *_test.cpp.
#   Every *_test.cpp in DIR becomes its own test executable that links NAME
#   (plus TEST_DEPS) and GoogleTest.
function(kw_library name)
  cmake_parse_arguments(KW "" "" "DEPS;PRIVATE_DEPS;TEST_DEPS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  list(FILTER _srcs EXCLUDE REGEX "_test\\.cpp$")
  add_library(${name} STATIC ${_srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${KW_DEPS} PRIVATE ${KW_PRIVATE_DEPS})
  if(KW_TESTS)
    file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
    foreach(_t ${_tests})
      get_filename_component(_tn ${_t} NAME_WE)
      set(_exe ${name}_${_tn})
      add_executable(${_exe} ${_t})
      target_link_libraries(${_exe} PRIVATE ${name} ${KW_TEST_DEPS} GTest::gtest GTest::gtest_main)
      target_compile_definitions(${_exe} PRIVATE KW_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/testdata")
      add_test(NAME ${_exe} COMMAND ${_exe})
      set_tests_properties(${_exe} PROPERTIES
        ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan.supp;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;XDG_DATA_HOME=${CMAKE_BINARY_DIR}/test-userdata;KW_D3D11_BACKEND=headless;LP_NUM_THREADS=2"
        TIMEOUT 300)
    endforeach()
  endif()
endfunction()

# kw_fuzzer(NAME SOURCE DEPS ...)
function(kw_fuzzer name src)
  add_executable(${name} ${src})
  target_link_libraries(${name} PRIVATE ${ARGN})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY KW_FUZZERS ${name})
endfunction()

# kw_benchmark(NAME SOURCE DEPS ...)
function(kw_benchmark name src)
  add_executable(${name} ${src})
  target_link_libraries(${name} PRIVATE ${ARGN} benchmark::benchmark benchmark::benchmark_main)
endfunction()
