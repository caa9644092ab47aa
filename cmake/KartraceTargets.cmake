# Shared target settings: every library, test and tool of ours goes through these helpers so the
# warning flags stay in one place.

# -Wshadow=local is g++'s spelling; clang (the fuzz build) does not know it.
add_library(kartrace_warnings INTERFACE)
target_compile_options(kartrace_warnings INTERFACE
    -Wall -Wextra -Wpedantic $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local> -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
    -Woverloaded-virtual -Wimplicit-fallthrough)
# g++ 12 reports -Wrestrict falsely inside std::string concatenation at -O3 (the release build).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(kartrace_warnings INTERFACE -Wno-restrict)
endif()
if(KARTRACE_WARNINGS_AS_ERRORS)
    target_compile_options(kartrace_warnings INTERFACE -Werror)
endif()

# kartrace_library(<name> SOURCES <files...> [DEPS <targets...>])
function(kartrace_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE kartrace_warnings)
endfunction()

# kartrace_test(<name> SOURCES <files...> [DEPS <targets...>] [LABELS <labels...>])
function(kartrace_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests" "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main kartrace_warnings)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS "${ARG_LABELS}")
endfunction()

# kartrace_bench(<name> SOURCES <files...> [DEPS <targets...>])
function(kartrace_bench name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/bench" "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark kartrace_warnings)
endfunction()
