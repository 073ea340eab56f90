# The host's JSON module of the stand-in host, and the tests of calls into other modules,
# byte blobs and the bridge to the host's JSON module. Included from host/CMakeLists.txt, so
# that the SDK, the JSON library and the host exist already.

# The stand-in host's JSON module: the "JSON" type and its three functions.
add_library(zhost_json STATIC ${CMAKE_SOURCE_DIR}/host/json_module.cpp)
target_link_libraries(zhost_json PUBLIC zhost horalune_json PRIVATE horalune_warnings)

if(HORALUNE_BUILD_TESTS)
  horalune_add_test(import_tests
    SOURCES ${CMAKE_SOURCE_DIR}/sdk/import_test.cpp ${CMAKE_SOURCE_DIR}/host/json_module_test.cpp
    LIBS zhost_json)
endif()
