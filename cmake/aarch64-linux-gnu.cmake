# Cross build for 64-bit ARM Linux with Debian's GCC cross compiler, against
# Debian's arm64 libraries (multiarch, beside the build machine's own); tests
# run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(triple aarch64-linux-gnu)

set(CMAKE_C_COMPILER ${triple}-gcc)
set(CMAKE_CXX_COMPILER ${triple}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${triple})

# The arm64 libraries lie in their multiarch folder, which the library
# architecture makes the one searched; Qt's build tools (moc, rcc, uic) and
# pkg-config are the build machine's.
set(Qt6_DIR /usr/lib/${triple}/cmake/Qt6)
set(QT_HOST_PATH /usr)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${triple}/pkgconfig:/usr/share/pkgconfig)

# The tests run their programs through it; ./dist needs none.
find_program(KVR507_QEMU qemu-aarch64-static qemu-aarch64)
set(CMAKE_CROSSCOMPILING_EMULATOR ${KVR507_QEMU})
