# Run by an install before CMake's rules copy anything (install.cmake).  The
# scratch run is told by a `-D`, which no `cmake --install` can set.
if(DEFINED STACKGEN_SCRATCH_PREFIX)
  string(REGEX REPLACE "[|]$" "" CMAKE_INSTALL_PREFIX "${STACKGEN_SCRATCH_PREFIX}")
  return()
endif()
# CMake's link modes would install links, to strip through and to package.
if(NOT "$ENV{CMAKE_INSTALL_MODE}" MATCHES "^(COPY)?$")
  message(FATAL_ERROR " CMAKE_INSTALL_MODE=$ENV{CMAKE_INSTALL_MODE}: stackgen installs copies: nothing was installed")
endif()
# DESTDIR and the prefix are replaced by the place they name (CMake makes
# `none` of `none/../p`); a relative prefix is taken from here.
stackgen_destination(stackgen_root stackgen_log)
if(CMAKE_INSTALL_PREFIX MATCHES "^[^/]")
  stackgen_physical(stackgen_here .)
  set(CMAKE_INSTALL_PREFIX "${stackgen_here}/${CMAKE_INSTALL_PREFIX}")
endif()
string(REGEX REPLACE "^/$" "" stackgen_top "${stackgen_root}")
# stackgen_refuse(PLACE WHY): stops, naming PLACE and WHY; with WHY empty,
# only for a line feed, which no log line holds, or a place outside.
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
# DESTDIR, or the nearest of its parents that is there, must be a directory.
set(stackgen_up "${stackgen_root}")
stackgen_type(stackgen_what "${stackgen_up}")
while(stackgen_what STREQUAL "gone")
  get_filename_component(stackgen_up "${stackgen_up}" DIRECTORY)
  stackgen_type(stackgen_what "${stackgen_up}")
endwhile()
if(NOT stackgen_what STREQUAL "directory")
  stackgen_refuse("${stackgen_up}" "DESTDIR ${stackgen_root} needs a directory there, but it is: ${stackgen_what}")
endif()
stackgen_physical(stackgen_place "${stackgen_top}${CMAKE_INSTALL_PREFIX}")
if(stackgen_place MATCHES "[\\]")
  stackgen_refuse("${stackgen_place}" "it holds a backslash, which CMake's install takes as a `/`")
endif()
stackgen_refuse("${stackgen_place}" "")
string(LENGTH "${stackgen_top}" stackgen_length)
string(SUBSTRING "${stackgen_place}" ${stackgen_length} -1 CMAKE_INSTALL_PREFIX)
string(REGEX REPLACE "^/$" "" CMAKE_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(ENV{DESTDIR} "${stackgen_top}")

# The scratch run: CMake's rules into the build tree, and no manifest; the
# prefix ends in `|`, as `-D` drops trailing blanks.
set(stackgen_plan "${STACKGEN_BINARY_DIR}/install-plan")
execute_process(COMMAND rm -rf -- "${stackgen_plan}" COMMAND_ERROR_IS_FATAL ANY)  # CMake's fails silently
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "DESTDIR=${stackgen_plan}" "${CMAKE_COMMAND}"
                        "-DSTACKGEN_SCRATCH_PREFIX=${CMAKE_INSTALL_PREFIX}|"
                        "-DCMAKE_INSTALL_COMPONENT=${CMAKE_INSTALL_COMPONENT}"
                        "-DCMAKE_INSTALL_CONFIG_NAME=${CMAKE_INSTALL_CONFIG_NAME}"
                        -P "${STACKGEN_BINARY_DIR}/cmake_install.cmake"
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
# not followed: one at a file's place goes, as CMake leaves it "Up-to-date"
# if its target is not older, and the strip would write through it.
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
# cpack's staging install, run in cpack's process, not as a script, has none.
if(DEFINED CMAKE_SCRIPT_MODE_FILE)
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
# Directories made 0755 (lintian failed 0700 ones), a new DESTDIR unlogged;
# then links at files go; a path a line to xargs, never split at a blank.
if(NOT stackgen_up STREQUAL stackgen_root)
  string(PREPEND stackgen_made "${stackgen_root}\n")
endif()
execute_process(COMMAND printf %s "${stackgen_made}" COMMAND xargs -r -d "\n" install -d -m 755 --
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND printf %s "${stackgen_links}" COMMAND xargs -r -d "\n" rm -f -- COMMAND_ERROR_IS_FATAL ANY)
