# Read by cpack before it makes each package (CPACK_PROJECT_CONFIG_FILE).

# The source package cpack offers would hold the build tree: the release
# tarball is made by `git archive` instead, which holds exactly what git
# tracks and gives the same bytes to everyone.
if(CPACK_SOURCE_INSTALLED_DIRECTORIES)
  message(FATAL_ERROR "stackgen has no cpack source package: make the release tarball with\n"
                      "  git archive --format=tar.gz --prefix=stackgen-${CPACK_PACKAGE_VERSION}/ "
                      "-o stackgen-${CPACK_PACKAGE_VERSION}.tar.gz HEAD")
endif()

# The staging install would take CMAKE_INSTALL_MODE from the environment and
# pack links into the build tree: a package holds copies.
unset(ENV{CMAKE_INSTALL_MODE})

# The tools that set this package right (cpack-normalise.cmake) must run
# before cpack writes anything: a package they could not normalise would be
# taken for the reproducible one.  A failure here stops cpack before this
# package and any after it, with one line (indented, so CMake prints it
# unwrapped).
# stackgen_check(TOOL VERSION-PATTERN NAME DEBIAN-PACKAGE): sets
# stackgen_missing to what is wrong, unless it is set already or `TOOL
# --version` runs and says it is NAME.
function(stackgen_check tool version_pattern name debian_package)
  if(stackgen_missing)
    return()
  elseif(NOT tool)
    set(problem "which was not found when this build was configured")
  else()
    execute_process(COMMAND "${tool}" --version RESULT_VARIABLE failed OUTPUT_VARIABLE version ERROR_QUIET)
    if(failed)
      set(problem "but ${tool} does not run: ${failed}")
    elseif(NOT version MATCHES "${version_pattern}")
      set(problem "but ${tool} is not ${name}")
    else()
      return()
    endif()
  endif()
  set(stackgen_missing "the ${CPACK_GENERATOR} package needs ${name} (Debian package ${debian_package}), ${problem}"
      PARENT_SCOPE)
endfunction()
# A package holds each file at its configured place under the packaging
# prefix, so a configured directory must be relative, without a .. part or
# anything the install would expand; and cpack's own file search takes a
# [, ], * or ? in the build folder's path as a pattern (it packs nothing, or
# never ends).  This too is checked before anything is staged or written.
set(stackgen_missing "")
set(stackgen_advice "install it and configure again")
foreach(dir BINDIR MANDIR DOCDIR)
  set(value "CMAKE_INSTALL_${dir} is \"${CPACK_STACKGEN_${dir}}\"")
  if(CPACK_STACKGEN_${dir} MATCHES "^/")
    set(stackgen_missing "${value}, an absolute path, but a package holds its files under ${CPACK_PACKAGING_INSTALL_PREFIX}")
  elseif(CPACK_STACKGEN_${dir} MATCHES "(^|/)[.][.](/|$)")
    set(stackgen_missing "${value}, which has a .. part")
  elseif(CPACK_STACKGEN_${dir} MATCHES "[$]")
    set(stackgen_missing "${value}, which holds a $ the install would expand")
  else()
    continue()
  endif()
  set(stackgen_advice "configure it relative to ${CPACK_PACKAGING_INSTALL_PREFIX}, without a .. part or a $")
  break()
endforeach()
if(NOT stackgen_missing AND CPACK_PACKAGE_DIRECTORY MATCHES "[][*?]")
  set(stackgen_missing "the build folder ${CPACK_PACKAGE_DIRECTORY} has a [, ], * or ? in its path, which cpack takes as a pattern")
  set(stackgen_advice "build in a folder whose path has none")
endif()
# Without SOURCE_DATE_EPOCH, the packages take their timestamps from the
# date of this version's entry in NEWS, read now, so that installing
# dpkg-dev after the configure is enough.
if(NOT stackgen_missing AND "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  execute_process(COMMAND dpkg-parsechangelog -l "${CPACK_STACKGEN_NEWS}" -S Timestamp
                  RESULT_VARIABLE failed OUTPUT_VARIABLE epoch ERROR_VARIABLE errors OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT failed EQUAL 0)
    string(CONCAT stackgen_missing "dpkg-parsechangelog (Debian package dpkg-dev), which reads the release date "
                  "in NEWS, does not run (${failed})")
    set(stackgen_advice "install it, or set SOURCE_DATE_EPOCH")
  elseif(NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "the first entry of NEWS has no valid date line "
                        "' -- NAME <ADDRESS>  Day, DD Mon YYYY HH:MM:SS +ZZZZ'\n${errors}")
  endif()
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
endif()
if(CPACK_GENERATOR STREQUAL "DEB")
  stackgen_check("${CPACK_STACKGEN_STRIP_NONDETERMINISM}" "^strip-nondeterminism " strip-nondeterminism
                 strip-nondeterminism)
elseif(CPACK_GENERATOR STREQUAL "TGZ")
  stackgen_check("${CPACK_STACKGEN_TAR}" "^tar [(]GNU tar[)] " "GNU tar" tar)
  stackgen_check("${CPACK_STACKGEN_GZIP}" "^gzip " gzip gzip)
endif()
# The same package of an earlier run is removed too, so that this run leaves
# no package beside it from before (a new .deb beside an old .tar.gz).
if(stackgen_missing)
  set(stale "${CPACK_PACKAGE_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.tar.gz")
  if(CPACK_GENERATOR STREQUAL "DEB")
    file(GLOB stale "${CPACK_PACKAGE_DIRECTORY}/${CPACK_PACKAGE_NAME}_${CPACK_PACKAGE_VERSION}_*.deb")
  endif()
  foreach(package IN LISTS stale)
    if(EXISTS "${package}")
      file(REMOVE "${package}")
      get_filename_component(package "${package}" NAME)
      string(APPEND stackgen_missing " (${package} of an earlier run was removed)")
    endif()
  endforeach()
  message(FATAL_ERROR " ${stackgen_missing}; ${stackgen_advice}")
endif()
