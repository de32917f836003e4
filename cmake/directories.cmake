# stackgen_directory_problem(VALUE PACKAGE VAR): sets VAR to what is wrong with VALUE as a configured
# install directory, or to "".  CMake would take it other than as written: it expands a leading ~ and
# a $, reads a \ as an escape and a " as the end of its quoting, and its record and cpack's settings
# split at a ; or a line feed.  In a package (PACKAGE true), which holds its files under the packaging
# prefix, it must also be relative and without a .. part.  Configure and cpack both ask it.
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
