# stackgen_character(VALUE REGEX VAR): VAR names the first character of VALUE that REGEX matches, or is "".
function(stackgen_character value regex var)
  string(REGEX MATCH "${regex}" bad "${value}")
  string(REGEX REPLACE "^[^\n]$" "`\\0`" bad "${bad}")
  string(REPLACE "\n" "line feed" bad "${bad}")
  set(${var} "${bad}" PARENT_SCOPE)
endfunction()
# stackgen_directory_problem(VALUE PACKAGE VAR), for configure and cpack: VAR is what is wrong with VALUE as a
# configured directory, or "": CMake expands a leading ~ and a $, reads \ and " as quoting, splits lists at ;
# and line feeds; a package (PACKAGE true) holds its files under its prefix, so relative, with no .. part.
function(stackgen_directory_problem value package var)
  stackgen_character("${value}" "^~|[;\n\\\"$]" bad)
  set(${var} "" PARENT_SCOPE)
  if(bad)
    set(${var} "holds a ${bad}, which the install cannot take as written" PARENT_SCOPE)
  elseif(package AND value MATCHES "^/")
    set(${var} "is \"${value}\", an absolute path, but a package holds its files under the packaging prefix" PARENT_SCOPE)
  elseif(package AND value MATCHES "(^|/)[.][.](/|$)")
    set(${var} "is \"${value}\", which has a .. part" PARENT_SCOPE)
  endif()
endfunction()
