# The host side: portable runtime code, the builder, host tests and fuzzers.
option(ZELVAN_SANITIZE "Build with AddressSanitizer and UBSan" OFF)
if(ZELVAN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

find_package(PkgConfig REQUIRED)
find_package(ZLIB REQUIRED)
pkg_check_modules(DEFLATE REQUIRED IMPORTED_TARGET libdeflate)
find_package(Threads REQUIRED)

add_library(runtime_host STATIC ${RUNTIME_PORTABLE} ${RUNTIME_HOST_ONLY})
target_include_directories(runtime_host PUBLIC ${ZELVAN_INCLUDES})
target_compile_options(runtime_host PRIVATE -Wall -Wextra -Wno-unused-parameter)

# The builder: every .cpp under builder/; its main is builder/main.cpp.
file(GLOB_RECURSE BUILDER_SOURCES CONFIGURE_DEPENDS ${ZELVAN_ROOT}/builder/*.cpp)
list(REMOVE_ITEM BUILDER_SOURCES ${ZELVAN_ROOT}/builder/main.cpp)
list(FILTER BUILDER_SOURCES EXCLUDE REGEX "_win\\.cpp$")  # zelvan-build.exe's (cmake/windows.cmake)
add_library(builder_lib STATIC ${BUILDER_SOURCES})
configure_file(${ZELVAN_ROOT}/cmake/version.h.in ${CMAKE_BINARY_DIR}/generated/zelvan_version.h @ONLY)
target_include_directories(builder_lib PUBLIC ${ZELVAN_ROOT}/builder ${ZELVAN_INCLUDES} ${CMAKE_BINARY_DIR}/generated)
target_link_libraries(builder_lib PUBLIC runtime_host ZLIB::ZLIB PkgConfig::DEFLATE Threads::Threads)
target_compile_options(builder_lib PRIVATE -Wall -Wextra -Wno-unused-parameter)
add_executable(zelvan-build ${ZELVAN_ROOT}/builder/main.cpp)
target_link_libraries(zelvan-build PRIVATE builder_lib)

# Installed: bin/zelvan-build and the documentation. The setup runtime, the
# uninstaller and the SDK come from build/win's install rules into
# share/zelvan/, where the builder looks for them (../share/zelvan beside
# itself). scripts/package.sh runs both.
install(TARGETS zelvan-build RUNTIME DESTINATION bin)
install(FILES ${ZELVAN_ROOT}/README.md DESTINATION share/doc/zelvan)
install(DIRECTORY ${ZELVAN_ROOT}/docs/ DESTINATION share/doc/zelvan FILES_MATCHING PATTERN "*.md")
install(DIRECTORY ${ZELVAN_ROOT}/examples DESTINATION share/doc/zelvan)

# The uninstaller's portable decisions, for the host tests.
file(GLOB UNINSTALLER_PORTABLE CONFIGURE_DEPENDS ${ZELVAN_ROOT}/uninstaller/*.cpp)
list(FILTER UNINSTALLER_PORTABLE EXCLUDE REGEX "_(win|host)\\.cpp$")
add_library(uninstaller_host STATIC ${UNINSTALLER_PORTABLE})
target_link_libraries(uninstaller_host PUBLIC runtime_host)
target_compile_options(uninstaller_host PRIVATE -Wall -Wextra -Wno-unused-parameter)

find_package(GTest REQUIRED)
file(GLOB HOST_TEST_SOURCES CONFIGURE_DEPENDS ${ZELVAN_ROOT}/tests/host/*.cpp)
# tests/lib/test_main.cpp: GoogleTest's main plus the hook that fails a test
# reaching the setup's exit path outside EXPECT_EXIT.
add_executable(host-tests ${HOST_TEST_SOURCES} ${ZELVAN_ROOT}/tests/lib/test_main.cpp)
target_link_libraries(host-tests PRIVATE builder_lib uninstaller_host GTest::gtest)
target_compile_definitions(host-tests PRIVATE ZELVAN_SOURCE_DIR="${ZELVAN_ROOT}")
include(GoogleTest)
gtest_discover_tests(host-tests DISCOVERY_MODE PRE_TEST)
# The codec's tests once more with the runtime's 32-bit bit buffer (its own
# fast loop): the codec's sources built again with ZELVAN_CODEC_WORD32 come
# before the runtime library, which supplies everything else.
file(GLOB CODEC_SOURCES CONFIGURE_DEPENDS ${ZELVAN_ROOT}/runtime/codec/*.cpp)
list(FILTER CODEC_SOURCES EXCLUDE REGEX "_win\\.cpp$")
add_executable(codec-word32-tests ${ZELVAN_ROOT}/tests/host/codec_test.cpp
               ${ZELVAN_ROOT}/tests/host/codec_streams_test.cpp ${CODEC_SOURCES}
               ${ZELVAN_ROOT}/tests/lib/test_main.cpp)
target_compile_definitions(codec-word32-tests PRIVATE ZELVAN_CODEC_WORD32 ZELVAN_SOURCE_DIR="${ZELVAN_ROOT}")
target_link_libraries(codec-word32-tests PRIVATE builder_lib GTest::gtest ZLIB::ZLIB)
gtest_discover_tests(codec-word32-tests DISCOVERY_MODE PRE_TEST TEST_PREFIX word32.)

# Host tools used by benchmarks (bench/*.cpp, one program each).
file(GLOB BENCH_SOURCES CONFIGURE_DEPENDS ${ZELVAN_ROOT}/bench/*.cpp)
foreach(src ${BENCH_SOURCES})
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src})
  target_link_libraries(${name} PRIVATE builder_lib)
endforeach()
# The decoders' timing (bench/codec.sh): codec, zlib and libdeflate over memory.
add_executable(decode_bench ${ZELVAN_ROOT}/bench/decode/decode_bench.cpp)
target_compile_definitions(decode_bench PRIVATE ZELVAN_BENCH_LIBDEFLATE)
target_link_libraries(decode_bench PRIVATE runtime_host ZLIB::ZLIB PkgConfig::DEFLATE)

# Fuzz targets (fuzz/*.cpp), only with clang.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  file(GLOB FUZZ_SOURCES CONFIGURE_DEPENDS ${ZELVAN_ROOT}/fuzz/*.cpp)
  foreach(src ${FUZZ_SOURCES})
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE builder_lib)
  endforeach()
endif()
