# Run by cpack on the staged files (CPACK_PRE_BUILD_SCRIPTS): the package holds nothing but the four files,
# which the install checked at their places.  find lists them (a glob takes a [ as a pattern).
execute_process(COMMAND find . ! -type d -printf "%y %p\\n" WORKING_DIRECTORY "${CPACK_TEMPORARY_DIRECTORY}"
                OUTPUT_VARIABLE staged COMMAND_ERROR_IS_FATAL ANY)
set(staged "\n${staged}")
foreach(file "${CPACK_STACKGEN_BINDIR}/stackgen" "${CPACK_STACKGEN_MANDIR}/man1/stackgen.1.gz"
             "${CPACK_STACKGEN_DOCDIR}/copyright" "${CPACK_STACKGEN_DOCDIR}/changelog.gz")
  set(file "${CPACK_PACKAGING_INSTALL_PREFIX}/${file}")
  cmake_path(NORMAL_PATH file)
  string(REPLACE "\nf .${file}\n" "\n" staged "${staged}")
endforeach()
if(NOT staged STREQUAL "\n")
  string(REGEX REPLACE "\n. " " " staged "${staged}")
  string(STRIP "${staged}" staged)
  message(FATAL_ERROR " the ${CPACK_GENERATOR} package would also hold ${staged}: nothing was packaged")
endif()
# cpack makes the staging directory and the prefix in it under the umask; the install made those below.
file(CHMOD "${CPACK_TEMPORARY_DIRECTORY}" "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}"
     PERMISSIONS ${CPACK_STACKGEN_DIR_PERMISSIONS})
