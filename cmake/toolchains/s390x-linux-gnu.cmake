# SPDX-License-Identifier: MIT
# IBM Z (s390x, big-endian) Linux with Debian's g++-s390x-linux-gnu; programs run under
# qemu-s390x -L /usr/s390x-linux-gnu (package qemu-user).
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(vornconv_qemu qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian-linux-cross.cmake)
