# SPDX-License-Identifier: MIT
# 64-bit POWER, little-endian, Linux with Debian's g++-powerpc64le-linux-gnu; programs run under
# qemu-ppc64le -L /usr/powerpc64le-linux-gnu (package qemu-user).
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(vornconv_qemu qemu-ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/debian-linux-cross.cmake)
