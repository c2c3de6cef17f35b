# SPDX-License-Identifier: MIT
# Shared by the Linux toolchain files beside it, each named after its GNU
# triplet: Debian's cross compiler <triplet>-g++ (package g++-<triplet>),
# its libraries under /usr/<triplet>, and qemu-user to run what it builds.
#
# Before including this file, a toolchain file sets CMAKE_SYSTEM_PROCESSOR
# and vornconv_qemu, the name of qemu-user's program for the processor.
get_filename_component(vornconv_triplet "${CMAKE_PARENT_LIST_FILE}" NAME_WE)

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${vornconv_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${vornconv_triplet}-g++)

# Headers, libraries and packages of the target only; programs of the host.
set(CMAKE_FIND_ROOT_PATH /usr/${vornconv_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# How CMake (and you) run the target's programs here.
set(CMAKE_CROSSCOMPILING_EMULATOR ${vornconv_qemu} -L /usr/${vornconv_triplet})
