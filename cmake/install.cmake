# What `cmake --install` puts where, by CMake's rules, with install-step.cmake before the copy and after it.
include(GNUInstallDirs)
include(cmake/directories.cmake)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
foreach(dir BINDIR MANDIR DOCDIR)
  stackgen_directory_problem("${CMAKE_INSTALL_${dir}}" NO problem)
  if(problem)
    message(FATAL_ERROR " CMAKE_INSTALL_${dir} ${problem}: configure it without one")
  endif()
endforeach()
set(stackgen_bindir "${CMAKE_INSTALL_BINDIR}")
if(stackgen_bindir STREQUAL "")  # which install(TARGETS) takes as bin
  set(stackgen_bindir bin)
endif()
configure_file(cmake/install-step.cmake.in install-step.cmake @ONLY)  # the configured values, as written
install(SCRIPT "${CMAKE_CURRENT_BINARY_DIR}/install-step.cmake")
install(TARGETS stackgen RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/stackgen.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/copyright" "${CMAKE_CURRENT_BINARY_DIR}/changelog.gz"
        DESTINATION "${CMAKE_INSTALL_DOCDIR}")
install(SCRIPT "${CMAKE_CURRENT_BINARY_DIR}/install-step.cmake")
add_custom_target(uninstall COMMAND sh "${CMAKE_CURRENT_SOURCE_DIR}/cmake/uninstall.sh" VERBATIM)
