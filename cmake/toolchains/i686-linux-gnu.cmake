# SPDX-License-Identifier: MIT
# 32-bit x86 Linux with Debian's g++-i686-linux-gnu; programs run under
# qemu-i386 -L /usr/i686-linux-gnu (package qemu-user).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(vornconv_qemu qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/debian-linux-cross.cmake)
