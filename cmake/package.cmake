# `cpack -G DEB` (or TGZ) in the build directory packages what `cmake --install` installs, under /usr, with
# bytes that depend on the sources alone (timestamps, modes and owners normalised by the scripts below).
# NEWS is a Debian changelog whose first entry is this version's (CI checks it); cpack-config.cmake reads its date.
# CPACK_STACKGEN_* hands the scripts cpack runs the tools that normalise its packages, and the directories.
find_program(TAR tar)
find_program(STRIP_NONDETERMINISM strip-nondeterminism)
set(CPACK_STACKGEN_DIR_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
set(CPACK_STACKGEN_BUILD "${CMAKE_BINARY_DIR}")
set(CPACK_STACKGEN_BINDIR "${stackgen_bindir}")  # install.cmake's: an empty one is bin
set(CPACK_STACKGEN_MANDIR "${CMAKE_INSTALL_MANDIR}")
set(CPACK_STACKGEN_DOCDIR "${CMAKE_INSTALL_DOCDIR}")
set(CPACK_STACKGEN_TAR "${TAR}")
set(CPACK_STACKGEN_GZIP "${GZIP}")
set(CPACK_STACKGEN_STRIP_NONDETERMINISM "${STRIP_NONDETERMINISM}")
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_SOURCE_DIR}/cmake/cpack-config.cmake")
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_SOURCE_DIR}/cmake/cpack-staged.cmake")
set(CPACK_POST_BUILD_SCRIPTS "${CMAKE_CURRENT_SOURCE_DIR}/cmake/cpack-normalise.cmake")
set(CPACK_PACKAGE_NAME stackgen)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "write stack-machine programs that map inputs to paired outputs")
# The extended description: Debian wants lines of at most 80 columns.
set(CPACK_PACKAGE_DESCRIPTION
    "stackgen is a filter. It reads cases of integer pairs on standard input,
each pair an input value and the output value wanted for it, and writes for
each case the text of a program for a small stack machine: started with a
value x on its stack, the program ends with the output paired with x (the
sum of their outputs when several pairs have input x, 0 when none has),
provided x lies within 64 of every input of the case.
It reads no files and takes no arguments but --help and --version; it only
writes program text and never runs it.")
set(CPACK_PACKAGE_CONTACT "${STACKGEN_MAINTAINER}")  # the .deb's Maintainer
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The staging install is the Unspecified component, which records itself apart from a real install.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};Unspecified;/")
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS libc6)
endif()
include(CPack)
