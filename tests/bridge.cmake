# Byte blobs, documents as MessagePack in blobs, the bridge to the host's JSON module, the
# stand-in host's JSON module, and their tests. Included from host/CMakeLists.txt, so that the
# SDK, the JSON library, the document adapter and the host exist already.

# Zarnel::Data, JSONWrapper::ToMsgPack / FromMsgPack and the bridge (JSONWrapper::ToJSONObj,
# FromJSONObj, JSONObjToZJson, ShowEffectivityWarning and the three imports). Code that
# calls them links this library beside horalune_json_adapter.
add_library(horalune_json_bridge STATIC
  ${CMAKE_SOURCE_DIR}/json/Data.cpp
  ${CMAKE_SOURCE_DIR}/json/json_wrapper_msgpack.cpp
  ${CMAKE_SOURCE_DIR}/json/json_bridge.cpp)
target_link_libraries(horalune_json_bridge PUBLIC horalune_json_adapter
                      PRIVATE horalune_warnings)

# The stand-in host's JSON module: the "JSON" type and its three functions.
add_library(zhost_json STATIC ${CMAKE_SOURCE_DIR}/host/json_module.cpp)
target_link_libraries(zhost_json PUBLIC zhost horalune_json PRIVATE horalune_warnings)

if(HORALUNE_BUILD_TESTS)
  horalune_add_test(import_tests
    SOURCES ${CMAKE_SOURCE_DIR}/sdk/import_test.cpp ${CMAKE_SOURCE_DIR}/host/json_module_test.cpp
    LIBS zhost_json)
  horalune_add_test(json_bridge_tests
    SOURCES ${CMAKE_SOURCE_DIR}/json/data_test.cpp ${CMAKE_SOURCE_DIR}/json/json_bridge_test.cpp
            ${CMAKE_SOURCE_DIR}/json/json_wrapper_nesting_test.cpp
    LIBS horalune_json_bridge zhost_json Threads::Threads)
  # The once-per-process warning needs a process in which nothing has used it up.
  horalune_add_test(json_bridge_warning_tests
    SOURCES ${CMAKE_SOURCE_DIR}/json/json_bridge_warning_test.cpp
    LIBS horalune_json_bridge zhost_json)
endif()
