# Cross-builds for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix), against
# Debian's JUCE module sources. scripts/build-windows.sh passes this file and the folder of the
# libraries it builds from Debian's sources (VELMO_WINDOWS_PREFIX).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VELMO_MINGW_TRIPLE x86_64-w64-mingw32)

# The posix thread model: std::thread and std::mutex need it, and the static link below takes
# winpthreads into the program too.
set(CMAKE_C_COMPILER ${VELMO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELMO_MINGW_TRIPLE}-g++-posix)
# JUCE's CMake helpers write a resources.rc for every program.
set(CMAKE_RC_COMPILER ${VELMO_MINGW_TRIPLE}-windres)

set(VELMO_WINDOWS_PREFIX "" CACHE PATH "Where the libraries built for Windows from Debian's sources are installed")
set(CMAKE_FIND_ROOT_PATH /usr/${VELMO_MINGW_TRIPLE} ${VELMO_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# JUCE is the one package found on the build machine: its CMake helpers and its juceaide run here.
set(JUCE_DIR /usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5 CACHE PATH "Debian's JUCE CMake package")
set(ZLIB_USE_STATIC_LIBS ON)

# The C and C++ run-times go into each program: nothing of ours ships as a DLL beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -static")

# GNU ld takes minutes over a program that links JUCE; lld takes about a second. Debian's
# MinGW gcc does not take -fuse-ld=lld, so a launcher hands it lld as its linker.
find_program(VELMO_LLD ld.lld)
if(VELMO_LLD)
    set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_CURRENT_LIST_DIR}/mingw-lld-launcher.sh)
    set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_CURRENT_LIST_DIR}/mingw-lld-launcher.sh)
endif()

# The tests run through Wine, when CTest lists and runs them.
find_program(VELMO_WINE wine)
if(VELMO_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${VELMO_WINE})
endif()
