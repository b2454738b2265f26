# One INTERFACE target carries the settings every target of the project shares.
#
# Compilers: GCC on Linux, mingw-w64 GCC for Windows, and clang on Linux for
# fuzzing and tooling. Every Text of the program is GBK, and the sources
# spell their narrow literals in UTF-8, so the compiler must turn them into
# GBK (-fexec-charset=GBK). GCC can; clang knows no execution character set
# but UTF-8. A clang build therefore leaves out everything that compares
# GBK literals (the program, the demo site, the benchmarks and the tests
# outside tests/fuzzing): BRISMA_GBK_LITERALS says whether this build has
# them.
#
# BRISMA_SANITIZE: OFF, ON or address (AddressSanitizer and UBSan), or thread
# (ThreadSanitizer). Qt is not built with ThreadSanitizer, and its mutexes
# and atomics are invisible to it, so a thread build leaves out the Qt front
# end and its tests (BRISMA_QT_FRONT_END says whether this build has them).
add_library(brisma_config INTERFACE)
target_compile_features(brisma_config INTERFACE cxx_std_20)
set_target_properties(brisma_config PROPERTIES INTERFACE_CXX_EXTENSIONS OFF)
set(CMAKE_CXX_EXTENSIONS OFF)

target_compile_options(brisma_config INTERFACE
    -Wall -Wextra -Wpedantic
    $<$<BOOL:${BRISMA_WERROR}>:-Werror>)

if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(BRISMA_GBK_LITERALS ON)
    target_compile_options(brisma_config INTERFACE -fexec-charset=GBK)
elseif(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(BRISMA_GBK_LITERALS OFF)
    message(STATUS "clang: narrow literals stay UTF-8, so this build has the core "
                   "libraries and the fuzzers only (no program, demo site, "
                   "benchmarks or GBK tests); build those with g++")
else()
    message(FATAL_ERROR "Brisma builds with g++ (Linux), mingw-w64 g++ (Windows) "
                        "or clang++ (fuzzing and tooling), not ${CMAKE_CXX_COMPILER_ID}")
endif()

string(TOLOWER "${BRISMA_SANITIZE}" sanitize)
if(sanitize MATCHES "^(on|yes|true|1|address)$")
    set(BRISMA_SANITIZE_THREAD OFF)
    target_compile_options(brisma_config INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(brisma_config INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=all)
elseif(sanitize STREQUAL "thread")
    set(BRISMA_SANITIZE_THREAD ON)
    target_compile_options(brisma_config INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(brisma_config INTERFACE -fsanitize=thread)
    message(STATUS "ThreadSanitizer: the Qt front end and its tests are left out "
                   "(Qt is not instrumented)")
elseif(NOT sanitize MATCHES "^(off|no|false|0|)$")
    message(FATAL_ERROR "BRISMA_SANITIZE is OFF, ON, address or thread, not '${BRISMA_SANITIZE}'")
endif()
if(MINGW AND NOT sanitize MATCHES "^(off|no|false|0|)$")
    message(FATAL_ERROR "mingw-w64 has no sanitizers: configure without BRISMA_SANITIZE")
endif()

if(BRISMA_GBK_LITERALS AND NOT BRISMA_SANITIZE_THREAD)
    set(BRISMA_QT_FRONT_END ON)
else()
    set(BRISMA_QT_FRONT_END OFF)
endif()

if(BRISMA_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "BRISMA_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
    endif()
    target_compile_options(brisma_config INTERFACE -fsanitize=fuzzer-no-link,address,undefined)
    target_link_options(brisma_config INTERFACE -fsanitize=address,undefined)
endif()

set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
