# quarn_module(): declares one module library with its test program and optional benchmark.
#
#   quarn_module(engine_core DEPS engine_math engine_system PRIVATE_DEPS PkgConfig::FOO)
#
# Sources are every .cpp under the module folder; tests are tests/<folder>/*.cpp and
# benchmarks bench/<folder>/*.cpp. Both are optional. The include root is the repository
# root, so code includes "engine/core/GameObject.h".
function(quarn_module target)
  cmake_parse_arguments(QM "" "" "DEPS;PRIVATE_DEPS;TEST_DEPS" ${ARGN})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${QM_DEPS} Threads::Threads PRIVATE ${QM_PRIVATE_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${QM_DEPS} Threads::Threads)
  endif()

  file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(tests)
    add_executable(test_${target} ${tests})
    target_link_libraries(test_${target} PRIVATE ${target} ${QM_TEST_DEPS} quarn_testing GTest::gtest GTest::gmock GTest::gtest_main)
    # Fixture files are found from the source tree (__FILE__ may be relative under ccache).
    # Pictures the tests draw all go to one folder of the build, build/pictures/<kind>/.
    target_compile_definitions(test_${target} PRIVATE QUARN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      QUARN_PICTURES_DIR="${PROJECT_BINARY_DIR}/pictures")
    # NO_PRETTY_VALUES: a parameterized test is named by its index or its generated name, not by
    # its printed value, which for a struct without a printer is its bytes (pointers included,
    # so the names changed from build to build).
    gtest_discover_tests(test_${target} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
      PROPERTIES ENVIRONMENT "QUARN_TEST=1")
  endif()

  if(QUARN_BENCH)
    file(GLOB_RECURSE benches CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/${folder}/*.cpp)
    if(benches)
      add_executable(bench_${target} ${benches})
      target_link_libraries(bench_${target} PRIVATE ${target} ${QM_TEST_DEPS} quarn_testing benchmark::benchmark benchmark::benchmark_main)
      target_compile_definitions(bench_${target} PRIVATE QUARN_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    endif()
  endif()
endfunction()
