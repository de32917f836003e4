# stackgen_directory_problem(VALUE PACKAGE VAR), for configure and cpack: VAR is what is wrong with VALUE as a
# configured directory, or "".  CMake expands a leading ~ and a $, reads \ and " as quoting, splits lists at ;
# and line feeds.  A package (PACKAGE true) holds its files under its prefix: relative, with no .. part.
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
