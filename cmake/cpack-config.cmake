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
# prefix, by the rule configure applies; and cpack's own file search takes a
# [, ], * or ? in the folder it writes to as a pattern (it packs nothing, or
# never ends), and its install a ;, a \ or a line feed other than as
# written.  This too is checked before anything is staged or written.
include("${CPACK_STACKGEN_SOURCE}/cmake/directories.cmake")
set(stackgen_missing "")
set(stackgen_advice "install it and configure again")
foreach(dir BINDIR MANDIR DOCDIR)
  stackgen_directory_problem("${CPACK_STACKGEN_${dir}}" YES problem)
  if(problem)
    string(REPLACE "the packaging prefix" "${CPACK_PACKAGING_INSTALL_PREFIX}" stackgen_missing "CMAKE_INSTALL_${dir} ${problem}")
    set(stackgen_advice "configure it relative to ${CPACK_PACKAGING_INSTALL_PREFIX}, without a .. part")
    break()
  endif()
endforeach()
set(folder "the output folder ${CPACK_PACKAGE_DIRECTORY}, given to cpack -B,")
if(CPACK_PACKAGE_DIRECTORY STREQUAL CPACK_STACKGEN_BUILD)
  set(folder "the build folder ${CPACK_PACKAGE_DIRECTORY}")
endif()
string(REGEX MATCH "[][*?;\\\n\"]" bad "${CPACK_PACKAGE_DIRECTORY}")
if(NOT stackgen_missing AND NOT bad STREQUAL "")
  string(REGEX REPLACE "^[^\n]$" "`\\0`" bad "${bad}")
  string(REPLACE "\n" "line feed" bad "${bad}")
  set(stackgen_missing "${folder} has a ${bad} in its path, which cpack cannot take as written")
  set(stackgen_advice "build in, or give cpack -B, a folder whose path has none")
endif()
# Without SOURCE_DATE_EPOCH, the packages take their timestamps from the
# date of this version's entry in NEWS, read when cpack runs.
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
# This build's package of an earlier run, by its literal name in the folder
# cpack writes to, is removed too, so that this run leaves no package beside
# it from before (a new .deb beside an old .tar.gz).  The .deb's name is the
# one cpack gives it, with the architecture that dpkg names.
if(CPACK_GENERATOR STREQUAL "DEB")
  execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE arch OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE failed ERROR_QUIET)
  if(failed OR arch STREQUAL "")
    set(arch i386)  # as cpack's own DEB generator does without dpkg
  endif()
  set(CPACK_DEBIAN_FILE_NAME "${CPACK_PACKAGE_NAME}_${CPACK_PACKAGE_VERSION}_${arch}.deb")
  set(stale "${CPACK_DEBIAN_FILE_NAME}")
else()
  set(stale "${CPACK_PACKAGE_FILE_NAME}.tar.gz")
endif()
if(stackgen_missing)
  if(EXISTS "${CPACK_PACKAGE_DIRECTORY}/${stale}")
    file(REMOVE "${CPACK_PACKAGE_DIRECTORY}/${stale}")
    string(APPEND stackgen_missing " (${stale} of an earlier run was removed)")
  endif()
  message(FATAL_ERROR " ${stackgen_missing}; ${stackgen_advice}")
endif()
