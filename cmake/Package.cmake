# The Debian package (scripts/package.sh; cpack -G DEB in a build tree): what `cmake --install`
# puts in place, plus what Debian asks of a package, each made at build time from its one source.
include(GNUInstallDirs)
set(PM_PACKAGE_DIR ${CMAKE_BINARY_DIR}/package-files)
set(PM_ICON_SIZES 48 64 128 256 512)

# The manual page, from the option table that --help prints.
add_executable(pellomar_manpage ${CMAKE_SOURCE_DIR}/platform/desktop/man/ManPage.cpp
  ${CMAKE_SOURCE_DIR}/platform/desktop/DesktopOptions.cpp)
target_include_directories(pellomar_manpage PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_definitions(pellomar_manpage PRIVATE PELLOMAR_VERSION="${PROJECT_VERSION}"
  PELLOMAR_TIME_URL="${PELLOMAR_TIME_URL}")
pm_target_defaults(pellomar_manpage)
add_custom_command(OUTPUT ${PM_PACKAGE_DIR}/pellomar.6.gz
  COMMAND pellomar_manpage ${PM_PACKAGE_DIR}/pellomar.6
  COMMAND gzip -9nf ${PM_PACKAGE_DIR}/pellomar.6
  DEPENDS pellomar_manpage
  COMMENT "Writing the manual page"
  VERBATIM)

# Icons at each hicolor size from the generator's own.
set(PM_ICONS)
foreach(size IN LISTS PM_ICON_SIZES)
  list(APPEND PM_ICONS ${PM_PACKAGE_DIR}/icons/${size}x${size}/apps/pellomar.png)
endforeach()
add_custom_command(OUTPUT ${PM_ICONS}
  COMMAND ${PELLOMAR_GEN_PYTHON} ${CMAKE_SOURCE_DIR}/packaging/icons.py ${PELLOMAR_ASSET_DIR}/icon.png
          ${PM_PACKAGE_DIR}/icons ${PM_ICON_SIZES}
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/icons.py ${PM_ART_STAMPS}
  COMMENT "Resizing the icon"
  VERBATIM)

# The copyright file, from LICENSE and the fonts' own licence statements.
add_custom_command(OUTPUT ${PM_PACKAGE_DIR}/copyright
  COMMAND ${PELLOMAR_GEN_PYTHON} ${CMAKE_SOURCE_DIR}/packaging/copyright.py ${CMAKE_SOURCE_DIR}/LICENSE
          ${PELLOMAR_ASSET_DIR}/fonts ${PM_PACKAGE_DIR}/copyright
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/copyright.py ${CMAKE_SOURCE_DIR}/LICENSE ${PM_ART_STAMPS}
  COMMENT "Writing the copyright file"
  VERBATIM)

# The changelog and the AppStream metadata carry the project's version and release date.
execute_process(COMMAND date -u -R -d "${PELLOMAR_RELEASE_DATE} 12:00" OUTPUT_VARIABLE PELLOMAR_RELEASE_STAMP
  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${PM_PACKAGE_DIR}/changelog @ONLY)
add_custom_command(OUTPUT ${PM_PACKAGE_DIR}/changelog.gz
  COMMAND gzip -9nc ${PM_PACKAGE_DIR}/changelog > ${PM_PACKAGE_DIR}/changelog.gz
  DEPENDS ${PM_PACKAGE_DIR}/changelog
  VERBATIM)
configure_file(${CMAKE_SOURCE_DIR}/packaging/com.pellomar.games.metainfo.xml.in
  ${PM_PACKAGE_DIR}/com.pellomar.games.metainfo.xml @ONLY)

add_custom_target(pellomar_package_files ALL DEPENDS ${PM_PACKAGE_DIR}/pellomar.6.gz ${PM_ICONS}
  ${PM_PACKAGE_DIR}/copyright ${PM_PACKAGE_DIR}/changelog.gz)

install(FILES ${PM_PACKAGE_DIR}/com.pellomar.games.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PM_PACKAGE_DIR}/pellomar.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(DIRECTORY ${PM_PACKAGE_DIR}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${PM_PACKAGE_DIR}/copyright ${PM_PACKAGE_DIR}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/pellomar)

# SDL_mixer and libcurl are opened at run time (their linking would cost the launch about 10 ms),
# so dpkg-shlibdeps cannot see them: the package names them itself, as their own shlibs files
# ask of a program built against them (CPackRuntimeDepends.cmake, run by cpack).
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/package-runtime-loaded.cmake
  CONTENT "set(PM_RUNTIME_LOADED \"$<TARGET_FILE:SDL2_mixer::SDL2_mixer>;$<TARGET_FILE:CURL::libcurl>\")\n")
set(CPACK_PM_RUNTIME_LOADED_FILE ${CMAKE_BINARY_DIR}/package-runtime-loaded.cmake)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/packaging/CPackRuntimeDepends.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/packaging/CPackGamesDir.cmake)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pellomar)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${PELLOMAR_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "twelve one-touch mini-games held together by gold")
set(CPACK_PACKAGE_DESCRIPTION "Twelve short games, each played with a single touch: the mouse, a finger
or the Space key. The gold won in them buys new figures, and a lucky wheel pays
out more every six hours. English and Chinese texts.
.
The wheel's six hours are measured with the Date header of the answer from
${PELLOMAR_TIME_URL}, asked each time the prepare screen opens;
pellomar --time-url none asks nobody.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
  GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
