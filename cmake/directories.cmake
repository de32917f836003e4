# stackgen_directory_problem(VALUE PACKAGE VAR), asked by configure and cpack: VAR is what is wrong with VALUE
# as a configured install directory, or "".  CMake expands a leading ~ and a $, reads a \ as an escape and a
# " as the end of its quoting, and its lists split at a ; or a line feed.  A package (PACKAGE true) holds
# its files under the packaging prefix: a relative directory without a .. part.
function(stackgen_directory_problem value package var)
  string(REGEX MATCH "^~|[;\n\\\"$]" bad "${value}")
  string(REGEX REPLACE "^[^\n]$" "`\\0`" bad "${bad}")
  string(REPLACE "\n" "line feed" bad "${bad}")
  set(problem "")
  if(NOT bad STREQUAL "")
    set(problem "holds a ${bad}, which the install cannot take as written")
  elseif(package AND value MATCHES "^/")
    set(problem "is \"${value}\", an absolute path, but a package holds its files under the packaging prefix")
  elseif(package AND value MATCHES "(^|/)[.][.](/|$)")
    set(problem "is \"${value}\", which has a .. part")
  endif()
  set(${var} "${problem}" PARENT_SCOPE)
endfunction()
