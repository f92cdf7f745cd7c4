# What the Windows module (cross-built by scripts/build-windows) needs beyond
# the Linux build. Debian's JUCE never compiles its bundled zlib, libpng and
# libjpeg, so they come from outside: MinGW's zlib from Debian, libpng and
# libjpeg as static libraries built from Debian's sources into
# ORVANE_WINDOWS_DEPS. Everything links statically so the module loads on a
# bare Windows with nothing but system DLLs beside it.
set(ORVANE_WINDOWS_DEPS "" CACHE PATH "Prefix holding static MinGW libpng and libjpeg (scripts/build-windows builds it)")
if(NOT ORVANE_WINDOWS_DEPS)
  message(FATAL_ERROR "Set ORVANE_WINDOWS_DEPS to the prefix scripts/build-windows builds libpng and libjpeg into")
endif()

find_library(ORVANE_WIN_PNG NAMES libpng16.a libpng.a PATHS "${ORVANE_WINDOWS_DEPS}/lib" NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_library(ORVANE_WIN_JPEG NAMES libjpeg.a PATHS "${ORVANE_WINDOWS_DEPS}/lib" NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_library(ORVANE_WIN_ZLIB NAMES libz.a REQUIRED)

add_library(orvane_windows_platform INTERFACE)
target_include_directories(orvane_windows_platform INTERFACE "${ORVANE_WINDOWS_DEPS}/include")
target_link_libraries(orvane_windows_platform INTERFACE "${ORVANE_WIN_PNG}" "${ORVANE_WIN_JPEG}" "${ORVANE_WIN_ZLIB}")
target_link_options(orvane_windows_platform INTERFACE -static-libgcc -static-libstdc++ -static)
