# What `cmake --install` puts where, and the directories it makes: 0755
# whatever the umask of whoever builds or installs (CMake makes them with
# mkdir, which the umask narrows: under umask 077 they were 0700, and
# lintian failed the package), so they are set again once made.  cpack's
# staging tree gets the same modes from the same list.
include(GNUInstallDirs)
set(stackgen_dir_permissions OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Each place installs go to (the place DESTDIR names, or `/` without one)
# has a record in the build tree, `install-record-<hash>.txt`, of what they
# put there: the files, then the directories they made, each with a `/`
# after it, the latest made first (so each before its parent); every path
# absolute and as the kernel took it (no `..`, no link on the way).  The
# install writes it before it copies anything, so an install that stops
# halfway leaves a record too, and keeps what the record listed before while
# that is still there.
# `cmake --build DIR --target uninstall` removes what the record of DESTDIR
# lists, then the record.  cpack's staging install keeps no record
# (cpack-config.cmake says when one runs).
set(stackgen_installed_files ${CMAKE_INSTALL_BINDIR}/stackgen ${CMAKE_INSTALL_MANDIR}/man1/stackgen.1.gz
    ${CMAKE_INSTALL_DOCDIR}/copyright ${CMAKE_INSTALL_DOCDIR}/changelog.gz)
install(CODE "set(stackgen_installed_files ${stackgen_installed_files})
set(stackgen_dir_permissions ${stackgen_dir_permissions})
set(STACKGEN_BINARY_DIR \"${CMAKE_BINARY_DIR}\")
include(\"${CMAKE_CURRENT_SOURCE_DIR}/cmake/installed.cmake\")")
install(CODE [[
# This block runs before anything is copied, and writes nothing but the
# record, last.  What could not be recorded, or installed where it was
# asked, is refused first.  A `\` is one: CMake's install takes it as a `/`.
foreach(stackgen_what DESTDIR prefix)
  set(stackgen_value "${CMAKE_INSTALL_PREFIX}")
  if(stackgen_what STREQUAL DESTDIR)
    set(stackgen_value "$ENV{DESTDIR}")
  endif()
  string(FIND "${stackgen_value}" "\\" stackgen_backslash)
  if(stackgen_value MATCHES "\n")
    message(FATAL_ERROR " the ${stackgen_what} holds a line feed, and the record of what an install put where "
                        "holds a path a line: nothing was installed")
  elseif(NOT stackgen_backslash EQUAL -1)
    message(FATAL_ERROR " the ${stackgen_what} holds a backslash, which CMake's install takes as a `/` "
                        "(${stackgen_value}): nothing was installed")
  endif()
endforeach()
# CMake hands DESTDIR and the prefix to the kernel as written, a directory
# at a time: `none/../p` makes `none` and leaves it, and a leading `~` is
# taken as a home directory.  So they are replaced by the place they name,
# spelled with no `..`, link or doubled `/`; the prefix must stay inside
# DESTDIR.
stackgen_destination(stackgen_root stackgen_record)
# CMake takes a relative prefix from here, then puts it under any DESTDIR.
if(CMAKE_INSTALL_PREFIX MATCHES "^[^/]")
  stackgen_physical(stackgen_here .)
  set(CMAKE_INSTALL_PREFIX "${stackgen_here}/${CMAKE_INSTALL_PREFIX}")
endif()
string(REGEX REPLACE "^/$" "" stackgen_top "${stackgen_root}")
stackgen_physical(stackgen_place "${stackgen_top}${CMAKE_INSTALL_PREFIX}/")
string(FIND "${stackgen_place}/" "${stackgen_top}/" stackgen_inside)
if(NOT stackgen_inside EQUAL 0)
  message(FATAL_ERROR " the prefix ${CMAKE_INSTALL_PREFIX} leads out of DESTDIR ${stackgen_root}, "
                      "to ${stackgen_place}: nothing was installed")
endif()
string(LENGTH "${stackgen_top}" stackgen_length)
string(SUBSTRING "${stackgen_place}" ${stackgen_length} -1 CMAKE_INSTALL_PREFIX)
string(REGEX REPLACE "^/$" "" CMAKE_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(ENV{DESTDIR} "${stackgen_top}")
# stackgen_target(VAR DIR): where the files of DIR, an install directory,
# land.
function(stackgen_target var dir)
  if(NOT IS_ABSOLUTE "${dir}")
    set(dir "${CMAKE_INSTALL_PREFIX}/${dir}")
  endif()
  stackgen_physical(place "$ENV{DESTDIR}${dir}")
  set(${var} "${place}" PARENT_SCOPE)
endfunction()

# A DESTDIR that does not exist yet is made, with any missing parent, 0755
# like the rest, but not recorded: the staging tree is the packager's.
set(stackgen_found "${stackgen_root}")
while(NOT EXISTS "${stackgen_found}")  # `/` exists
  get_filename_component(stackgen_found "${stackgen_found}" DIRECTORY)
endwhile()
# The files this install puts where, and the directories it makes, latest
# first: each of its chains deepest first, before the chains made earlier.
set(stackgen_files "")
set(stackgen_made "")
foreach(stackgen_file IN LISTS stackgen_installed_files)
  get_filename_component(stackgen_dir "${stackgen_file}" DIRECTORY)
  get_filename_component(stackgen_name "${stackgen_file}" NAME)
  stackgen_target(stackgen_at "${stackgen_dir}")
  string(APPEND stackgen_files "${stackgen_at}/${stackgen_name}\n")
  set(stackgen_chain "")
  while(NOT EXISTS "${stackgen_at}" AND NOT IS_SYMLINK "${stackgen_at}")
    string(FIND "\n${stackgen_made}" "\n${stackgen_at}/\n" stackgen_seen)
    string(FIND "${stackgen_root}/" "${stackgen_at}/" stackgen_destdir)
    if(NOT stackgen_seen EQUAL -1)
      break()
    elseif(NOT stackgen_destdir EQUAL 0)
      string(APPEND stackgen_chain "${stackgen_at}/\n")
    endif()
    get_filename_component(stackgen_at "${stackgen_at}" DIRECTORY)
  endwhile()
  if((EXISTS "${stackgen_at}" OR IS_SYMLINK "${stackgen_at}") AND NOT IS_DIRECTORY "${stackgen_at}")
    message(FATAL_ERROR " ${stackgen_at} is not a directory, so nothing can be installed under it: "
                        "nothing was installed")
  endif()
  set(stackgen_made "${stackgen_chain}${stackgen_made}")
endforeach()

if("$ENV{STACKGEN_CPACK_STAGING}" STREQUAL "")
  set(stackgen_dirs_before "")
  if(EXISTS "${stackgen_record}")
    file(READ "${stackgen_record}" stackgen_before)
    while(NOT stackgen_before STREQUAL "")
      stackgen_next_line(stackgen_before stackgen_line)
      string(FIND "\n${stackgen_files}${stackgen_made}" "\n${stackgen_line}\n" stackgen_listed)
      if(stackgen_line STREQUAL "" OR NOT stackgen_listed EQUAL -1)
        continue()
      endif()
      stackgen_entry("${stackgen_line}" stackgen_path stackgen_why)
      if(NOT stackgen_why STREQUAL "")
        continue()
      elseif(stackgen_line MATCHES "/$")
        string(APPEND stackgen_dirs_before "${stackgen_line}\n")
      else()
        string(APPEND stackgen_files "${stackgen_line}\n")
      endif()
    endwhile()
  endif()
  file(WRITE "${stackgen_record}" "${stackgen_files}${stackgen_made}${stackgen_dirs_before}")
endif()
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
# The DESTDIR and its made parents are walked as a path, and the made
# directories a line at a time, so that a `;` or `[` in a path stays in it.
set(stackgen_at "${stackgen_root}")
while(NOT stackgen_at STREQUAL stackgen_found)
  file(CHMOD "${stackgen_at}" PERMISSIONS ${stackgen_dir_permissions})
  get_filename_component(stackgen_at "${stackgen_at}" DIRECTORY)
endwhile()
set(stackgen_rest "${stackgen_made}")
while(NOT stackgen_rest STREQUAL "")
  stackgen_next_line(stackgen_rest stackgen_dir)
  file(CHMOD "${stackgen_dir}" PERMISSIONS ${stackgen_dir_permissions})
endwhile()
]])

# The removal of what installs into DESTDIR put there (or into the system,
# with DESTDIR unset).
add_custom_target(uninstall COMMAND "${CMAKE_COMMAND}" "-DSTACKGEN_BINARY_DIR=${CMAKE_BINARY_DIR}"
                                    -P "${CMAKE_CURRENT_SOURCE_DIR}/cmake/uninstall.cmake" VERBATIM)
