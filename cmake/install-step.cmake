# Run before the copy, when CMake has recorded no file, and after it, with that record: install.sh,
# whose failure stops the install with its one line.  A stripped install (--strip, and cpack's)
# drops .comment too, as Debian's packaging does.
if(NOT CMAKE_INSTALL_DO_STRIP)
  set(stackgen_objcopy "")
endif()
string(REPLACE ";" "\n" manifest "${CMAKE_INSTALL_MANIFEST_FILES}")  # as CMake writes it
execute_process(COMMAND sh "${stackgen_dir}/install.sh" "${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS}"
                        "${CMAKE_INSTALL_PREFIX}" "${stackgen_bindir}" "${stackgen_mandir}" "${stackgen_docdir}"
                        "${stackgen_objcopy}" "${CMAKE_INSTALL_COMPONENT}" "${stackgen_build}" "${manifest}"
                RESULT_VARIABLE failed ERROR_VARIABLE why ERROR_STRIP_TRAILING_WHITESPACE)
if(failed)
  message(FATAL_ERROR " ${why}")
endif()
