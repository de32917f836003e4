# What the install and the `uninstall` target share: where the build tree
# records what installs into a destination put there, and how that record
# is read.  Both run in script mode, where a relative path is taken from the
# working directory: where `cmake --install` runs, and the build directory
# for a target.

# stackgen_destination(ROOT RECORD): sets ROOT to DESTDIR made absolute
# (empty when DESTDIR is unset or empty) and RECORD to the file of the build
# tree that lists every path installs into that destination put there.
function(stackgen_destination root record)
  set(absolute "")
  if(NOT "$ENV{DESTDIR}" STREQUAL "")
    get_filename_component(absolute "$ENV{DESTDIR}" ABSOLUTE)
  endif()
  string(MD5 hash "${absolute}")
  set(${root} "${absolute}" PARENT_SCOPE)
  set(${record} "${STACKGEN_BINARY_DIR}/installed-${hash}.txt" PARENT_SCOPE)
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
