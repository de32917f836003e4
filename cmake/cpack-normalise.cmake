# Run by cpack on its packages (CPACK_POST_BUILD_SCRIPTS).  A .deb's ar headers carry the owner and mode of the
# files cpack wrote (0600 under umask 077): strip-nondeterminism sets 0, 0644 and SOURCE_DATE_EPOCH.  A .tar.gz
# lists its entries in directory order, owned by the builder: GNU tar writes it again as its manual gives for
# reproducible archives, gzip -n.  A package that fails here is removed, with that of an earlier run.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "[.]deb$")
    execute_process(COMMAND "${CPACK_STACKGEN_STRIP_NONDETERMINISM}" --type ar --normalizers=+ar
                            --timestamp "$ENV{SOURCE_DATE_EPOCH}" "${package}" RESULT_VARIABLE failed)
  elseif(package MATCHES "[.]tar[.]gz$")
    get_filename_component(top "${CPACK_TEMPORARY_DIRECTORY}" NAME)
    get_filename_component(parent "${CPACK_TEMPORARY_DIRECTORY}" DIRECTORY)
    execute_process(COMMAND "${CPACK_STACKGEN_TAR}" --create --format=gnu --sort=name --owner=root:0 --group=root:0
                            --mode=go-w,u+rw,a+rX "--mtime=@$ENV{SOURCE_DATE_EPOCH}" -C "${parent}" "${top}"
                    COMMAND "${CPACK_STACKGEN_GZIP}" -9n
                    OUTPUT_FILE "${package}" RESULTS_VARIABLE failed)
    list(REMOVE_ITEM failed 0)  # what each command that failed gave
  else()
    continue()
  endif()
  if(failed)
    get_filename_component(name "${package}" NAME)
    file(REMOVE "${package}" "${CPACK_PACKAGE_DIRECTORY}/${name}")
    message(FATAL_ERROR " ${name}: cannot normalise (${failed}), so it was removed, with any of an earlier run "
                        "in ${CPACK_PACKAGE_DIRECTORY}")
  endif()
endforeach()
