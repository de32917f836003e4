# What `cmake --install` puts where.  Each place installs go to (the place
# DESTDIR names, or `/`) has a log in the build tree, `install-log-<hash>.txt`:
# before it writes anything, an install runs CMake's own install rules below
# once into a scratch DESTDIR in the build tree, maps what they wrote there
# onto its own, and adds to the log the directories it makes and the files it
# writes, each absolute and as the kernel takes it, a directory with a `/`
# after it.  The `uninstall` target removes what the log lists.  cpack's
# staging install keeps none (cpack-config.cmake says when one runs).
include(GNUInstallDirs)
# The kernel takes a `..` after the links before it, which the scratch tree
# lacks, and it could lead out of the scratch tree (CMake takes `\` as `/`).
foreach(var BINDIR MANDIR DOCDIR)
  if(CMAKE_INSTALL_${var} MATCHES "(^|[/\\])[.][.]([/\\]|$)")
    message(FATAL_ERROR " CMAKE_INSTALL_${var} (${CMAKE_INSTALL_${var}}) may not hold a `..` part")
  endif()
endforeach()
# The lock installs and uninstalls take in turn, made by whoever configures;
# they refuse to run without it rather than make one themselves.
file(TOUCH "${CMAKE_BINARY_DIR}/install-log.lock")

install(CODE "set(STACKGEN_BINARY_DIR \"${CMAKE_BINARY_DIR}\")
set(stackgen_objcopy \"${CMAKE_OBJCOPY}\")
include(\"${CMAKE_CURRENT_SOURCE_DIR}/cmake/installed.cmake\")")
install(CODE [[
if(DEFINED ENV{STACKGEN_SCRATCH_PREFIX})  # the scratch run: CMake's rules alone
  set(CMAKE_INSTALL_PREFIX "$ENV{STACKGEN_SCRATCH_PREFIX}")
else()
  # CMake hands DESTDIR and the prefix to the kernel a directory at a time
  # (`none/../p` makes `none`): both are replaced by the place they name; a
  # relative prefix is taken from here, then put under any DESTDIR.
  stackgen_destination(stackgen_root stackgen_log)
  if(CMAKE_INSTALL_PREFIX MATCHES "^[^/]")
    stackgen_physical(stackgen_here .)
    set(CMAKE_INSTALL_PREFIX "${stackgen_here}/${CMAKE_INSTALL_PREFIX}")
  endif()
  string(REGEX REPLACE "^/$" "" stackgen_top "${stackgen_root}")
  # stackgen_refuse(PLACE WHY): stops, naming PLACE and WHY; an empty WHY
  # stops only for what no log can hold: a line feed, or a place outside.
  function(stackgen_refuse place why)
    string(FIND "${place}/" "${stackgen_top}/" inside)
    if(NOT why AND place MATCHES "\n")
      set(why "it holds a line feed, and the log holds a path a line")
    elseif(NOT why AND NOT inside EQUAL 0)
      set(why "it is outside DESTDIR ${stackgen_root}")
    endif()
    if(why)
      message(FATAL_ERROR " ${place}: ${why}: nothing was installed")
    endif()
  endfunction()
  stackgen_physical(stackgen_place "${stackgen_top}${CMAKE_INSTALL_PREFIX}")
  if(stackgen_place MATCHES "[\\]")
    stackgen_refuse("${stackgen_place}" "it holds a backslash, which CMake's install takes as a `/`")
  endif()
  stackgen_refuse("${stackgen_place}" "")
  string(LENGTH "${stackgen_top}" stackgen_length)
  string(SUBSTRING "${stackgen_place}" ${stackgen_length} -1 CMAKE_INSTALL_PREFIX)
  string(REGEX REPLACE "^/$" "" CMAKE_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
  set(ENV{DESTDIR} "${stackgen_top}")

  # The scratch run: CMake's rules into the build tree (configure refused a
  # `..`, which could lead out), and no manifest.
  set(stackgen_plan "${STACKGEN_BINARY_DIR}/install-plan")
  execute_process(COMMAND rm -rf -- "${stackgen_plan}" COMMAND_ERROR_IS_FATAL ANY)  # CMake's fails silently
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env "DESTDIR=${stackgen_plan}"
                          "STACKGEN_SCRATCH_PREFIX=${CMAKE_INSTALL_PREFIX}" "${CMAKE_COMMAND}"
                          "-DCMAKE_INSTALL_COMPONENT=${CMAKE_INSTALL_COMPONENT}"
                          "-DCMAKE_INSTALL_CONFIG_NAME=${CMAKE_INSTALL_CONFIG_NAME}" -P "${CMAKE_CURRENT_LIST_FILE}"
                  OUTPUT_VARIABLE stackgen_out ERROR_VARIABLE stackgen_out RESULT_VARIABLE stackgen_failed)
  # One line a path, parents first; a name with a line feed prints an empty one.
  execute_process(COMMAND find "${stackgen_plan}" -mindepth 1 -name "*\n*" -printf "\n" -o -type d
                          -printf "%P/\n" -o -printf "%P\n" OUTPUT_VARIABLE stackgen_list ERROR_VARIABLE stackgen_why
                  RESULT_VARIABLE stackgen_found)
  execute_process(COMMAND rm -rf -- "${stackgen_plan}" COMMAND_ERROR_IS_FATAL ANY)
  if(stackgen_failed OR NOT stackgen_found EQUAL 0)
    message(FATAL_ERROR " the install's scratch run failed (${stackgen_failed}; find: ${stackgen_found}):\n"
                        "${stackgen_out}${stackgen_why}nothing was installed")
  elseif(stackgen_list MATCHES "(^|\n)\n")
    stackgen_refuse("${stackgen_root}" "a path to install there holds a line feed, and the log holds a path a line")
  endif()
  # Each path mapped onto DESTDIR as the kernel takes it, a link at its end
  # not followed: one at a file's place goes (CMake writes through it).
  set(stackgen_made "")
  set(stackgen_files "")
  set(stackgen_links "")
  while(NOT stackgen_list STREQUAL "")
    stackgen_last_line(stackgen_list stackgen_entry)
    string(REGEX REPLACE "/$" "" stackgen_path "${stackgen_top}/${stackgen_entry}")
    get_filename_component(stackgen_dir "${stackgen_path}" DIRECTORY)
    get_filename_component(stackgen_name "${stackgen_path}" NAME)
    stackgen_physical(stackgen_place "${stackgen_dir}")
    string(APPEND stackgen_place "/${stackgen_name}")
    stackgen_type(stackgen_what "${stackgen_place}")
    stackgen_refuse("${stackgen_place}" "")
    if(NOT stackgen_entry MATCHES "/$")
      if(NOT stackgen_what MATCHES "^(gone|regular|symbolic link)" OR IS_DIRECTORY "${stackgen_place}")
        stackgen_refuse("${stackgen_place}" "a file is to be written there, but it is: ${stackgen_what}")
      elseif(stackgen_what STREQUAL "symbolic link")
        string(APPEND stackgen_links "${stackgen_place}\n")
      endif()
      string(APPEND stackgen_files "${stackgen_place}\n")
      set(stackgen_at_${stackgen_name} "${stackgen_place}")
    elseif(stackgen_what STREQUAL "gone")
      string(PREPEND stackgen_made "${stackgen_place}/\n")
    elseif(NOT IS_DIRECTORY "${stackgen_place}")
      stackgen_refuse("${stackgen_place}" "a directory is to be there, but it is: ${stackgen_what}")
    endif()
  endwhile()
  # The log is written beside and read back before it replaces the one
  # before: CMake does not check a short write (it lost one on a full disk).
  if("$ENV{STACKGEN_CPACK_STAGING}" STREQUAL "")
    stackgen_read(stackgen_lines "${stackgen_log}")
    string(APPEND stackgen_lines "${stackgen_made}${stackgen_files}")
    file(WRITE "${stackgen_log}.new" "${stackgen_lines}")
    file(READ "${stackgen_log}.new" stackgen_written)
    if(NOT stackgen_written STREQUAL stackgen_lines)
      file(REMOVE "${stackgen_log}.new")
      message(FATAL_ERROR " ${stackgen_log}.new: the log of this install could not be written whole "
                          "(is the disk full?), and the log is as it was: nothing was installed")
    endif()
    file(RENAME "${stackgen_log}.new" "${stackgen_log}")
  endif()
  # Directories made 0755 before CMake's mkdir takes the umask (lintian failed
  # 0700 ones), a DESTDIR not there yet too, unlogged; then links at files go;
  # a path a line to xargs, so none is split at a blank or a `;`.
  stackgen_type(stackgen_what "${stackgen_root}")
  if(stackgen_what STREQUAL "gone")
    string(PREPEND stackgen_made "${stackgen_root}\n")
  endif()
  execute_process(COMMAND printf %s "${stackgen_made}" COMMAND xargs -r -d "\n" install -d -m 755 --
                  COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND printf %s "${stackgen_links}" COMMAND xargs -r -d "\n" rm -f -- COMMAND_ERROR_IS_FATAL ANY)
endif()
]])
install(TARGETS stackgen RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/stackgen.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/copyright" "${CMAKE_CURRENT_BINARY_DIR}/changelog.gz"
        DESTINATION "${CMAKE_INSTALL_DOCDIR}")
install(CODE [[
if(DEFINED ENV{STACKGEN_SCRATCH_PREFIX})
  return()  # before CMake writes its manifest
endif()
# A stripped install (`cmake --install --strip`, and cpack) also drops the
# compiler's version note, as Debian's own packaging does.
if(CMAKE_INSTALL_DO_STRIP AND stackgen_objcopy)
  execute_process(COMMAND "${stackgen_objcopy}" --remove-section=.comment "${stackgen_at_stackgen}"
                  COMMAND_ERROR_IS_FATAL ANY)
endif()
]])

# The removal of what installs into DESTDIR (or, unset, /) put there.
add_custom_target(uninstall COMMAND "${CMAKE_COMMAND}" "-DSTACKGEN_BINARY_DIR=${CMAKE_BINARY_DIR}"
                                    -P "${CMAKE_CURRENT_SOURCE_DIR}/cmake/uninstall.cmake" VERBATIM)
