# What `cmake --install` puts where, and the directories it makes: 0755
# whatever the umask of whoever builds or installs (CMake makes them with
# mkdir, which the umask narrows: under umask 077 they were 0700, and
# lintian failed the package), so they are set again once made.  cpack's
# staging tree gets the same modes from the same list.
include(GNUInstallDirs)
set(stackgen_dir_permissions OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Each destination (a DESTDIR, or none) has a record in the build tree,
# `installed-<hash>.txt`, of every path that installs into it put there: the
# files, then the directories they made, deepest first.  A second install
# finds those directories there already, and a later one may install other
# files, so the record keeps what it listed before while that is still
# there.  `cmake --build DIR --target uninstall` removes what the record of
# DESTDIR lists, and the record.  The install manifest, which cpack's
# staging install overwrites, lists the files and then the same directories.
# cpack's staging install keeps no record (cpack-config.cmake says when one
# runs).
set(stackgen_install_dirs ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_MANDIR}/man1 ${CMAKE_INSTALL_DOCDIR})
install(CODE "set(stackgen_install_dirs ${stackgen_install_dirs})
set(stackgen_dir_permissions ${stackgen_dir_permissions})
set(STACKGEN_BINARY_DIR \"${CMAKE_BINARY_DIR}\")
include(\"${CMAKE_CURRENT_SOURCE_DIR}/cmake/installed.cmake\")")
install(CODE [[
# DESTDIR may be relative (to where `cmake --install` runs) and may not exist
# yet: the install then makes it and any missing parent too, 0755 like the
# rest, but records none of them, since the staging tree is the packager's.
stackgen_destination(stackgen_root stackgen_record)
set(stackgen_found "${stackgen_root}")
while(NOT stackgen_found STREQUAL "" AND NOT EXISTS "${stackgen_found}")  # `/` exists
  get_filename_component(stackgen_found "${stackgen_found}" DIRECTORY)
endwhile()
set(stackgen_made_now "")
foreach(dir IN LISTS stackgen_install_dirs)
  get_filename_component(at "${CMAKE_INSTALL_PREFIX}/${dir}" ABSOLUTE)
  # `/` is its own parent: the climb stops there even when the root of a
  # new DESTDIR does not exist yet.
  while(NOT at STREQUAL "/" AND NOT EXISTS "${stackgen_root}${at}")
    list(APPEND stackgen_made_now "${at}")
    get_filename_component(at "${at}" DIRECTORY)
  endwhile()
endforeach()
]])
install(TARGETS stackgen RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (`cmake --install --strip`, and cpack) also drops the
# compiler's version note, as Debian's own packaging does.
if(CMAKE_OBJCOPY)
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/stackgen\")
endif()")
endif()
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/stackgen.1.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/copyright" "${CMAKE_CURRENT_BINARY_DIR}/changelog.gz"
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(CODE [[
# The DESTDIR and its made parents are walked as a path, not kept as a list,
# so that a `;` in DESTDIR stays in it.
set(at "${stackgen_root}")
while(NOT at STREQUAL stackgen_found)
  file(CHMOD "${at}" PERMISSIONS ${stackgen_dir_permissions})
  get_filename_component(at "${at}" DIRECTORY)
endwhile()
foreach(dir IN LISTS stackgen_made_now)
  file(CHMOD "${stackgen_root}${dir}" PERMISSIONS ${stackgen_dir_permissions})
endforeach()
if("$ENV{STACKGEN_CPACK_STAGING}" STREQUAL "")
  string(REPLACE ";" "\n" files "${CMAKE_INSTALL_MANIFEST_FILES}")
  set(dirs "${stackgen_made_now}")
  if(EXISTS "${stackgen_record}")
    file(READ "${stackgen_record}" before)
    while(NOT before STREQUAL "")
      stackgen_next_line(before path)
      string(FIND "\n${files}\n" "\n${path}\n" listed)
      if(path STREQUAL "" OR NOT listed EQUAL -1)
        continue()
      endif()
      if(IS_DIRECTORY "${stackgen_root}${path}" AND NOT IS_SYMLINK "${stackgen_root}${path}")
        list(APPEND dirs "${path}")
      elseif(EXISTS "${stackgen_root}${path}" OR IS_SYMLINK "${stackgen_root}${path}")
        string(APPEND files "\n${path}")
      endif()
    endwhile()
  endif()
  list(REMOVE_DUPLICATES dirs)
  list(SORT dirs ORDER DESCENDING)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES ${dirs})
  list(JOIN dirs "\n" made)
  file(WRITE "${stackgen_record}" "${files}\n${made}\n")
endif()
]])

# The removal of what installs into DESTDIR put there (or into the system,
# with DESTDIR unset).
add_custom_target(uninstall COMMAND "${CMAKE_COMMAND}" "-DSTACKGEN_BINARY_DIR=${CMAKE_BINARY_DIR}"
                                    -P "${CMAKE_CURRENT_SOURCE_DIR}/cmake/uninstall.cmake" VERBATIM)
