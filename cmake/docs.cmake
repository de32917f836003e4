# The manual page and changelog gzipped as Debian installs them (-n: bytes of the text alone), and copyright.
find_program(GZIP gzip REQUIRED)
function(gzipped source output)
  add_custom_command(OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/${output}"
                     COMMAND sh -c "\"$0\" -9n < \"$1\" > \"$2\"" "${GZIP}" "${CMAKE_CURRENT_SOURCE_DIR}/${source}"
                             "${CMAKE_CURRENT_BINARY_DIR}/${output}"
                     DEPENDS "${source}" VERBATIM)
endfunction()
gzipped(docs/stackgen.1 stackgen.1.gz)
gzipped(NEWS changelog.gz)
add_custom_target(docs ALL DEPENDS "${CMAKE_CURRENT_BINARY_DIR}/stackgen.1.gz" "${CMAKE_CURRENT_BINARY_DIR}/changelog.gz")
add_dependencies(stackgen docs)  # so that building stackgen alone is enough to install it
# The copyright holders and licence of LICENSE in the copyright file, each line indented, empty ones " .".
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS docs/copyright.in)
string(REGEX REPLACE "^Copyright \\(c\\) " "" copyright_holders "${copyright_line}")
file(READ LICENSE licence)
string(FIND "${licence}" "Permission is hereby granted" body_at)
string(SUBSTRING "${licence}" ${body_at} -1 licence_body)
string(STRIP "${licence_body}" licence_body)
string(REPLACE "\n\n" "\n.\n" licence_body "${licence_body}")
string(REPLACE "\n" "\n " licence_body " ${licence_body}")
configure_file(docs/copyright.in copyright @ONLY)
