# quvel_unit_test(<name> SOURCES <files...> LIBS <targets...> [ENV <VAR=value...>])
# One GoogleTest executable, registered with CTest under the label "unit" (no display needed).
function(quvel_unit_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS unit TIMEOUT 300
    ENVIRONMENT "QUVEL_WPT_DIR=${QUVEL_WPT_DIR};${ARG_ENV}")
endfunction()

# quvel_tsan_tests(TESTS <ctest names...> TARGETS <executables...> [GTK])
# Marks tests that run threads: in a QUVEL_TSAN build they get the label "tsan" and the
# ThreadSanitizer options, and their executables join the target quvel_tsan_tests. GTK: the tests
# run real windows and webviews, so calls into the runtime's interceptors from the uninstrumented
# system libraries (WebKit, JavaScriptCore, GTK, GLib) are not checked; the project's own accesses
# still are.
if(QUVEL_TSAN AND NOT TARGET quvel_tsan_tests)
  add_custom_target(quvel_tsan_tests)
endif()
function(quvel_tsan_tests)
  if(NOT QUVEL_TSAN)
    return()
  endif()
  cmake_parse_arguments(ARG "GTK" "" "TESTS;TARGETS" ${ARGN})
  set(options "halt_on_error=1 second_deadlock_stack=1 suppressions=${PROJECT_SOURCE_DIR}/tests/tsan.supp")
  if(ARG_GTK)
    string(APPEND options " ignore_noninstrumented_modules=1")
  endif()
  set_property(TEST ${ARG_TESTS} APPEND PROPERTY LABELS tsan)
  set_property(TEST ${ARG_TESTS} APPEND PROPERTY ENVIRONMENT "TSAN_OPTIONS=${options}")
  add_dependencies(quvel_tsan_tests ${ARG_TARGETS})
endfunction()
