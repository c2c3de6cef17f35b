# SPDX-License-Identifier: MIT
# 64-bit Arm Linux with Debian's g++-aarch64-linux-gnu; programs run under
# qemu-aarch64 -L /usr/aarch64-linux-gnu (package qemu-user).
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(vornconv_qemu qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-linux-cross.cmake)
