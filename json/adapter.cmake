# The module's Zarnel::IJSON documents over the JSON library (JSONWrapper).
add_library(horalune_json_adapter STATIC
  ${CMAKE_CURRENT_LIST_DIR}/JSONWrapper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/json_wrapper_internal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/json_wrapper_read.cpp
  ${CMAKE_CURRENT_LIST_DIR}/json_wrapper_path.cpp
  ${CMAKE_CURRENT_LIST_DIR}/json_wrapper_write.cpp
  ${CMAKE_CURRENT_LIST_DIR}/json_wrapper_iterate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/json_wrapper_direct.cpp)
target_include_directories(horalune_json_adapter PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(horalune_json_adapter PUBLIC horalune_json zarnel_interface
                      PRIVATE horalune_warnings)

if(HORALUNE_BUILD_TESTS)
  horalune_add_test(json_adapter_tests
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/JSONWrapper_test.cpp
      ${CMAKE_CURRENT_LIST_DIR}/json_wrapper_read_test.cpp
      ${CMAKE_CURRENT_LIST_DIR}/json_wrapper_path_test.cpp
      ${CMAKE_CURRENT_LIST_DIR}/json_wrapper_write_test.cpp
      ${CMAKE_CURRENT_LIST_DIR}/json_wrapper_iterate_test.cpp
      ${CMAKE_CURRENT_LIST_DIR}/json_wrapper_direct_test.cpp
    LIBS horalune_json_adapter horalune_json_bridge zhost Threads::Threads)
endif()
