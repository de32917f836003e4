# Run after the copy.  CMake's mkdir narrows modes by the umask, so each
# directory noted missing that is one now gets the default permissions.
foreach(dir IN LISTS stackgen_made)
  if(IS_DIRECTORY "${dir}" AND NOT IS_SYMLINK "${dir}")
    file(CHMOD "${dir}" PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
  endif()
endforeach()
# A stripped install (--strip, and cpack) also drops the compiler's version
# note, as Debian's packaging does; as CMake's own strip, never through a link.
foreach(file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
  string(REGEX REPLACE "^/" "${DESTDIR}/" file "${file}")
  if(CMAKE_INSTALL_DO_STRIP AND file MATCHES "/stackgen$" AND EXISTS "${file}" AND NOT IS_SYMLINK "${file}")
    execute_process(COMMAND "${stackgen_objcopy}" --remove-section=.comment "${file}" COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
# Beside CMake's record of a whole install (cpack's is of one component), the DESTDIR the
# uninstall must be given: absolute from the folder the install ran in, links resolved, or empty.
if(NOT CMAKE_INSTALL_COMPONENT)
  set(destdir "")
  if(NOT DESTDIR STREQUAL "")
    file(REAL_PATH "${DESTDIR}" destdir BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  file(WRITE "${stackgen_record}" "${destdir}\n")
endif()
