# SPDX-License-Identifier: MIT
# cmake --install: the header, the library with its SONAME links, a CMake
# package, a pkg-config file, the converter with its manual page and bash
# completion, and the table program under libexec (on
# Windows: the DLL and the programs together in bin, the import library in
# lib). Every path in them is relative to the prefix, so an installed tree
# can be moved.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(vornconv_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/vornconv)

install(TARGETS vornconv EXPORT vornconvTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT vornconvTargets NAMESPACE vornconv:: DESTINATION ${vornconv_cmake_dir})

configure_package_config_file(cmake/vornconvConfig.cmake.in
  ${PROJECT_BINARY_DIR}/vornconvConfig.cmake
  INSTALL_DESTINATION ${vornconv_cmake_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/vornconvConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/vornconvConfig.cmake ${PROJECT_BINARY_DIR}/vornconvConfigVersion.cmake
  DESTINATION ${vornconv_cmake_dir})

# A static library's users need its flag and its libraries as well.
set(VORNCONV_PC_CFLAGS "")
set(VORNCONV_PC_LIBS "")
if(VORNCONV_LIBRARY_TYPE STREQUAL "STATIC_LIBRARY")
  set(VORNCONV_PC_CFLAGS " -DVORNCONV_STATIC")
  if(NOT WIN32)
    set(VORNCONV_PC_LIBS " -lm")
  endif()
endif()
set(vornconv_pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH VORNCONV_PC_PREFIX_FROM_PCDIR /prefix/${vornconv_pc_dir} /prefix)
string(REGEX REPLACE "/$" "" VORNCONV_PC_PREFIX_FROM_PCDIR "${VORNCONV_PC_PREFIX_FROM_PCDIR}")
configure_file(cmake/vornconv.pc.in ${PROJECT_BINARY_DIR}/vornconv.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/vornconv.pc DESTINATION ${vornconv_pc_dir})

if(TARGET vornconv_cli)
  install(TARGETS vornconv_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# Its manual page and bash completion, made when it is built.
if(TARGET vornconv_reference)
  install(FILES ${PROJECT_BINARY_DIR}/share/man/man1/vornconv.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${PROJECT_BINARY_DIR}/share/bash-completion/completions/vornconv
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions)
endif()

# The table program is no tool for the PATH, where a program named test would
# shadow the shell's test utility: it goes to libexec/vornconv/test. Windows
# has no such command, and its programs find the DLL beside them: there it
# goes to bin.
if(TARGET vornconv_tables)
  if(WIN32)
    set(vornconv_tables_dir ${CMAKE_INSTALL_BINDIR})
  else()
    set(vornconv_tables_dir ${CMAKE_INSTALL_LIBEXECDIR}/vornconv)
    file(RELATIVE_PATH vornconv_lib_from_tables /prefix/${vornconv_tables_dir} /prefix/${CMAKE_INSTALL_LIBDIR})
    set_target_properties(vornconv_tables PROPERTIES INSTALL_RPATH "$ORIGIN/${vornconv_lib_from_tables}")
  endif()
  install(TARGETS vornconv_tables RUNTIME DESTINATION ${vornconv_tables_dir})
  # install(TARGETS) cannot rename a program. It is renamed after it, and
  # the install manifest follows, so that an uninstall driven by the
  # manifest removes exactly what was installed.
  set(vornconv_tables_installed "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${vornconv_tables_dir}")
  install(CODE "
    set(built \"${vornconv_tables_installed}/$<TARGET_FILE_NAME:vornconv_tables>\")
    set(renamed \"${vornconv_tables_installed}/test${CMAKE_EXECUTABLE_SUFFIX}\")
    message(STATUS \"Renaming to: \${renamed}\")
    file(RENAME \"\${built}\" \"\${renamed}\")
    list(REMOVE_ITEM CMAKE_INSTALL_MANIFEST_FILES \"\${built}\")
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${renamed}\")")
endif()
