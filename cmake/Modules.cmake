# rs_module(NAME [DEPS ...]): a static library from every .cpp in the calling folder.
# An empty folder gives an interface library, so modules can be filled in one at a time.
function(rs_module name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    rs_fast_build(${name} LIBRARY)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# rs_test(NAME DIR DEPS ...): one GoogleTest executable from every *_test.cpp in DIR.
function(rs_test name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  rs_fast_build(${name} TEST)
  include(GoogleTest)
  # Cases are named by their name generators; the printed values would repeat them, or print a
  # record as raw bytes with heap addresses that change from build to build.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
endfunction()

# The headers nearly every file of a kind includes. Libraries share one precompiled copy, made
# with the first library; tests share another with GoogleTest. Only GCC shares one across
# targets whose definitions differ (clang refuses it), so other compilers go without.
set(RS_PCH_LIBRARY
  <algorithm> <cmath> <cstdint> <filesystem> <functional> <map> <memory> <optional> <string>
  <string_view> <unordered_map> <utility> <vector> <nlohmann/json.hpp> <glm/glm.hpp>
  <glm/gtc/quaternion.hpp>)
set(RS_PCH_TEST ${RS_PCH_LIBRARY} <gtest/gtest.h> <gmock/gmock.h>)

# rs_fast_build(TARGET LIBRARY|TEST): the unity batches and the shared precompiled headers.
function(rs_fast_build target kind)
  if(RS_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${RS_UNITY_BATCH})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      # GCC takes a batched source for a header and warns of its file-local fixtures as it would
      # of a header's; in a source they are what they should be.
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
  if(NOT RS_PCH OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  get_property(owner GLOBAL PROPERTY RS_PCH_OWNER_${kind})
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    target_precompile_headers(${target} PRIVATE ${RS_PCH_${kind}})
    set_property(GLOBAL PROPERTY RS_PCH_OWNER_${kind} ${target})
  endif()
endfunction()
