# Read by cpack before it makes each package (CPACK_PROJECT_CONFIG_FILE).

# The source package cpack offers would hold the build tree: the release
# tarball is made by `git archive` instead, which holds exactly what git
# tracks and gives the same bytes to everyone.
if(CPACK_SOURCE_INSTALLED_DIRECTORIES)
  message(FATAL_ERROR "stackgen has no cpack source package: make the release tarball with\n"
                      "  git archive --format=tar.gz --prefix=stackgen-${CPACK_PACKAGE_VERSION}/ "
                      "-o stackgen-${CPACK_PACKAGE_VERSION}.tar.gz HEAD")
endif()

# Without SOURCE_DATE_EPOCH, the packages take their timestamps from the
# date of this version's entry in NEWS.
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  if(CPACK_STACKGEN_RELEASE_EPOCH STREQUAL "")
    message(FATAL_ERROR "set SOURCE_DATE_EPOCH: without dpkg-parsechangelog the release date in NEWS "
                        "was not read when this build was configured")
  endif()
  set(ENV{SOURCE_DATE_EPOCH} ${CPACK_STACKGEN_RELEASE_EPOCH})
endif()

# cpack's staging install is not one to remove later: install.cmake keeps
# no record of it.
set(ENV{STACKGEN_CPACK_STAGING} 1)
