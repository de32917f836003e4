# Run by the `uninstall` target in the build directory, with DESTDIR as the
# install had it, in any spelling.  It removes by path, whoever wrote what
# stands there, from the end of the log in byte order (each directory after
# all in it); the log goes, and with it a directory kept for what it holds,
# unless a path may still be the install's.
cmake_minimum_required(VERSION 3.21)
include("${CMAKE_CURRENT_LIST_DIR}/installed.cmake")
# stackgen_entry(ENTRY PATH WHY): for a log line ENTRY (a file's path, or a
# directory's and `/`), sets PATH to the path and WHY to what keeps it: empty
# for a regular file (a directory) with no link on the way; `gone`; `a ...
# now`, what else stands there; or `cannot ...`, as when a link leads to it.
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

stackgen_destination(root log)
set(where "with DESTDIR unset (or /)")
if(NOT root STREQUAL "/")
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
  message(FATAL_ERROR "could not remove ${failed} of the ${count} paths that installs ${where} put there; the "
                      "log is kept, so that this uninstall, run again once that is mended, finishes (${log})")
endif()
execute_process(COMMAND rm -f -- "${log}" RESULT_VARIABLE error)
if(NOT error EQUAL 0)  # a number, or why rm did not run
  message(FATAL_ERROR " ${log}: rm cannot remove the log (it says why above): run this uninstall again once it can")
endif()
if(removed EQUAL 0)
  message(FATAL_ERROR "nothing to uninstall ${where}: of the ${count} paths that installs put there, none "
                      "was left to remove, so the log was removed")
endif()
