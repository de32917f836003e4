# Run before the copy, with no plan, and after it, with the plan: install.sh, whose failure stops the install
# in one line.  A stripped install (--strip, and cpack's) drops .comment too, as Debian's packaging does.
if(CMAKE_INSTALL_COMPONENT)
  set(suffix "_${CMAKE_INSTALL_COMPONENT}")
endif()
if(NOT CMAKE_INSTALL_DO_STRIP)
  set(stackgen_objcopy "")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "mode=${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS}"
                        "prefix=${CMAKE_INSTALL_PREFIX}" "bindir=${stackgen_bindir}" "mandir=${stackgen_mandir}"
                        "docdir=${stackgen_docdir}" "objcopy=${stackgen_objcopy}" "build=${stackgen_build}"
                        "record=install_record${suffix}.txt" "manifest=install_manifest${suffix}.txt"
                        "plan=${stackgen_plan}" sh "${stackgen_dir}/install.sh"
                RESULT_VARIABLE failed OUTPUT_VARIABLE stackgen_plan ERROR_VARIABLE why ERROR_STRIP_TRAILING_WHITESPACE)
if(failed)
  message(FATAL_ERROR " ${why}")
endif()
