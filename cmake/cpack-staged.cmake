# Run by cpack on the staged files before it packages them
# (CPACK_PRE_BUILD_SCRIPTS).  The package must hold the four files, as
# regular files, at their configured places under the packaging prefix, and
# nothing else: anything else is a build tree's, not this build's package.
if(NOT IS_DIRECTORY "${CPACK_TEMPORARY_DIRECTORY}")
  message(FATAL_ERROR "no staging directory")
endif()
set(want "")
foreach(file "${CPACK_STACKGEN_BINDIR}/stackgen" "${CPACK_STACKGEN_MANDIR}/man1/stackgen.1.gz"
             "${CPACK_STACKGEN_DOCDIR}/copyright" "${CPACK_STACKGEN_DOCDIR}/changelog.gz")
  set(file "${CPACK_PACKAGING_INSTALL_PREFIX}/${file}")
  cmake_path(NORMAL_PATH file)
  string(REGEX REPLACE "^/" "" file "${file}")
  list(APPEND want "${file}")
  if(IS_SYMLINK "${CPACK_TEMPORARY_DIRECTORY}/${file}" OR NOT EXISTS "${CPACK_TEMPORARY_DIRECTORY}/${file}")
    message(FATAL_ERROR " the ${CPACK_GENERATOR} package would hold no regular file /${file}: nothing was packaged")
  endif()
endforeach()
file(GLOB_RECURSE staged LIST_DIRECTORIES false RELATIVE "${CPACK_TEMPORARY_DIRECTORY}" "${CPACK_TEMPORARY_DIRECTORY}/*")
list(REMOVE_ITEM staged ${want})
if(staged)
  message(FATAL_ERROR " the ${CPACK_GENERATOR} package would also hold ${staged}: nothing was packaged")
endif()
# cpack makes the staging directories itself, narrowed by the umask, so each
# gets the mode an install gives them.
file(GLOB_RECURSE staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(path IN LISTS staged)
  if(IS_DIRECTORY "${path}" AND NOT IS_SYMLINK "${path}")
    file(CHMOD "${path}" PERMISSIONS ${CPACK_STACKGEN_DIR_PERMISSIONS})
  endif()
endforeach()
