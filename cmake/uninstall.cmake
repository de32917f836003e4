# Run by the `uninstall` target in the build directory, with DESTDIR as the
# install had it, in any spelling (a relative one is taken from here).  It
# handles each path the log lists once, from the log's end, so each before
# the directory that holds it, a directory removed only when empty; the log
# goes only when each path was removed, gone, or replaced by what the
# install did not make.
cmake_minimum_required(VERSION 3.21)
include("${CMAKE_CURRENT_LIST_DIR}/installed.cmake")
stackgen_destination(root log)
if(root STREQUAL "/")
  set(where "with DESTDIR unset (or /)")
else()
  set(where "under DESTDIR ${root}")
  if(NOT IS_ABSOLUTE "$ENV{DESTDIR}")
    string(APPEND where " (a relative DESTDIR is taken from the build directory)")
  endif()
endif()
stackgen_read(rest "${log}")
if(rest STREQUAL "")
  message(FATAL_ERROR "nothing to uninstall ${where}: no install from this build tree went there "
                      "(or it was uninstalled already)")
endif()

set(count 0)
set(removed 0)
set(failed 0)
while(NOT rest STREQUAL "")
  stackgen_last_line(rest entry)
  # A path logged twice (two installs made one directory) is taken at its
  # first line, after all that the log lists after it: what it may hold.
  string(FIND "\n${rest}" "\n${entry}\n" again)
  if(entry STREQUAL "" OR NOT again EQUAL -1)
    continue()
  endif()
  math(EXPR count "${count} + 1")
  stackgen_entry("${entry}" path why)
  set(command rm -f)
  if(entry MATCHES "/$")
    set(command rmdir --ignore-fail-on-non-empty)
  endif()
  set(error 0)
  if(why STREQUAL "")
    # CMake's file(REMOVE) says nothing when it fails.
    execute_process(COMMAND ${command} -- "${path}" RESULT_VARIABLE error ERROR_VARIABLE why)
    string(REGEX REPLACE ".*: |\n$" "" why "${why}")  # strerror, after the quoted path
    if(NOT error MATCHES "^[0-9]+$")
      string(REPLACE ";" " " why "${command} does not run: ${error}")
    endif()
  endif()
  if(why STREQUAL "gone")
    message(STATUS "Already gone: ${path}")
  elseif(why MATCHES "^cannot" OR error)
    message("Cannot remove ${path}: ${why}")
    math(EXPR failed "${failed} + 1")
  elseif(NOT why STREQUAL "")
    message(STATUS "Kept, ${why}: ${path}")
  elseif(IS_DIRECTORY "${path}")
    message(STATUS "Not empty, kept: ${path}")
  else()
    message(STATUS "Removed: ${path}")
    math(EXPR removed "${removed} + 1")
  endif()
endwhile()
if(failed GREATER 0)
  message(FATAL_ERROR "could not remove ${failed} of the ${count} paths that installs ${where} put there; "
                      "the log is kept, so that this uninstall, run again once that is mended, finishes "
                      "(the log: ${log})")
endif()
execute_process(COMMAND rm -f -- "${log}" RESULT_VARIABLE error)
if(error)
  message(FATAL_ERROR " ${log}: rm cannot remove the log (it says why above), though each path it lists was dealt "
                      "with: run this uninstall again once it can")
endif()
if(removed EQUAL 0)
  message(FATAL_ERROR "nothing to uninstall ${where}: of the ${count} paths that installs put there, none "
                      "was left to remove, so the log was removed")
endif()
