# What `cmake --install` puts where.  Before it copies, install-plan.cmake
# learns from a scratch run of CMake's own rules below what they will write,
# and logs it in the build tree for the `uninstall` target (uninstall.cmake).
include(GNUInstallDirs)
# A configured directory, as install() writes it into the install script
# (`\` as `/`, a leading `~` or `~NAME` as a home), may hold no `$`, which
# CMake expands only as the install runs, maybe not as in the scratch run;
# no `..` part, which the kernel takes after links the scratch tree lacks,
# and could lead out of it; and no leading `//`, put under no DESTDIR.
foreach(var BINDIR MANDIR DOCDIR)
  string(REPLACE "\\" "/" dir "${CMAKE_INSTALL_${var}}")
  set(said "${CMAKE_INSTALL_${var}}")
  if(dir MATCHES "^(~[^/:;]*)(/.*)?$")
    file(TO_CMAKE_PATH "${CMAKE_MATCH_1}" home)
    set(dir "${home}${CMAKE_MATCH_2}")
    string(APPEND said ", which CMake takes as ${dir}")
  endif()
  if(CMAKE_INSTALL_${var} MATCHES "[$]")
    message(FATAL_ERROR " CMAKE_INSTALL_${var} (${said}) may not hold a `$`, which CMake expands only when the "
                        "install runs: give the directory itself")
  elseif(dir MATCHES "(^|/)[.][.](/|$)|^//")
    message(FATAL_ERROR " CMAKE_INSTALL_${var} (${said}) may not hold a `..` part or begin with `//`")
  endif()
endforeach()
# The lock installs and uninstalls take in turn, made by whoever configures;
# they refuse to run without it rather than make one themselves.
file(TOUCH "${CMAKE_BINARY_DIR}/install-log.lock")

install(CODE "set(STACKGEN_BINARY_DIR \"${CMAKE_BINARY_DIR}\")
set(stackgen_objcopy \"${CMAKE_OBJCOPY}\")
include(\"${CMAKE_CURRENT_SOURCE_DIR}/cmake/installed.cmake\")
include(\"${CMAKE_CURRENT_SOURCE_DIR}/cmake/install-plan.cmake\")")
install(TARGETS stackgen RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/stackgen.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/copyright" "${CMAKE_CURRENT_BINARY_DIR}/changelog.gz"
        DESTINATION "${CMAKE_INSTALL_DOCDIR}")
install(CODE [[
if(DEFINED STACKGEN_SCRATCH_PREFIX)
  return()  # from the scratch run's cmake_install.cmake, before CMake writes its manifest
endif()
# A stripped install (`cmake --install --strip`, and cpack) also drops the
# compiler's version note, as Debian's own packaging does.
if(CMAKE_INSTALL_DO_STRIP AND stackgen_objcopy)
  execute_process(COMMAND "${stackgen_objcopy}" --remove-section=.comment "${stackgen_at_stackgen}"
                  COMMAND_ERROR_IS_FATAL ANY)
endif()
]])

# The removal of what installs into DESTDIR (or, unset, /) put there.
add_custom_target(uninstall COMMAND "${CMAKE_COMMAND}" "-DSTACKGEN_BINARY_DIR=${CMAKE_BINARY_DIR}"
                                    -P "${CMAKE_CURRENT_SOURCE_DIR}/cmake/uninstall.cmake" VERBATIM)
