# The art is drawn by the generator (tools/) into the build tree as part of the build; nothing it
# makes is committed. assets/manifest.sha256 holds each generated file's checksum, so an art change
# shows in review as a diff of that text.
unset(PELLOMAR_ASSET_DIR CACHE)  # older build trees cached the source folder here
set(PELLOMAR_ASSET_DIR "${CMAKE_BINARY_DIR}/assets")
set(PELLOMAR_ASSET_MANIFEST "${CMAKE_SOURCE_DIR}/assets/manifest.sha256")
# Debian's modules are found only by Debian's interpreter, whatever else is first on PATH.
set(PELLOMAR_GEN_PYTHON /usr/bin/python3)

file(GLOB_RECURSE PM_GEN_SCRIPTS CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/tools/gen_assets.py ${CMAKE_SOURCE_DIR}/tools/assetgen/*.py)
# The font holds every character the program's own literals can show, so it follows their sources.
set(PM_SHOWN_SOURCE_GLOBS)
foreach(dir app core engine games overlays platform screens widgets)
  list(APPEND PM_SHOWN_SOURCE_GLOBS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.h
    ${CMAKE_SOURCE_DIR}/${dir}/*.java)
endforeach()
file(GLOB_RECURSE PM_SHOWN_SOURCES CONFIGURE_DEPENDS ${PM_SHOWN_SOURCE_GLOBS})

# One step per group (and per game) so they draw in parallel; each writes its own files.
set(PM_ART_STAMPS)
set(stamp_dir ${CMAKE_BINARY_DIR}/asset-stamps)
function(pm_art_step name)
  cmake_parse_arguments(STEP "" "" "ARGS;DEPENDS" ${ARGN})
  set(stamp ${stamp_dir}/${name}.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${PELLOMAR_GEN_PYTHON} ${CMAKE_SOURCE_DIR}/tools/gen_assets.py --out ${PELLOMAR_ASSET_DIR} ${STEP_ARGS}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${PM_GEN_SCRIPTS} ${STEP_DEPENDS}
    COMMENT "Drawing the art: ${name}"
    VERBATIM)
  set(PM_ART_STAMPS ${PM_ART_STAMPS} ${stamp} PARENT_SCOPE)
endfunction()
file(MAKE_DIRECTORY ${stamp_dir} ${PELLOMAR_ASSET_DIR})
foreach(group ui strings sounds intro overlays particles web)
  pm_art_step(${group} ARGS ${group})
endforeach()
pm_art_step(font ARGS font DEPENDS ${PM_SHOWN_SOURCES})
foreach(n RANGE 1 12)
  pm_art_step(game_${n} ARGS --game ${n} games)
endforeach()
# Everything that reads the art depends on this target.
add_custom_target(pellomar_art ALL DEPENDS ${PM_ART_STAMPS})

# After an intended art change: cmake --build --preset dev --target asset_manifest, then commit it.
add_custom_target(asset_manifest
  COMMAND ${PELLOMAR_GEN_PYTHON} ${CMAKE_SOURCE_DIR}/tools/asset_manifest.py write ${PELLOMAR_ASSET_DIR} ${PELLOMAR_ASSET_MANIFEST}
  DEPENDS pellomar_art
  VERBATIM)
