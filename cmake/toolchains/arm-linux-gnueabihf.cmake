# SPDX-License-Identifier: MIT
# 32-bit Arm (ARMv7, hard float) Linux with Debian's g++-arm-linux-gnueabihf; programs run under
# qemu-arm -L /usr/arm-linux-gnueabihf (package qemu-user).
set(CMAKE_SYSTEM_PROCESSOR arm)
set(vornconv_qemu qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-linux-cross.cmake)
