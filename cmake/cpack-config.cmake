# Read by cpack before it makes each package (CPACK_PROJECT_CONFIG_FILE).  What stops a package stops it
# before anything is staged or written, in one line (indented: CMake prints it unwrapped), and removes this
# build's package of an earlier run, by its literal name in the folder cpack writes to.
cmake_policy(VERSION 3.21) # an empty tool is an element of its list
if(CPACK_SOURCE_INSTALLED_DIRECTORIES)  # a source package holds the build tree; git archive, what git tracks
  message(FATAL_ERROR "stackgen has no cpack source package: make the release tarball with\n  git archive "
                      "--format=tar.gz --prefix=stackgen-${CPACK_PACKAGE_VERSION}/ -o stackgen-${CPACK_PACKAGE_VERSION}.tar.gz HEAD")
endif()
unset(ENV{CMAKE_INSTALL_MODE})  # which the staging install would take: a package holds copies
# A package holds each file at its configured place under the packaging prefix, by configure's rule; cpack
# takes a [, ], * or ? in its folder as a pattern (packs nothing, or never ends), a ;, " or line feed apart.
include("${CMAKE_CURRENT_LIST_DIR}/directories.cmake")
foreach(dir BINDIR MANDIR DOCDIR)
  stackgen_directory_problem("${CPACK_STACKGEN_${dir}}" YES problem)
  if(problem AND NOT stackgen_missing)
    string(REPLACE "the packaging prefix" "${CPACK_PACKAGING_INSTALL_PREFIX}" stackgen_missing "CMAKE_INSTALL_${dir} ${problem}")
    set(stackgen_advice "configure it relative to ${CPACK_PACKAGING_INSTALL_PREFIX}, without a .. part")
  endif()
endforeach()
set(folder "the output folder ${CPACK_PACKAGE_DIRECTORY}, given to cpack -B,")
if(CPACK_PACKAGE_DIRECTORY STREQUAL CPACK_STACKGEN_BUILD)
  set(folder "the build folder ${CPACK_PACKAGE_DIRECTORY}")
endif()
stackgen_character("${CPACK_PACKAGE_DIRECTORY}" "[][*?;\n\"]" bad)
if(NOT stackgen_missing AND bad)
  set(stackgen_missing "${folder} has a ${bad} in its path, which cpack cannot take as written")
  set(stackgen_advice "build in, or give cpack -B, a folder whose path has none")
endif()
# Without SOURCE_DATE_EPOCH, the timestamps are the date of this version's entry in NEWS, read now.
if(NOT stackgen_missing AND "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  execute_process(COMMAND dpkg-parsechangelog -l "${CMAKE_CURRENT_LIST_DIR}/../NEWS" -S Timestamp
                  RESULT_VARIABLE failed OUTPUT_VARIABLE epoch ERROR_VARIABLE errors OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT failed EQUAL 0)
    set(stackgen_missing "dpkg-parsechangelog (Debian package dpkg-dev), which reads the release date in NEWS, does not run (${failed})")
    set(stackgen_advice "install it, or set SOURCE_DATE_EPOCH")
  elseif(NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "the first entry of NEWS has no valid date line ' -- NAME <ADDRESS>  Day, DD Mon YYYY HH:MM:SS +ZZZZ'\n${errors}")
  endif()
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
endif()
# The tools that set this package right (cpack-normalise.cmake) must run before cpack writes anything: a
# package they could not normalise would be taken for the reproducible one.
set(tools "${CPACK_STACKGEN_STRIP_NONDETERMINISM};^strip-nondeterminism ;strip-nondeterminism;strip-nondeterminism")
set(stale "${CPACK_PACKAGE_FILE_NAME}.tar.gz")
if(CPACK_GENERATOR STREQUAL "DEB")
  execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE arch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(arch STREQUAL "")
    set(arch i386)  # as cpack's own DEB generator does without dpkg
  endif()
  set(CPACK_DEBIAN_FILE_NAME "${CPACK_PACKAGE_NAME}_${CPACK_PACKAGE_VERSION}_${arch}.deb")
  set(stale "${CPACK_DEBIAN_FILE_NAME}")
else()
  set(tools "${CPACK_STACKGEN_TAR};^tar [(]GNU tar[)] ;GNU tar;tar;${CPACK_STACKGEN_GZIP};^gzip ;gzip;gzip")
endif()
while(tools AND NOT stackgen_missing)  # TOOL;VERSION-PATTERN;NAME;DEBIAN-PACKAGE, each in turn
  list(POP_FRONT tools tool pattern name package)
  set(stackgen_missing "the ${CPACK_GENERATOR} package needs ${name} (Debian package ${package}), ")
  set(stackgen_advice "install it and configure again")
  if(NOT tool)
    string(APPEND stackgen_missing "which was not found when this build was configured")
    break()
  endif()
  execute_process(COMMAND "${tool}" --version RESULT_VARIABLE failed OUTPUT_VARIABLE version ERROR_QUIET)
  if(failed)
    string(APPEND stackgen_missing "but ${tool} does not run: ${failed}")
  elseif(NOT version MATCHES "${pattern}")
    string(APPEND stackgen_missing "but ${tool} is not ${name}")
  else()
    set(stackgen_missing "")
  endif()
endwhile()
if(stackgen_missing)
  if(EXISTS "${CPACK_PACKAGE_DIRECTORY}/${stale}")
    file(REMOVE "${CPACK_PACKAGE_DIRECTORY}/${stale}")
    string(APPEND stackgen_missing " (${stale} of an earlier run was removed)")
  endif()
  message(FATAL_ERROR " ${stackgen_missing}; ${stackgen_advice}")
endif()
