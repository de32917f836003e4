# What the install and the `uninstall` target share: where the build tree
# records what installs into a destination put there, and how paths are
# taken and that record read.  Both run in script mode, where a relative
# path is taken from the working directory: where `cmake --install` runs,
# and the build directory for a target.

# stackgen_physical(VAR PATH): sets VAR to the place PATH names, as the
# kernel takes it: absolute, each link followed and each `..` taken after
# the links before it; a part that does not exist yet is taken as written.
# That is coreutils `realpath -m`: CMake's own REAL_PATH and ABSOLUTE
# collapse `..` as text first, and so reach another place through a link.
function(stackgen_physical var path)
  execute_process(COMMAND realpath -m -- "${path}" OUTPUT_VARIABLE place RESULT_VARIABLE failed
                  ERROR_VARIABLE why)
  if(failed)
    message(FATAL_ERROR " cannot resolve ${path}: ${why}")
  endif()
  # Only the line feed realpath adds: a path may end in a blank.
  string(REGEX REPLACE "\n$" "" place "${place}")
  set(${var} "${place}" PARENT_SCOPE)
endfunction()

# stackgen_destination(ROOT RECORD): sets ROOT to the place DESTDIR names
# (`/` when DESTDIR is unset or empty) and RECORD to the file of the build
# tree that lists what installs into that place put there.  Every spelling
# of one place reaches the same record, and no spelling another's.
function(stackgen_destination root record)
  set(place /)
  if(NOT "$ENV{DESTDIR}" STREQUAL "")
    stackgen_physical(place "$ENV{DESTDIR}")
  endif()
  string(MD5 hash "${place}")
  set(${root} "${place}" PARENT_SCOPE)
  set(${record} "${STACKGEN_BINARY_DIR}/install-record-${hash}.txt" PARENT_SCOPE)
endfunction()

# stackgen_next_line(TEXT LINE): moves the first line of the variable TEXT,
# without its line feed, into the variable LINE.  Records are walked a line
# at a time and never as CMake lists, so that a `;` or an unmatched `[` in a
# path neither splits it nor joins it to the next.
function(stackgen_next_line stackgen_text stackgen_line)
  string(FIND "${${stackgen_text}}" "\n" stackgen_end)
  if(stackgen_end EQUAL -1)
    set(${stackgen_line} "${${stackgen_text}}" PARENT_SCOPE)
    set(${stackgen_text} "" PARENT_SCOPE)
  else()
    string(SUBSTRING "${${stackgen_text}}" 0 ${stackgen_end} stackgen_first)
    math(EXPR stackgen_end "${stackgen_end} + 1")
    string(SUBSTRING "${${stackgen_text}}" ${stackgen_end} -1 stackgen_rest)
    set(${stackgen_line} "${stackgen_first}" PARENT_SCOPE)
    set(${stackgen_text} "${stackgen_rest}" PARENT_SCOPE)
  endif()
endfunction()

# stackgen_entry(ENTRY PATH WHY): for a line of a record, ENTRY (a file's
# path, or a directory's path and `/`), sets PATH to the path and WHY to
# what keeps the uninstall from removing it: empty when it is there as the
# install left it, `gone`, or what is there instead.  A path is the
# install's only while no link leads to it, since the record holds each as
# the kernel took it at the install.
function(stackgen_entry entry path_var why_var)
  string(REGEX REPLACE "/$" "" path "${entry}")
  get_filename_component(parent "${path}" DIRECTORY)
  stackgen_physical(physical_parent "${parent}")
  if(NOT EXISTS "${path}" AND NOT IS_SYMLINK "${path}")
    set(why gone)
  elseif(NOT physical_parent STREQUAL parent)
    set(why "reached through a link")
  elseif(IS_SYMLINK "${path}")
    set(why "a link the install did not make")
  elseif(entry MATCHES "/$" AND NOT IS_DIRECTORY "${path}")
    set(why "no longer a directory")
  elseif(NOT entry MATCHES "/$" AND IS_DIRECTORY "${path}")
    set(why "a directory now")
  else()
    set(why "")
  endif()
  set(${path_var} "${path}" PARENT_SCOPE)
  set(${why_var} "${why}" PARENT_SCOPE)
endfunction()
