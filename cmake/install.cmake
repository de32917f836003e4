# What `cmake --install` puts where, by CMake's own rules and record (install_manifest.txt),
# with install-before.cmake and install-after.cmake run around the copy.
include(GNUInstallDirs)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
foreach(dir BINDIR MANDIR DOCDIR)
  if(CMAKE_INSTALL_${dir} MATCHES "[;\\\n]")  # the manifest splits a path there; CMake takes `\` as `/`
    message(FATAL_ERROR " CMAKE_INSTALL_${dir} holds a `;`, a `\\` or a line feed, which the install cannot record")
  endif()
endforeach()
set(stackgen_bindir "${CMAKE_INSTALL_BINDIR}")
if(stackgen_bindir STREQUAL "")  # which install(TARGETS) takes as bin
  set(stackgen_bindir bin)
endif()
install(CODE "set(stackgen_places [==[${stackgen_bindir};${CMAKE_INSTALL_MANDIR}/man1;${CMAKE_INSTALL_DOCDIR}]==])
set(stackgen_record [==[${CMAKE_BINARY_DIR}/install_destdir.txt]==])
set(stackgen_objcopy [==[${CMAKE_OBJCOPY}]==])
include([==[${CMAKE_CURRENT_LIST_DIR}/install-before.cmake]==])")
install(TARGETS stackgen RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/stackgen.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/copyright" "${CMAKE_CURRENT_BINARY_DIR}/changelog.gz"
        DESTINATION "${CMAKE_INSTALL_DOCDIR}")
install(SCRIPT cmake/install-after.cmake)
add_custom_target(uninstall COMMAND sh "${CMAKE_CURRENT_SOURCE_DIR}/cmake/uninstall.sh"
                                    "${CMAKE_BINARY_DIR}/install_manifest.txt" "${CMAKE_BINARY_DIR}/install_destdir.txt" VERBATIM)
