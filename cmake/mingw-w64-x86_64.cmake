# Cross-builds for 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64-posix):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DTILEPLAYER_UI=OFF
# The posix flavour is the one whose runtime has std::thread and std::mutex.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(_tileplayer_mingw x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${_tileplayer_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_tileplayer_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${_tileplayer_mingw}-windres)

# Libraries and headers come from the mingw tree only; programs from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${_tileplayer_mingw})
# Qt for Windows, from cmake/build-qt-mingw.sh, is a tree of its own.
if(TILEPLAYER_QT_MINGW_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH ${TILEPLAYER_QT_MINGW_PREFIX})
  list(APPEND CMAKE_PREFIX_PATH ${TILEPLAYER_QT_MINGW_PREFIX})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The host's pkg-config files describe Linux libraries.
set(ENV{PKG_CONFIG_LIBDIR} "")

# The test programs link the compiler's runtime in, so that they start without
# its DLLs beside them. Qt's DLLs use the shared runtime, and so must every
# program that links them: one copy of the C++ runtime per process.
if(NOT TILEPLAYER_MINGW_SHARED_RUNTIME)
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
endif()
# ctest runs them through Wine.
find_program(_tileplayer_wine NAMES wine wine64)
if(_tileplayer_wine)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${_tileplayer_wine})
endif()
