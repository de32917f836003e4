# Run by the `uninstall` target in the build directory, with DESTDIR as the
# install had it (relative to the build directory, where targets run):
# removes every path that installs into that destination put there, as the
# build tree's record lists it, files first and then the directories they
# made, each only when empty; then the record.  Nothing is removed unless
# every listed path is there: each one missing is named and the uninstall
# fails, as it fails when the destination has no record (after a first
# uninstall, or with the wrong DESTDIR).
cmake_minimum_required(VERSION 3.21)
include("${CMAKE_CURRENT_LIST_DIR}/installed.cmake")
stackgen_destination(root record)
if(root STREQUAL "")
  set(where "with DESTDIR unset")
else()
  set(where "under DESTDIR ${root}")
  if(NOT IS_ABSOLUTE "$ENV{DESTDIR}")
    string(APPEND where " (a relative DESTDIR is taken from the build directory)")
  endif()
endif()
if(NOT EXISTS "${record}")
  message(FATAL_ERROR "nothing to uninstall ${where}: no install from this build tree went there "
                      "(or it was uninstalled already)")
endif()

file(READ "${record}" listed)
set(rest "${listed}")
set(count 0)
set(missing 0)
while(NOT rest STREQUAL "")
  stackgen_next_line(rest path)
  if(path STREQUAL "")
    continue()
  endif()
  math(EXPR count "${count} + 1")
  if(NOT EXISTS "${root}${path}" AND NOT IS_SYMLINK "${root}${path}")
    message("Not found: ${root}${path}")
    math(EXPR missing "${missing} + 1")
  endif()
endwhile()
if(missing GREATER 0)
  message(FATAL_ERROR "not found: ${missing} of the ${count} paths that installs ${where} put there; "
                      "nothing was removed (the record: ${record})")
endif()

set(rest "${listed}")
while(NOT rest STREQUAL "")
  stackgen_next_line(rest path)
  if(path STREQUAL "")
    continue()
  endif()
  set(path "${root}${path}")
  if(IS_DIRECTORY "${path}" AND NOT IS_SYMLINK "${path}")
    execute_process(COMMAND rmdir --ignore-fail-on-non-empty -- "${path}" RESULT_VARIABLE failed
                    ERROR_VARIABLE why ERROR_STRIP_TRAILING_WHITESPACE)
    if(failed)
      message(FATAL_ERROR "cannot remove ${path}: ${why}")
    elseif(IS_DIRECTORY "${path}")
      message(STATUS "Not empty, kept: ${path}")
      continue()
    endif()
  else()
    file(REMOVE "${path}")
    if(EXISTS "${path}" OR IS_SYMLINK "${path}")
      message(FATAL_ERROR "cannot remove ${path}")
    endif()
  endif()
  message(STATUS "Removed: ${path}")
endwhile()
file(REMOVE "${record}")
