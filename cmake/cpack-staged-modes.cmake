# Run by cpack on the staged files before it packages them
# (CPACK_PRE_BUILD_SCRIPTS).  cpack makes the staging directories itself,
# narrowed by the umask, so each gets the mode an install gives them.
if(NOT IS_DIRECTORY "${CPACK_TEMPORARY_DIRECTORY}")
  message(FATAL_ERROR "no staging directory")
endif()
file(GLOB_RECURSE staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(path IN LISTS staged)
  if(IS_DIRECTORY "${path}" AND NOT IS_SYMLINK "${path}")
    file(CHMOD "${path}" PERMISSIONS ${CPACK_STACKGEN_DIR_PERMISSIONS})
  endif()
endforeach()
