# What `cmake --install` puts where, by CMake's own rules and record (install_manifest.txt).
include(GNUInstallDirs)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(stackgen_MANDIR_sub /man1)
foreach(dir BINDIR MANDIR DOCDIR)
  string(REGEX REPLACE "^([^/].*)" "\${stackgen_prefix}/\\1" stackgen_${dir} "${CMAKE_INSTALL_${dir}}")  # as install()
  set(walk "stackgen_dirs(\"\$ENV{DESTDIR}${stackgen_${dir}}${stackgen_${dir}_sub}\")\n")
  if(CMAKE_INSTALL_${dir} MATCHES "[;\\\n]")  # the manifest splits a path there; CMake takes `\` as `/`
    message(FATAL_ERROR " CMAKE_INSTALL_${dir} holds a `;`, a `\\` or a line feed, which the install cannot record")
  elseif(CMAKE_INSTALL_${dir} MATCHES "^/")  # which cpack refuses before it writes: so nothing is made
    string(APPEND stackgen_walks "if(NOT CMAKE_ERROR_ON_ABSOLUTE_INSTALL_DESTINATION)\n  ${walk}endif()\n")
  elseif(NOT CMAKE_INSTALL_${dir} MATCHES "^~")  # which install() takes as a home: left to it
    string(APPEND stackgen_walks "${walk}")
  endif()
endforeach()
# Before the copy, stackgen_dirs(DIR) makes DIR and its missing parents 0755 (or as
# --default-directory-permissions says), as CMake's mkdir narrows them by the umask.
set(stackgen_code [[
set(DESTDIR "$ENV{DESTDIR}")
foreach(name DESTDIR CMAKE_INSTALL_PREFIX)
  if(${name} MATCHES "[;\\\n]")
    message(FATAL_ERROR " ${name} holds a `;`, a `\\` or a line feed, which the install cannot record: nothing was installed")
  endif()
endforeach()
cmake_path(ABSOLUTE_PATH CMAKE_INSTALL_PREFIX OUTPUT_VARIABLE stackgen_prefix)  # as CMake takes a relative one
function(stackgen_dirs dir)
  cmake_path(ABSOLUTE_PATH dir)
  if(NOT EXISTS "${dir}" AND NOT IS_SYMLINK "${dir}")
    get_filename_component(parent "${dir}" DIRECTORY)
    stackgen_dirs("${parent}")
    if(NOT EXISTS "${dir}")  # as a `..` after a directory just made is there now
      file(MAKE_DIRECTORY "${dir}")
      file(CHMOD "${dir}" PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
    endif()
  endif()
endfunction()
]])
install(CODE "${stackgen_code}${stackgen_walks}")
install(TARGETS stackgen RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/stackgen.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/copyright" "${CMAKE_CURRENT_BINARY_DIR}/changelog.gz"
        DESTINATION "${CMAKE_INSTALL_DOCDIR}")
# A stripped install (--strip, and cpack) also drops the compiler's version
# note, as Debian's packaging does; as CMake's own strip, never through a link.
install(CODE "set(stackgen_program \"\$ENV{DESTDIR}${stackgen_BINDIR}/stackgen\")
if(CMAKE_INSTALL_DO_STRIP AND EXISTS \"\${stackgen_program}\" AND NOT IS_SYMLINK \"\${stackgen_program}\")
  execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment \"\${stackgen_program}\" COMMAND_ERROR_IS_FATAL ANY)
endif()")
add_custom_target(uninstall COMMAND sh "${CMAKE_CURRENT_SOURCE_DIR}/cmake/uninstall.sh"
                                    "${CMAKE_BINARY_DIR}/install_manifest.txt" VERBATIM)
