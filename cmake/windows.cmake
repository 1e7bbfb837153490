# The Windows side: zelvan-setup.exe and the Windows-side unit tests.
set(WIN_DEFS _WIN32_WINNT=0x0501 WINVER=0x0501 _WIN32_IE=0x0600 WIN32_LEAN_AND_MEAN NOMINMAX)
set(WIN_LINK -static -static-libgcc -static-libstdc++)
set(WIN_SYSLIBS comctl32 ole32 oleaut32 uuid shell32 advapi32 version winmm gdi32 user32 kernel32)

# Runtime objects minus the entry point, shared by the executable and tests.
set(RUNTIME_ENTRY ${ZELVAN_ROOT}/runtime/app/startup_win.cpp)
set(RUNTIME_LIB_SOURCES ${RUNTIME_PORTABLE} ${RUNTIME_WIN_ONLY})
list(REMOVE_ITEM RUNTIME_LIB_SOURCES ${RUNTIME_ENTRY})
add_library(runtime_win STATIC ${RUNTIME_LIB_SOURCES})
target_include_directories(runtime_win PUBLIC ${ZELVAN_INCLUDES})
# The runtime's version text (the About box).
configure_file(${ZELVAN_ROOT}/cmake/version.h.in ${CMAKE_BINARY_DIR}/generated/zelvan_version.h @ONLY)
target_include_directories(runtime_win PRIVATE ${CMAKE_BINARY_DIR}/generated)
target_compile_definitions(runtime_win PUBLIC ${WIN_DEFS})
# One thread: static locals need no guard, and without the guard libstdc++
# pulls in no thread library (winpthreads imports functions XP lacks).
set(RUNTIME_CXX_FLAGS -fno-exceptions -fno-rtti -fno-threadsafe-statics)
# Size: every setup carries the runtime and the uninstaller, and most of
# their code runs once (start-up, dialogs, records), so it is built for size
# (-Oz; -Os is about 1 KB larger), each function in its own section for the
# linker to drop unused ones (--gc-sections), without unwind tables (no
# exceptions; SEH on i686 needs none) and without the compiler's name in
# every object (-fno-ident). Not -fdata-sections: mingw's gcc then puts
# zero-filled data into .data, in the file. The decoder and the CRC, where
# an installation's time goes, are built for speed (-O2, below; -O3 measured
# about 2 % faster for 6.7 KB more code). bench/size.sh reports the result.
set(RUNTIME_SIZE_FLAGS -Oz -fno-ident -ffunction-sections -fno-asynchronous-unwind-tables -fno-unwind-tables)
set(RUNTIME_SIZE_LINK -Wl,--gc-sections)
target_compile_options(runtime_win PRIVATE -Wall -Wextra -Wno-unused-parameter ${RUNTIME_CXX_FLAGS}
                       ${RUNTIME_SIZE_FLAGS})
set_source_files_properties(${ZELVAN_ROOT}/runtime/codec/inflate.cpp ${ZELVAN_ROOT}/runtime/codec/crc32.cpp
                            PROPERTIES COMPILE_OPTIONS -O2)

# Images of the resource script, generated at build time.
set(RES_DIR ${CMAKE_BINARY_DIR}/resources)
add_custom_command(
  OUTPUT ${RES_DIR}/program.ico ${RES_DIR}/hand.cur ${RES_DIR}/checkboxes.bmp
  COMMAND python3 ${ZELVAN_ROOT}/runtime/resources/make_images.py ${RES_DIR}
  DEPENDS ${ZELVAN_ROOT}/runtime/resources/make_images.py)
add_custom_target(runtime_images DEPENDS ${RES_DIR}/program.ico)
set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} -I${RES_DIR} -I${ZELVAN_ROOT}/runtime/resources")
enable_language(RC)

add_executable(zelvan-setup WIN32 ${RUNTIME_ENTRY} ${ZELVAN_ROOT}/runtime/resources/setup.rc)
add_dependencies(zelvan-setup runtime_images)
target_link_libraries(zelvan-setup PRIVATE runtime_win ${WIN_SYSLIBS})
target_compile_options(zelvan-setup PRIVATE -Wall -Wextra ${RUNTIME_CXX_FLAGS} ${RUNTIME_SIZE_FLAGS})
# -s: no symbols in the shipped runtime (every setup carries it). The link
# map is for bench/size.sh.
target_link_options(zelvan-setup PRIVATE ${WIN_LINK} -mwindows -s -Wl,--no-insert-timestamp ${RUNTIME_SIZE_LINK}
                    -Wl,-Map=${CMAKE_BINARY_DIR}/zelvan-setup.map)
set_target_properties(zelvan-setup PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# The uninstaller: uninstaller/*.cpp (portable and *_win.cpp) on the
# runtime library, statically linked, XP imports only, no symbols.
file(GLOB UNINSTALLER_SOURCES CONFIGURE_DEPENDS ${ZELVAN_ROOT}/uninstaller/*.cpp)
list(FILTER UNINSTALLER_SOURCES EXCLUDE REGEX "_host\\.cpp$")
add_executable(zelvan-uninstall WIN32 ${UNINSTALLER_SOURCES})
target_link_libraries(zelvan-uninstall PRIVATE runtime_win ${WIN_SYSLIBS})
target_compile_options(zelvan-uninstall PRIVATE -Wall -Wextra -Wno-unused-parameter ${RUNTIME_CXX_FLAGS}
                       ${RUNTIME_SIZE_FLAGS})
target_link_options(zelvan-uninstall PRIVATE ${WIN_LINK} -mwindows -s -Wl,--no-insert-timestamp ${RUNTIME_SIZE_LINK}
                    -Wl,-Map=${CMAKE_BINARY_DIR}/zelvan-uninstall.map)
set_target_properties(zelvan-uninstall PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# Windows-side helper programs and fixtures of the tests (one .cpp each).
file(GLOB WIN_TOOLS CONFIGURE_DEPENDS ${ZELVAN_ROOT}/tests/win/tools/*.cpp)
foreach(src ${WIN_TOOLS})
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src})
  target_include_directories(${name} PRIVATE ${ZELVAN_INCLUDES})
  target_compile_definitions(${name} PRIVATE ${WIN_DEFS})
  if(name MATCHES "_rt$")  # tools that drive runtime code link the runtime library
    target_link_libraries(${name} PRIVATE runtime_win)
  endif()
  target_link_libraries(${name} PRIVATE ${WIN_SYSLIBS})
  target_link_options(${name} PRIVATE ${WIN_LINK})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
endforeach()

# The decoders' timing on the shipped code (bench/codec.sh): the runtime's
# codec against zlib for mingw (libz-mingw-w64-dev), built when it is there.
find_library(MINGW_ZLIB NAMES libz.a z)
if(MINGW_ZLIB)
  add_executable(decode_bench ${ZELVAN_ROOT}/bench/decode/decode_bench.cpp)
  target_link_libraries(decode_bench PRIVATE runtime_win ${MINGW_ZLIB} ${WIN_SYSLIBS})
  target_compile_options(decode_bench PRIVATE ${RUNTIME_CXX_FLAGS})
  target_link_options(decode_bench PRIVATE ${WIN_LINK})
  set_target_properties(decode_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
endif()

# Resource fixtures of the tests: each tests/win/fixtures/NAME.rc becomes
# build/win/tools/NAME.dll (a DLL with only that resource).
file(GLOB WIN_FIXTURE_RC CONFIGURE_DEPENDS ${ZELVAN_ROOT}/tests/win/fixtures/*.rc)
foreach(rc ${WIN_FIXTURE_RC})
  get_filename_component(name ${rc} NAME_WE)
  add_library(${name} SHARED ${ZELVAN_ROOT}/tests/win/fixtures/fixture_dll.c ${rc})
  set_target_properties(${name} PROPERTIES PREFIX "" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
  target_link_options(${name} PRIVATE ${WIN_LINK})
endforeach()

# Test programs that use the runtime library (tests/win/log_tools/NAME.cpp)
# and plain test DLLs (tests/win/dlls/NAME.c), both into build/win/tools.
file(GLOB WIN_LOG_TOOLS CONFIGURE_DEPENDS ${ZELVAN_ROOT}/tests/win/log_tools/*.cpp)
foreach(src ${WIN_LOG_TOOLS})
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src})
  target_link_libraries(${name} PRIVATE runtime_win ${WIN_SYSLIBS})
  target_compile_options(${name} PRIVATE ${RUNTIME_CXX_FLAGS})
  target_link_options(${name} PRIVATE ${WIN_LINK})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
endforeach()
file(GLOB WIN_TEST_DLLS CONFIGURE_DEPENDS ${ZELVAN_ROOT}/tests/win/dlls/*.c)
foreach(src ${WIN_TEST_DLLS})
  get_filename_component(name ${src} NAME_WE)
  add_library(${name} SHARED ${src})
  target_link_libraries(${name} PRIVATE advapi32 kernel32)
  set_target_properties(${name} PROPERTIES PREFIX "" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
  target_link_options(${name} PRIVATE ${WIN_LINK} -Wl,--kill-at)
endforeach()
# sibling_user.dll imports sibling_lib.dll (a DLL with a library beside it).
target_link_libraries(sibling_user PRIVATE sibling_lib)

# GoogleTest built with the same cross compiler.
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

file(GLOB WIN_TEST_SOURCES CONFIGURE_DEPENDS ${ZELVAN_ROOT}/tests/win/*.cpp)
if(WIN_TEST_SOURCES)
  add_executable(win-tests ${WIN_TEST_SOURCES} ${ZELVAN_ROOT}/tests/lib/test_main.cpp)
  target_link_libraries(win-tests PRIVATE runtime_win gtest ${WIN_SYSLIBS})
  target_link_options(win-tests PRIVATE ${WIN_LINK})
  set_target_properties(win-tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
endif()

# Tests that run under Wine. Each gets ZELVAN_ROOT and ZELVAN_BUILD; the
# harness (tests/lib/wine.sh) gives each a private prefix.
set(WINE_TEST_ENV "ZELVAN_ROOT=${ZELVAN_ROOT};ZELVAN_BUILD=${ZELVAN_ROOT}/build")
if(WIN_TEST_SOURCES)
  add_test(NAME win-unit-tests
           COMMAND bash ${ZELVAN_ROOT}/tests/lib/run_win_tests.sh $<TARGET_FILE:win-tests>)
  set_tests_properties(win-unit-tests PROPERTIES ENVIRONMENT "${WINE_TEST_ENV}" TIMEOUT 600)
endif()
file(GLOB E2E_TESTS CONFIGURE_DEPENDS ${ZELVAN_ROOT}/tests/e2e/*.sh)
foreach(t ${E2E_TESTS})
  get_filename_component(name ${t} NAME_WE)
  add_test(NAME e2e-${name} COMMAND bash ${t})
  # Exit code 77: the test does not apply yet (it says why).
  set_tests_properties(e2e-${name} PROPERTIES ENVIRONMENT "${WINE_TEST_ENV}" TIMEOUT 600 SKIP_RETURN_CODE 77)
endforeach()

# Plug-in DLLs (build/win/plugins/): the SDK's sample, the test plug-in in
# its variants and the stand-in image and music libraries. Exports keep
# their plain names (--kill-at drops the @N of __stdcall).
function(zelvan_plugin_dll name)
  cmake_parse_arguments(P "" "" "SOURCES;DEFINES" ${ARGN})
  add_library(${name} SHARED ${P_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/plugins)
  target_include_directories(${name} PRIVATE ${ZELVAN_ROOT}/sdk/include)
  target_compile_definitions(${name} PRIVATE ${P_DEFINES})
  target_compile_options(${name} PRIVATE -Wall -Wno-unused-parameter)
  target_link_options(${name} PRIVATE -static-libgcc -s -Wl,--kill-at)
endfunction()
set(PLUGIN_TEST_SRC ${ZELVAN_ROOT}/tests/plugins/test_plugin.c)
zelvan_plugin_dll(sample_plugin SOURCES ${ZELVAN_ROOT}/sdk/samples/sample_plugin.c)

# Installed into share/zelvan/ (see cmake/host.cmake): the runtime and the
# uninstaller every package carries, and the plug-in SDK with its sample.
install(TARGETS zelvan-setup zelvan-uninstall RUNTIME DESTINATION share/zelvan)
install(FILES ${ZELVAN_ROOT}/sdk/include/zelvan_plugin.h DESTINATION share/zelvan/sdk/include)
install(FILES ${ZELVAN_ROOT}/sdk/samples/sample_plugin.c DESTINATION share/zelvan/sdk/samples)
install(TARGETS sample_plugin RUNTIME DESTINATION share/zelvan/sdk/samples LIBRARY DESTINATION share/zelvan/sdk/samples)
zelvan_plugin_dll(plugin_record SOURCES ${PLUGIN_TEST_SRC})
zelvan_plugin_dll(plugin_stay SOURCES ${PLUGIN_TEST_SRC} DEFINES TEST_ANSWER=2)
zelvan_plugin_dll(plugin_stop SOURCES ${PLUGIN_TEST_SRC} DEFINES TEST_ANSWER=0)
zelvan_plugin_dll(plugin_fault SOURCES ${PLUGIN_TEST_SRC} DEFINES TEST_FAULT)
zelvan_plugin_dll(plugin_wizard SOURCES ${PLUGIN_TEST_SRC} DEFINES TEST_NO_ON_MESSAGE)
zelvan_plugin_dll(test_imagelib SOURCES ${ZELVAN_ROOT}/tests/plugins/test_imagelib.c)
zelvan_plugin_dll(test_musiclib SOURCES ${ZELVAN_ROOT}/tests/plugins/test_musiclib.c)
zelvan_plugin_dll(test_musiclib_incomplete SOURCES ${ZELVAN_ROOT}/tests/plugins/test_musiclib.c
                  DEFINES TEST_INCOMPLETE)

# The media libraries a package carries (build/win/libraries/): the image
# library on stb_image (Debian libstb-dev, header only) and the music library.
function(zelvan_media_dll name)
  add_library(${name} SHARED ${ARGN})
  set_target_properties(${name} PROPERTIES PREFIX "" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/libraries)
  target_compile_definitions(${name} PRIVATE ${WIN_DEFS})
  target_compile_options(${name} PRIVATE -O2 -Wall -Wno-unused-parameter -Wno-unused-function)
  target_link_options(${name} PRIVATE -static-libgcc -mwindows -s -Wl,--kill-at -Wl,--no-insert-timestamp)
endfunction()
zelvan_media_dll(zelvan-image ${ZELVAN_ROOT}/libraries/image/image_library.c)
target_include_directories(zelvan-image SYSTEM PRIVATE /usr/include/stb)
zelvan_media_dll(zelvan-music ${ZELVAN_ROOT}/libraries/music/music_library.c)
# Shipped beside the runtime, where the builder looks for them.
install(TARGETS zelvan-image zelvan-music RUNTIME DESTINATION share/zelvan/libraries)

# zelvan-build.exe: the builder for Windows, a console program of the same
# sources (builder/os/*_win.cpp in place of *_host.cpp), statically linked.
# It compresses with zlib for mingw (libz-mingw-w64-dev) and libdeflate
# built here from Debian's source of the version the Linux builder links
# (scripts/setup.sh puts it in /usr/local/src/zelvan/libdeflate), so both
# builders write the same bytes. toml++ is header-only: only its folder is
# put on the include path (not the host's /usr/include). Without the
# libdeflate source or zlib the target is left out and its test skips.
set(ZELVAN_LIBDEFLATE_SOURCE /usr/local/src/zelvan/libdeflate CACHE PATH "libdeflate source for zelvan-build.exe")
if(MINGW_ZLIB AND EXISTS ${ZELVAN_LIBDEFLATE_SOURCE}/lib/deflate_compress.c AND EXISTS /usr/include/toml++/toml.h)
  file(GLOB LIBDEFLATE_SOURCES ${ZELVAN_LIBDEFLATE_SOURCE}/lib/*.c ${ZELVAN_LIBDEFLATE_SOURCE}/lib/x86/*.c
       ${ZELVAN_LIBDEFLATE_SOURCE}/lib/arm/*.c)
  add_library(libdeflate_win STATIC ${LIBDEFLATE_SOURCES})
  target_include_directories(libdeflate_win PUBLIC ${ZELVAN_LIBDEFLATE_SOURCE})
  target_compile_options(libdeflate_win PRIVATE -O2)

  set(TOML_INCLUDE ${CMAKE_BINARY_DIR}/generated/toml)
  file(MAKE_DIRECTORY ${TOML_INCLUDE})
  file(CREATE_LINK /usr/include/toml++ ${TOML_INCLUDE}/toml++ SYMBOLIC)
  configure_file(${ZELVAN_ROOT}/cmake/version.h.in ${CMAKE_BINARY_DIR}/generated/zelvan_version.h @ONLY)

  # The runtime's code once more, built as the builder needs it: threads
  # share it, so with thread-safe statics, exceptions and speed flags. A
  # console program: the runtime's messages, exit path, volume question and
  # source prompts are the host's (standard error, the builder's exit hook),
  # never a window, and operator new is the library's (the builder's
  # new-handler cleans up).
  set(RUNTIME_FOR_BUILDER_SOURCES ${RUNTIME_LIB_SOURCES})
  foreach(ui foundation/errors stream/volume_ui text/source_readers)
    list(REMOVE_ITEM RUNTIME_FOR_BUILDER_SOURCES ${ZELVAN_ROOT}/runtime/${ui}_win.cpp)
    list(APPEND RUNTIME_FOR_BUILDER_SOURCES ${ZELVAN_ROOT}/runtime/${ui}_host.cpp)
  endforeach()
  list(REMOVE_ITEM RUNTIME_FOR_BUILDER_SOURCES ${ZELVAN_ROOT}/runtime/app/exit_path_win.cpp
       ${ZELVAN_ROOT}/runtime/foundation/heap_new_win.cpp)
  add_library(runtime_for_builder STATIC ${RUNTIME_FOR_BUILDER_SOURCES})
  target_include_directories(runtime_for_builder PUBLIC ${ZELVAN_INCLUDES})
  target_include_directories(runtime_for_builder PRIVATE ${CMAKE_BINARY_DIR}/generated)
  target_compile_definitions(runtime_for_builder PUBLIC ${WIN_DEFS})
  target_compile_options(runtime_for_builder PRIVATE -O2 -Wno-unused-parameter)

  file(GLOB_RECURSE BUILDER_WIN_SOURCES CONFIGURE_DEPENDS ${ZELVAN_ROOT}/builder/*.cpp)
  list(FILTER BUILDER_WIN_SOURCES EXCLUDE REGEX "_host\\.cpp$")
  add_executable(zelvan-build ${BUILDER_WIN_SOURCES})
  target_include_directories(zelvan-build PRIVATE ${ZELVAN_ROOT}/builder ${CMAKE_BINARY_DIR}/generated)
  target_include_directories(zelvan-build SYSTEM PRIVATE ${TOML_INCLUDE})
  target_compile_options(zelvan-build PRIVATE -O2 -Wall -Wextra -Wno-unused-parameter)
  target_link_libraries(zelvan-build PRIVATE runtime_for_builder libdeflate_win ${MINGW_ZLIB} ${WIN_SYSLIBS})
  target_link_options(zelvan-build PRIVATE ${WIN_LINK} -s -Wl,--no-insert-timestamp)
  set_target_properties(zelvan-build PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  # Only into the Windows zip of scripts/package.sh (cmake --install
  # --component windows_builder), not beside the Linux builder.
  install(TARGETS zelvan-build RUNTIME DESTINATION bin COMPONENT windows_builder EXCLUDE_FROM_ALL)
endif()
