# Reliability tests through the built module: the host failing on purpose at every host
# call, and every declaration from many threads at once (its own executable, so that its
# one test starts in a fresh process; scripts/test runs it under ThreadSanitizer).
foreach(name host_faults concurrency)
  horalune_add_test(${name}_tests
    SOURCES ${name}_test.cpp
    LIBS zhost zhost_clock horalune_json_adapter ${CMAKE_DL_LIBS})
  # The pinned clock's time() and clock_gettime() must be what the loaded module calls.
  set_target_properties(${name}_tests PROPERTIES ENABLE_EXPORTS ON)
  add_dependencies(${name}_tests Horalune)
endforeach()

# The ASan test run must have LeakSanitizer on (the asan test preset sets detect_leaks=1):
# this test fails when a deliberate leak goes unreported.
if(HORALUNE_SANITIZE STREQUAL "address")
  add_executable(leak_probe leak_probe.cpp)
  add_test(NAME leak_checker_is_on COMMAND leak_probe)
  set_tests_properties(leak_checker_is_on PROPERTIES
    PASS_REGULAR_EXPRESSION "LeakSanitizer: detected memory leaks")
endif()
