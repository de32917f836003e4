# What `cmake --install` puts where, and the directories it makes: 0755
# whatever the umask of whoever builds or installs (CMake makes them with
# mkdir, which the umask narrows: under umask 077 they were 0700, and
# lintian failed the package), so they are set again once made.  cpack's
# staging tree gets the same modes from the same list.
include(GNUInstallDirs)
set(stackgen_dir_permissions OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The install manifest lists, after the files and deepest first, the
# directories that installs into this destination made, so that `xargs rm
# -df` on it takes away everything they added and nothing that was there
# before.  A second install finds them there already, so each destination's
# made directories are kept in a file of the build tree and listed again
# while they exist.
set(stackgen_install_dirs ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_MANDIR}/man1 ${CMAKE_INSTALL_DOCDIR})
install(CODE "set(stackgen_install_dirs ${stackgen_install_dirs})
set(stackgen_dir_permissions ${stackgen_dir_permissions})
set(stackgen_made_dirs_record \"${CMAKE_CURRENT_BINARY_DIR}/install-dirs\")")
install(CODE [[
# DESTDIR may be relative (to where `cmake --install` runs) and may not exist
# yet: the install then makes it and any missing parent too, 0755 like the
# rest, but lists none of them, since the staging tree is the packager's.
set(stackgen_root "")
set(stackgen_made_outside "")
if(NOT "$ENV{DESTDIR}" STREQUAL "")
  get_filename_component(stackgen_root "$ENV{DESTDIR}" ABSOLUTE)
  set(at "${stackgen_root}")
  while(NOT EXISTS "${at}")  # `/` exists, so this ends
    list(APPEND stackgen_made_outside "${at}")
    get_filename_component(at "${at}" DIRECTORY)
  endwhile()
endif()
string(MD5 destination "${stackgen_root}${CMAKE_INSTALL_PREFIX}")
string(APPEND stackgen_made_dirs_record "-${destination}.txt")
set(stackgen_made_now "")
foreach(dir IN LISTS stackgen_install_dirs)
  get_filename_component(at "${CMAKE_INSTALL_PREFIX}/${dir}" ABSOLUTE)
  # `/` is its own parent: the climb stops there even when the root of a
  # new DESTDIR does not exist yet.
  while(NOT at STREQUAL "/" AND NOT EXISTS "${stackgen_root}${at}")
    list(APPEND stackgen_made_now "${at}")
    get_filename_component(at "${at}" DIRECTORY)
  endwhile()
endforeach()
set(stackgen_made_dirs "${stackgen_made_now}")
if(EXISTS "${stackgen_made_dirs_record}")
  file(STRINGS "${stackgen_made_dirs_record}" made_before)
  foreach(dir IN LISTS made_before)
    if(IS_DIRECTORY "${stackgen_root}${dir}")
      list(APPEND stackgen_made_dirs "${dir}")
    endif()
  endforeach()
endif()
list(REMOVE_DUPLICATES stackgen_made_dirs)
list(SORT stackgen_made_dirs ORDER DESCENDING)
list(JOIN stackgen_made_dirs "\n" record)
file(WRITE "${stackgen_made_dirs_record}" "${record}\n")
]])
install(TARGETS stackgen RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (`cmake --install --strip`, and cpack) also drops the
# compiler's version note, as Debian's own packaging does.
if(CMAKE_OBJCOPY)
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/stackgen\")
endif()")
endif()
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/stackgen.1.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/copyright" "${CMAKE_CURRENT_BINARY_DIR}/changelog.gz"
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(CODE [[
foreach(dir IN LISTS stackgen_made_outside)
  file(CHMOD "${dir}" PERMISSIONS ${stackgen_dir_permissions})
endforeach()
foreach(dir IN LISTS stackgen_made_now)
  file(CHMOD "${stackgen_root}${dir}" PERMISSIONS ${stackgen_dir_permissions})
endforeach()
list(APPEND CMAKE_INSTALL_MANIFEST_FILES ${stackgen_made_dirs})
]])
