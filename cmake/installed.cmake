# What the install and the `uninstall` target share.  A relative path is
# taken from where `cmake --install` runs, or the build directory for a target.

# stackgen_physical(VAR PATH): sets VAR to the place PATH names as the
# kernel takes it, each `..` after the links before it: `realpath -m`
# (CMake's REAL_PATH collapses `..` as text first, so reaches past a link).
function(stackgen_physical var path)
  execute_process(COMMAND realpath -m -- "${path}/x" OUTPUT_VARIABLE place RESULT_VARIABLE failed
                  ERROR_VARIABLE why)
  if(failed)
    message(FATAL_ERROR " cannot resolve ${path} with coreutils realpath: ${failed} ${why}")
  endif()
  # `/x` keeps a carriage return at PATH's end: execute_process drops one before a line feed.
  string(REGEX REPLACE "(.*)/x\n$" "\\1/" place "${place}")
  string(REGEX REPLACE "(.)/$" "\\1" place "${place}")
  set(${var} "${place}" PARENT_SCOPE)
endfunction()

# stackgen_type(VAR PATH): sets VAR to what is at PATH, a link at its end not
# followed, as `stat` names it ("directory", "fifo", ...); `gone` (ENOENT or
# ENOTDIR); or `cannot look at it (stat: WHY)`, which CMake's EXISTS conflates.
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

# stackgen_read(VAR LOG): sets VAR to the lines of LOG, each once, in byte
# order (a directory before each path in it), empty when there is none;
# stops, naming it and why, when it cannot read it whole, which CMake's
# file(READ) does not say (under injected EIO it read one byte).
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
# (`/` when unset or empty) and LOG to the build tree's log of installs into
# it; takes configure's lock until the process ends, or stops without it.
function(stackgen_destination root log)
  set(place /)
  if(NOT "$ENV{DESTDIR}" STREQUAL "")
    stackgen_physical(place "$ENV{DESTDIR}")
  endif()
  string(MD5 hash "${place}")
  if(NOT EXISTS "${STACKGEN_BINARY_DIR}/install-log.lock")
    message(FATAL_ERROR " ${STACKGEN_BINARY_DIR}/install-log.lock is gone: configure the build again first")
  endif()
  file(LOCK "${STACKGEN_BINARY_DIR}/install-log.lock" GUARD PROCESS)
  set(${root} "${place}" PARENT_SCOPE)
  set(${log} "${STACKGEN_BINARY_DIR}/install-log-${hash}.txt" PARENT_SCOPE)
endfunction()

# stackgen_last_line(TEXT LINE): moves the last line of the variable TEXT,
# without its line feed, into LINE: never a CMake list, which a `;` or an
# unmatched `[` in a path would split or join to the next.
function(stackgen_last_line stackgen_text stackgen_line)
  string(REGEX REPLACE "\n$" "" stackgen_rest "${${stackgen_text}}")
  string(FIND "${stackgen_rest}" "\n" stackgen_end REVERSE)
  math(EXPR stackgen_end "${stackgen_end} + 1")
  string(SUBSTRING "${stackgen_rest}" ${stackgen_end} -1 stackgen_last)
  string(SUBSTRING "${stackgen_rest}" 0 ${stackgen_end} stackgen_rest)
  set(${stackgen_line} "${stackgen_last}" PARENT_SCOPE)
  set(${stackgen_text} "${stackgen_rest}" PARENT_SCOPE)
endfunction()
