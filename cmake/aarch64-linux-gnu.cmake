# Cross-compiles for 64-bit ARM Linux with Debian's aarch64-linux-gnu GCC,
# against the arm64 libraries installed beside the build machine's own
# (multiarch). Programs built for ARM run through qemu-user, both at build
# time (JUCE's LV2 helper, the LV2 fix-up) and under CTest. Used by
# scripts/build-arm64:
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake ...
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(ORVANE_ARM_TRIPLE aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${ORVANE_ARM_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${ORVANE_ARM_TRIPLE}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${ORVANE_ARM_TRIPLE})

# GCC contracts a * b + c into one fused instruction on ARM by default, which
# rounds once where x86 rounds twice: everything, JUCE's modules included,
# keeps its operations apart so the output matches the x86 build's.
set(CMAKE_C_FLAGS_INIT "-ffp-contract=off")
set(CMAKE_CXX_FLAGS_INIT "-ffp-contract=off")

# Headers and libraries from the arm64 multiarch folders only; programs (JUCE's
# juceaide among them) are the build machine's own.
set(CMAKE_FIND_ROOT_PATH "/usr/${ORVANE_ARM_TRIPLE};/")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

set(PKG_CONFIG_EXECUTABLE ${ORVANE_ARM_TRIPLE}-pkg-config CACHE FILEPATH "")
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/${ORVANE_ARM_TRIPLE}/pkgconfig:/usr/share/pkgconfig")

# qemu-user finds the arm64 loader and libraries in the multiarch folders.
# binfmt_misc is not relied on: containers often have none.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
