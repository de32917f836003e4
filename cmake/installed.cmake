# What the install and the `uninstall` target share.  Both run in script
# mode, where a relative path is taken from the working directory: where
# `cmake --install` runs, and the build directory for a target.

# stackgen_physical(VAR PATH): sets VAR to the place PATH names as the
# kernel takes it, each `..` after the links before it, a part not there
# yet as written: coreutils `realpath -m`.  CMake's REAL_PATH and ABSOLUTE
# collapse `..` as text first, and so reach another place through a link.
function(stackgen_physical var path)
  execute_process(COMMAND realpath -m -- "${path}/x" OUTPUT_VARIABLE place RESULT_VARIABLE failed
                  ERROR_VARIABLE why)
  if(failed)
    message(FATAL_ERROR " cannot resolve ${path} with coreutils realpath: ${failed} ${why}")
  endif()
  # The `/x` keeps a carriage return that ends PATH from the line feed after
  # it: execute_process drops the one before the other.
  string(REGEX REPLACE "/x\n$" "" place "${place}")
  if(place STREQUAL "")
    set(place /)
  endif()
  set(${var} "${place}" PARENT_SCOPE)
endfunction()

# stackgen_type(VAR PATH): sets VAR to what is at PATH, a link at its end
# not followed, as coreutils `stat` names it ("directory", "fifo", ...);
# `gone` (ENOENT, or ENOTDIR: a directory on the way is something else
# now); or `cannot look at it (stat: WHY)`.  CMake's EXISTS tells none of
# these apart, and says no to a file it may not read.
function(stackgen_type var path)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env LC_ALL=C stat -c %F -- "${path}" OUTPUT_VARIABLE type
                  ERROR_VARIABLE why RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(why MATCHES "': (No such file or directory|Not a directory)\n$")
    set(type gone)
  elseif(failed)
    string(REGEX REPLACE ".*: |\n$" "" why "${why}")  # strerror, after the quoted path
    set(type "cannot look at it (stat: ${why})")
  endif()
  set(${var} "${type}" PARENT_SCOPE)
endfunction()

# stackgen_read(VAR LOG): sets VAR to the lines of the log LOG, each once,
# in byte order (so a directory comes before each path in it), empty when
# there is none; stops, naming it and why, when it cannot read it whole:
# CMake's file(READ) does not say so (under injected EIO it read one byte).
function(stackgen_read var log)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env LC_ALL=C sort -u -- "${log}" OUTPUT_VARIABLE text
                  ERROR_VARIABLE why RESULT_VARIABLE failed)
  if(failed AND NOT why MATCHES "^sort: .*: No such file or directory\n$")
    string(REGEX REPLACE ".*: |\n$" "" why "${why}")
    message(FATAL_ERROR " ${log}: the log cannot be read (sort: ${why}): nothing was done")
  endif()
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

# stackgen_destination(ROOT LOG): sets ROOT to the place DESTDIR names
# (`/` when unset or empty) and LOG to the build tree's log of installs
# into it, which every spelling of that place reaches, and no other; and
# takes the build tree's lock until this install or uninstall ends, or
# stops when configure's lock is gone (file(LOCK) would make its own).
function(stackgen_destination root log)
  set(place /)
  if(NOT "$ENV{DESTDIR}" STREQUAL "")
    stackgen_physical(place "$ENV{DESTDIR}")
  endif()
  string(MD5 hash "${place}")
  set(lock "${STACKGEN_BINARY_DIR}/install-log.lock")
  if(NOT EXISTS "${lock}")
    message(FATAL_ERROR " ${lock} is gone: configure the build again, as whoever built it, first")
  endif()
  file(LOCK "${lock}" GUARD PROCESS)
  set(${root} "${place}" PARENT_SCOPE)
  set(${log} "${STACKGEN_BINARY_DIR}/install-log-${hash}.txt" PARENT_SCOPE)
endfunction()

# stackgen_each(LINES COMMAND...): runs COMMAND on each line of LINES, none
# split at a blank or a `;`; stops when it fails.
function(stackgen_each lines)
  execute_process(COMMAND printf %s "${lines}" COMMAND xargs -r -d "\n" ${ARGN} -- COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# stackgen_last_line(TEXT LINE): moves the last line of the variable TEXT,
# without its line feed, into the variable LINE.  Logs are walked a line at
# a time and never as CMake lists, so that a `;` or an unmatched `[` in a
# path neither splits it nor joins it to the next.
function(stackgen_last_line stackgen_text stackgen_line)
  string(REGEX REPLACE "\n$" "" stackgen_rest "${${stackgen_text}}")
  string(FIND "${stackgen_rest}" "\n" stackgen_end REVERSE)
  math(EXPR stackgen_end "${stackgen_end} + 1")
  string(SUBSTRING "${stackgen_rest}" ${stackgen_end} -1 stackgen_last)
  string(SUBSTRING "${stackgen_rest}" 0 ${stackgen_end} stackgen_rest)
  set(${stackgen_line} "${stackgen_last}" PARENT_SCOPE)
  set(${stackgen_text} "${stackgen_rest}" PARENT_SCOPE)
endfunction()

# stackgen_entry(ENTRY PATH WHY): for a line of a log, ENTRY (a file's
# path, or a directory's and `/`), sets PATH to the path and WHY to what
# keeps it from removal: empty when it is as the install left it (a
# directory, or a regular file); `gone`; `a ... now`, what stands there
# instead; or `cannot ...`, as when a link now leads to it, so that it may
# be the install's, moved.
function(stackgen_entry entry path_var why_var)
  string(REGEX REPLACE "/$" "" path "${entry}")
  get_filename_component(parent "${path}" DIRECTORY)
  stackgen_type(why "${path}")
  if(NOT why MATCHES "^(gone|cannot)")
    stackgen_physical(physical_parent "${parent}")
    if(NOT physical_parent STREQUAL parent)
      set(why "cannot tell it is the install's: a link leads to it")
    elseif((entry MATCHES "/$" AND why STREQUAL "directory") OR (NOT entry MATCHES "/$" AND why MATCHES "^regular"))
      set(why "")
    else()
      set(why "a ${why} now")
    endif()
  endif()
  set(${path_var} "${path}" PARENT_SCOPE)
  set(${why_var} "${why}" PARENT_SCOPE)
endfunction()
