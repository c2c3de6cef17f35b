# SPDX-License-Identifier: MIT
# 64-bit RISC-V Linux with Debian's g++-riscv64-linux-gnu; programs run under
# qemu-riscv64 -L /usr/riscv64-linux-gnu (package qemu-user).
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(vornconv_qemu qemu-riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-linux-cross.cmake)
