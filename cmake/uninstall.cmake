# Run by the `uninstall` target in the build directory, with DESTDIR as the
# install had it, in any spelling of the same place (a relative one is taken
# from the build directory, where targets run): removes what the build
# tree's record of that place lists, the files and then the directories
# they made, each only when empty; then the record.  It never removes a
# link, nor anything a link leads to: such a path is kept and named, as is
# one already gone.  When a path cannot be removed, it says which and fails,
# and keeps the record, so that a rerun once that is mended (or after an
# interrupt) finishes the job.  An uninstall that removes nothing fails.
cmake_minimum_required(VERSION 3.21)
include("${CMAKE_CURRENT_LIST_DIR}/installed.cmake")
stackgen_destination(root record)
if(root STREQUAL "/")
  set(where "with DESTDIR unset (or /)")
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

file(READ "${record}" rest)
set(count 0)
set(removed 0)
set(failed 0)
while(NOT rest STREQUAL "")
  stackgen_next_line(rest entry)
  if(entry STREQUAL "")
    continue()
  endif()
  math(EXPR count "${count} + 1")
  stackgen_entry("${entry}" path why)
  if(why STREQUAL "gone")
    message(STATUS "Already gone: ${path}")
    continue()
  elseif(NOT why STREQUAL "")
    message(STATUS "Kept, ${why}: ${path}")
    continue()
  endif()
  # CMake's file(REMOVE) would end the script at the first failure.
  set(command rm -f)
  if(entry MATCHES "/$")
    set(command rmdir --ignore-fail-on-non-empty)
  endif()
  execute_process(COMMAND ${command} -- "${path}" RESULT_VARIABLE error ERROR_VARIABLE error_text
                  ERROR_STRIP_TRAILING_WHITESPACE)
  if(NOT error AND IS_DIRECTORY "${path}")
    message(STATUS "Not empty, kept: ${path}")
  elseif(error)
    string(REGEX REPLACE ".*: " "" error_text "${error_text}")  # strerror, after the quoted path
    message("Cannot remove ${path}: ${error_text}")
    math(EXPR failed "${failed} + 1")
  else()
    message(STATUS "Removed: ${path}")
    math(EXPR removed "${removed} + 1")
  endif()
endwhile()
if(failed GREATER 0)
  message(FATAL_ERROR "could not remove ${failed} of the ${count} paths that installs ${where} put there; "
                      "the record is kept, so that this uninstall, run again once that is mended, finishes "
                      "(the record: ${record})")
endif()
file(REMOVE "${record}")
if(removed EQUAL 0)
  message(FATAL_ERROR "nothing to uninstall ${where}: of the ${count} paths that installs put there, none "
                      "was left to remove, so the record was removed")
endif()
