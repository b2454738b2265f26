# Cross-build for 32-bit Windows, the original program's platform, with
# mingw-w64 (Debian: g++-mingw-w64-i686-posix). Running its tests needs the
# 32-bit Wine (wine32, an i386 package).
set(BRISMA_MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR i686)
include("${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake")
