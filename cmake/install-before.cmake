# Run before the copy, with stackgen_places, the install() destinations:
# refuses what the install cannot do, and notes in stackgen_made the missing
# directories the copy will need, for install-after.cmake.  It makes none.
cmake_policy(VERSION 3.21)
set(DESTDIR "$ENV{DESTDIR}")
foreach(name DESTDIR CMAKE_INSTALL_PREFIX)
  if(${name} MATCHES "[;\\\n]")
    message(FATAL_ERROR " ${name} holds a `;`, a `\\` or a line feed, which the install cannot record: nothing was installed")
  elseif(${name} MATCHES "^~")
    message(FATAL_ERROR " ${name} is \"${${name}}\": the shell did not expand its ~; write $HOME, as in --prefix \"$HOME/.local\", or put the ~ after a space, as in --prefix ~/.local: nothing was installed")
  endif()
endforeach()
foreach(dir IN LISTS stackgen_places)
  if(NOT dir MATCHES "^/")
    set(dir "${CMAKE_INSTALL_PREFIX}/${dir}")  # as install() spells a relative one
  endif()
  string(REGEX REPLACE "^/" "${DESTDIR}/" dir "${dir}")  # CMake puts DESTDIR before an absolute one only
  cmake_path(NORMAL_PATH dir)
  while(NOT EXISTS "${dir}" AND NOT IS_SYMLINK "${dir}" AND NOT dir IN_LIST stackgen_made)  # "" is its own parent
    list(APPEND stackgen_made "${dir}")
    cmake_path(GET dir PARENT_PATH dir)
  endwhile()
endforeach()
