# Run by cpack on the staged tree: Debian keeps games' programs in /usr/games, not /usr/bin. The
# program finds its art from either, as both sit one folder below share/.
set(staged "${CPACK_TEMPORARY_DIRECTORY}/usr")
if(NOT EXISTS "${staged}/bin/pellomar")
  message(FATAL_ERROR "no ${staged}/bin/pellomar to move into games/")
endif()
file(MAKE_DIRECTORY "${staged}/games")
file(RENAME "${staged}/bin/pellomar" "${staged}/games/pellomar")
file(GLOB left "${staged}/bin/*")
if(NOT left)
  file(REMOVE_RECURSE "${staged}/bin")
endif()
