# Run by cpack on the staged files before it packages them
# (CPACK_PRE_BUILD_SCRIPTS).  The package must hold the four files, as
# regular files, at their configured places under the packaging prefix, and
# nothing else: anything else is a build tree's, not this build's package.
# find lists the staged tree, as a CMake glob would take a [ in it as a pattern.
execute_process(COMMAND find . ! -type d -printf "%y %p\\n" WORKING_DIRECTORY "${CPACK_TEMPORARY_DIRECTORY}"
                OUTPUT_VARIABLE staged COMMAND_ERROR_IS_FATAL ANY)
set(staged "\n${staged}")
foreach(file "${CPACK_STACKGEN_BINDIR}/stackgen" "${CPACK_STACKGEN_MANDIR}/man1/stackgen.1.gz"
             "${CPACK_STACKGEN_DOCDIR}/copyright" "${CPACK_STACKGEN_DOCDIR}/changelog.gz")
  set(file "${CPACK_PACKAGING_INSTALL_PREFIX}/${file}")
  cmake_path(NORMAL_PATH file)
  string(FIND "${staged}" "\nf .${file}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR " the ${CPACK_GENERATOR} package would hold no regular file ${file}: nothing was packaged")
  endif()
  string(REPLACE "\nf .${file}\n" "\n" staged "${staged}")
endforeach()
if(NOT staged STREQUAL "\n")
  string(REGEX REPLACE "\n. " " " staged "${staged}")
  string(STRIP "${staged}" staged)
  message(FATAL_ERROR " the ${CPACK_GENERATOR} package would also hold ${staged}: nothing was packaged")
endif()
# cpack makes the staging directory and the packaging prefix in it itself, narrowed by the umask;
# the install made those below with the mode the package's directories get.
file(CHMOD "${CPACK_TEMPORARY_DIRECTORY}" "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}"
     PERMISSIONS ${CPACK_STACKGEN_DIR_PERMISSIONS})
