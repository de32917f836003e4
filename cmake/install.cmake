# What `cmake --install` puts where, and the directories it makes: 0755
# whatever the umask (CMake's mkdir takes it: under umask 077 they were
# 0700, and lintian failed the package), as in cpack's staging tree.
include(GNUInstallDirs)
# The install() rules below and the plan of the install take each
# configured directory as written: so what CMake's install() takes
# otherwise is refused (it made `x` of `x/../bin`).
foreach(var BINDIR MANDIR DOCDIR)
  if(CMAKE_INSTALL_${var} MATCHES "[$\\\"]|^~|(^|/)[.][.]?(/|$)")
    message(FATAL_ERROR " CMAKE_INSTALL_${var} (${CMAKE_INSTALL_${var}}) holds `${CMAKE_MATCH_0}`: a configured "
                        "directory may not hold `$`, `\\` or `\"`, which CMake's install rewrites, a leading `~`, "
                        "which it takes as a home directory, nor a `.` or `..` part, which it makes as written")
  endif()
endforeach()
# The lock installs and uninstalls take in turn, made by whoever builds,
# so that a root install leaves none a later one as yourself cannot open.
file(TOUCH "${CMAKE_BINARY_DIR}/install-log.lock")

# Each place installs go to (the place DESTDIR names, or `/`) has a log in
# the build tree, `install-log-<hash>.txt`.  Before it copies anything, each
# install adds to it the directories it is to make, parents first, then its
# files, each absolute and as the kernel takes it, a directory with a `/`
# after it: read from its end, the log names each path before the directory
# that holds it.  The `uninstall` target removes what it lists.  cpack's
# staging install keeps none (cpack-config.cmake says when one runs).
install(CODE "set(STACKGEN_BINARY_DIR \"${CMAKE_BINARY_DIR}\")
set(stackgen_objcopy \"${CMAKE_OBJCOPY}\")
include(\"${CMAKE_CURRENT_SOURCE_DIR}/cmake/installed.cmake\")")
install(CODE [[
# CMake hands DESTDIR and the prefix to the kernel a directory at a time
# (`none/../p` makes `none`): both are replaced by the place they name.
stackgen_destination(stackgen_root stackgen_log)
# CMake takes a relative prefix from here, then puts it under any DESTDIR.
if(CMAKE_INSTALL_PREFIX MATCHES "^[^/]")
  stackgen_physical(stackgen_here .)
  set(CMAKE_INSTALL_PREFIX "${stackgen_here}/${CMAKE_INSTALL_PREFIX}")
endif()
string(REGEX REPLACE "^/$" "" stackgen_top "${stackgen_root}")
stackgen_physical(stackgen_place "${stackgen_top}${CMAKE_INSTALL_PREFIX}")
string(FIND "${stackgen_place}/" "${stackgen_top}/" stackgen_inside)
if(stackgen_inside EQUAL 0)  # else stackgen_plan refuses each place under it
  string(LENGTH "${stackgen_top}" stackgen_length)
  string(SUBSTRING "${stackgen_place}" ${stackgen_length} -1 CMAKE_INSTALL_PREFIX)
  string(REGEX REPLACE "^/$" "" CMAKE_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
endif()
set(ENV{DESTDIR} "${stackgen_top}")

# stackgen_plan(DIR NAME): adds to stackgen_files where the install writes
# NAME in DIR, a configured install directory, and to stackgen_made the
# directories it makes on the way, parents first, once each place passes a
# check as the kernel takes it; else it stops, naming the place and why.
function(stackgen_plan dir name)
  if(NOT dir MATCHES "^/")
    set(dir "${CMAKE_INSTALL_PREFIX}/${dir}")
  endif()
  stackgen_physical(at "$ENV{DESTDIR}${dir}")
  set(place "${at}/${name}")
  stackgen_type(type "${place}")
  string(FIND "${place}" "${stackgen_top}/" inside)
  set(why "")
  if(place MATCHES "\n")
    set(why "it holds a line feed, and the log holds a path a line")
  elseif(place MATCHES "[\\]")
    set(why "it holds a backslash, which CMake's install takes as a `/`")
  elseif(NOT inside EQUAL 0)
    set(why "it is outside DESTDIR ${stackgen_root}")
  elseif(NOT type MATCHES "^(gone|regular|symbolic link)" OR IS_DIRECTORY "${place}")
    # CMake replaces a link, but writes into a FIFO (it hung) or a device.
    set(why "a file is to be written there, but it is: ${type}")
  endif()
  set(chain "")
  while(NOT why)
    stackgen_type(type "${at}")
    string(FIND "\n${stackgen_made}" "\n${at}/\n" seen)
    string(FIND "${at}" "${stackgen_top}/" below)
    if(type STREQUAL "directory" OR NOT seen EQUAL -1)
      break()
    elseif(NOT type STREQUAL "gone")
      set(place "${at}")
      set(why "a directory is to be there, but it is: ${type}")
    elseif(below EQUAL 0)  # the DESTDIR and its parents are not logged
      set(chain "${at}/\n${chain}")
    endif()
    get_filename_component(at "${at}" DIRECTORY)
  endwhile()
  if(why)
    message(FATAL_ERROR " ${place}: ${why}: nothing was installed")
  endif()
  set(stackgen_files "${stackgen_files}${place}\n" PARENT_SCOPE)
  set(stackgen_at_${name} "${place}" PARENT_SCOPE)
  set(stackgen_made "${stackgen_made}${chain}" PARENT_SCOPE)
endfunction()
set(stackgen_files "")
set(stackgen_made "")
]])
# Each file the install() rules below write, its directory quoted as CMake
# quotes a DESTINATION in its own install script.
install(CODE "stackgen_plan(\"${CMAKE_INSTALL_BINDIR}\" stackgen)
stackgen_plan(\"${CMAKE_INSTALL_MANDIR}/man1\" stackgen.1.gz)
stackgen_plan(\"${CMAKE_INSTALL_DOCDIR}\" copyright)
stackgen_plan(\"${CMAKE_INSTALL_DOCDIR}\" changelog.gz)")
install(CODE [[
# The log is written beside and read back before it replaces the one
# before: CMake does not check a short write (it lost one on a full disk).
set(stackgen_lines "${stackgen_made}${stackgen_files}")
if("$ENV{STACKGEN_CPACK_STAGING}" STREQUAL "")
  stackgen_read(stackgen_before "${stackgen_log}")
  string(PREPEND stackgen_lines "${stackgen_before}")
  file(WRITE "${stackgen_log}.new" "${stackgen_lines}")
  file(READ "${stackgen_log}.new" stackgen_written)
  if(NOT stackgen_written STREQUAL stackgen_lines)
    file(REMOVE "${stackgen_log}.new")
    message(FATAL_ERROR " ${stackgen_log}.new: the log of this install could not be written whole "
                        "(is the disk full?), and the log is as it was: nothing was installed")
  endif()
  file(RENAME "${stackgen_log}.new" "${stackgen_log}")
endif()
stackgen_type(stackgen_what "${stackgen_root}")
if(stackgen_what STREQUAL "gone")  # made 0755, as CMake's mkdir would take the umask
  execute_process(COMMAND install -d -m 755 -- "${stackgen_root}" COMMAND_ERROR_IS_FATAL ANY)
endif()
]])
install(TARGETS stackgen RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/stackgen.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/copyright" "${CMAKE_CURRENT_BINARY_DIR}/changelog.gz"
        DESTINATION "${CMAKE_INSTALL_DOCDIR}")
install(CODE [[
# A stripped install (`cmake --install --strip`, and cpack) also drops the
# compiler's version note, as Debian's own packaging does.
if(CMAKE_INSTALL_DO_STRIP AND stackgen_objcopy)
  execute_process(COMMAND "${stackgen_objcopy}" --remove-section=.comment "${stackgen_at_stackgen}"
                  COMMAND_ERROR_IS_FATAL ANY)
endif()
# Each directory the log lists while it is as an install left it (one that
# stopped halfway too) and not 0755 already: root's are left to root.
while(NOT stackgen_lines STREQUAL "")
  stackgen_last_line(stackgen_lines stackgen_line)
  if(stackgen_line MATCHES "/$")
    stackgen_entry("${stackgen_line}" stackgen_dir stackgen_why)
    if(stackgen_why STREQUAL "")
      execute_process(COMMAND find "${stackgen_dir}" -maxdepth 0 ! -perm 755 -exec chmod 00755 -- {} +
                      COMMAND_ERROR_IS_FATAL ANY)
    endif()
  endif()
endwhile()
]])

# The removal of what installs into DESTDIR (or, unset, /) put there.
add_custom_target(uninstall COMMAND "${CMAKE_COMMAND}" "-DSTACKGEN_BINARY_DIR=${CMAKE_BINARY_DIR}"
                                    -P "${CMAKE_CURRENT_SOURCE_DIR}/cmake/uninstall.cmake" VERBATIM)
