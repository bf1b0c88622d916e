# Build-time making of the built-in content catalogue: pictures rasterised from
# SVG sources with rsvg-convert, sounds rendered from text recipes with sox, and
# the catalogue's index (key -> file, kind, size, labels, aliases).
#
# Usage (see assets/CMakeLists.txt):
#   ludo_content_picture(GROUP NAME SVG WIDTH HEIGHT [LABELS ...])
#   ludo_content_sound(NAME RECIPE [LABELS ...])
#   ludo_content_data(GROUP NAME FILE [LABELS ...])   # copied as it is, kind "object"
#   ludo_content_finish()      # writes the index, the `ludo_assets` target and
#                              # the `ludo_content_preview` contact sheet
#
#   ludo_theme_picture(THEME NAME SVG WIDTH HEIGHT)   # a board theme's picture
#   ludo_theme_file(THEME FILE)                       # its theme file, after its pictures
#   ludo_inventory_picture(NAME SVG WIDTH HEIGHT)     # a shop item's thumbnail
#   ludo_themes_finish()       # the themes' index and the `ludo_themes` target
#
# The board themes are not built in: they make a second catalogue under
# LUDO_THEME_DIR (content/ with its own index.json, and inventory/ with the
# shop's thumbnails) that the reference backend serves as the app's remote
# content. A theme's pictures have the keys "Theme/<THEME>/<NAME>"; its theme
# file is the entry "Theme/<THEME>" (the shop item's prefabId) of kind
# "scene", which lists them as its dependencies.
#
# Every entry's file lives under LUDO_CONTENT_DIR. Its keys follow one scheme
# (documented in assets/README.md):
#   Texture/<GROUP>/<NAME>.png  key "Content/Texture/<GROUP>/<NAME>.png",
#                               aliases "<GROUP>/<NAME>", and for the Default
#                               group the bare "<NAME>", for the Avtar group
#                               "Assets/Avtar/<NAME>.png"
#   Audio/<NAME>.ogg            key "Content/Audio/<NAME>.ogg", alias "Audio/<NAME>"
#   Data/<GROUP>/<NAME>.<ext>   key "Content/Data/<GROUP>/<NAME>.<ext>", alias "<GROUP>/<NAME>"

find_program(LUDO_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(LUDO_SOX sox REQUIRED)

set(LUDO_CONTENT_DIR ${CMAKE_BINARY_DIR}/content CACHE INTERNAL "Built-in content catalogue folder")
set(LUDO_CONTENT_ROOT "Content/" CACHE INTERNAL "Key prefix of the catalogue's asset addresses")
set(LUDO_THEME_DIR ${CMAKE_BINARY_DIR}/themes CACHE INTERNAL "Downloadable board themes (remote catalogue)")

# Names end up in JSON and in file names: keep them to a plain alphabet so that
# neither needs escaping.
function(_ludo_content_check_name what value)
  if(NOT value MATCHES "^[A-Za-z0-9_-]+$")
    message(FATAL_ERROR "content ${what} '${value}' may only use letters, digits, '_' and '-'")
  endif()
endfunction()

# One manifest line per entry: file|kind|labels|keys|dependencies (lists
# joined with ',').
function(_ludo_content_add file kind labels keys output)
  list(JOIN labels "," labelText)
  list(JOIN keys "," keyText)
  set_property(GLOBAL APPEND PROPERTY LUDO_CONTENT_MANIFEST "${file}|${kind}|${labelText}|${keyText}|")
  set_property(GLOBAL APPEND PROPERTY LUDO_CONTENT_OUTPUTS "${output}")
endfunction()

function(ludo_content_picture group name svg width height)
  _ludo_content_check_name(group ${group})
  _ludo_content_check_name(name ${name})
  foreach(label IN LISTS ARGN)
    _ludo_content_check_name(label ${label})
  endforeach()
  get_filename_component(svg ${svg} ABSOLUTE)
  set(file Texture/${group}/${name}.png)
  set(output ${LUDO_CONTENT_DIR}/${file})
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${LUDO_CONTENT_DIR}/Texture/${group}
    COMMAND ${LUDO_RSVG_CONVERT} --width=${width} --height=${height} --keep-aspect-ratio
            --format=png --output=${output} ${svg}
    DEPENDS ${svg}
    COMMENT "Rasterising ${group}/${name}"
    VERBATIM)
  set(keys "${LUDO_CONTENT_ROOT}${file}" "${group}/${name}")
  if(group STREQUAL "Default")
    list(APPEND keys ${name})
  elseif(group STREQUAL "Avtar")
    list(APPEND keys "Assets/Avtar/${name}.png")
  endif()
  _ludo_content_add("${file}" picture "${ARGN}" "${keys}" ${output})
endfunction()

function(ludo_content_sound name recipe)
  _ludo_content_check_name(name ${name})
  foreach(label IN LISTS ARGN)
    _ludo_content_check_name(label ${label})
  endforeach()
  get_filename_component(recipe ${recipe} ABSOLUTE)
  set(file Audio/${name}.ogg)
  set(output ${LUDO_CONTENT_DIR}/${file})
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DSOX=${LUDO_SOX} -DRECIPE=${recipe} -DOUTPUT=${output}
            -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/sound-work/${name}
            -P ${PROJECT_SOURCE_DIR}/assets/tools/MakeSound.cmake
    DEPENDS ${recipe} ${PROJECT_SOURCE_DIR}/assets/tools/MakeSound.cmake
    COMMENT "Rendering sound ${name}"
    VERBATIM)
  _ludo_content_add("${file}" audio "${ARGN}" "${LUDO_CONTENT_ROOT}${file};Audio/${name}" ${output})
endfunction()

function(ludo_content_data group name source)
  _ludo_content_check_name(group ${group})
  _ludo_content_check_name(name ${name})
  foreach(label IN LISTS ARGN)
    _ludo_content_check_name(label ${label})
  endforeach()
  get_filename_component(source ${source} ABSOLUTE)
  get_filename_component(extension ${source} LAST_EXT)
  set(file Data/${group}/${name}${extension})
  set(output ${LUDO_CONTENT_DIR}/${file})
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${output}
    DEPENDS ${source}
    COMMENT "Copying ${group}/${name}"
    VERBATIM)
  _ludo_content_add("${file}" object "${ARGN}" "${LUDO_CONTENT_ROOT}${file};${group}/${name}" ${output})
endfunction()

# Writes the manifest at configure time, the index at build time (it needs the
# files' sizes), and the target that builds everything.
function(ludo_content_finish)
  get_property(manifest GLOBAL PROPERTY LUDO_CONTENT_MANIFEST)
  get_property(outputs GLOBAL PROPERTY LUDO_CONTENT_OUTPUTS)
  list(JOIN manifest "\n" manifestText)
  set(manifestFile ${CMAKE_CURRENT_BINARY_DIR}/content-manifest.txt)
  file(CONFIGURE OUTPUT ${manifestFile} CONTENT "${manifestText}\n" @ONLY)
  set(index ${LUDO_CONTENT_DIR}/index.json)
  add_custom_command(
    OUTPUT ${index}
    COMMAND ${CMAKE_COMMAND} -DMANIFEST=${manifestFile} -DCONTENT_DIR=${LUDO_CONTENT_DIR}
            -DROOT=${LUDO_CONTENT_ROOT} -DFOLDERS=Texture,Audio,Data
            -P ${PROJECT_SOURCE_DIR}/assets/tools/MakeIndex.cmake
    DEPENDS ${outputs} ${manifestFile} ${PROJECT_SOURCE_DIR}/assets/tools/MakeIndex.cmake
    COMMENT "Writing the content index"
    VERBATIM)
  add_custom_target(ludo_assets ALL DEPENDS ${index})
  # A contact sheet of every picture, to look at: build/<preset>/content-preview.png
  add_custom_target(ludo_content_preview
    COMMAND ${CMAKE_COMMAND} -DRSVG=${LUDO_RSVG_CONVERT} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DCONTENT_NAME=content
            -P ${PROJECT_SOURCE_DIR}/assets/tools/MakePreview.cmake
    DEPENDS ${index}
    VERBATIM)
  install(DIRECTORY ${LUDO_CONTENT_DIR}/ DESTINATION share/ludo-tavolin/content)
endfunction()

# --- downloadable board themes ------------------------------------------------

function(ludo_theme_picture theme name svg width height)
  _ludo_content_check_name(theme ${theme})
  _ludo_content_check_name(name ${name})
  get_filename_component(svg ${svg} ABSOLUTE)
  set(file Theme/${theme}/${name}.png)
  set(output ${LUDO_THEME_DIR}/content/${file})
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${LUDO_THEME_DIR}/content/Theme/${theme}
    COMMAND ${LUDO_RSVG_CONVERT} --width=${width} --height=${height} --keep-aspect-ratio
            --format=png --output=${output} ${svg}
    DEPENDS ${svg}
    COMMENT "Rasterising theme ${theme}/${name}"
    VERBATIM)
  set_property(GLOBAL APPEND PROPERTY LUDO_THEME_MANIFEST "${file}|picture||Theme/${theme}/${name}|")
  set_property(GLOBAL APPEND PROPERTY LUDO_THEME_OUTPUTS "${output}")
  set_property(GLOBAL APPEND PROPERTY LUDO_THEME_KEYS_${theme} "Theme/${theme}/${name}")
endfunction()

function(ludo_theme_file theme source)
  _ludo_content_check_name(theme ${theme})
  get_filename_component(source ${source} ABSOLUTE)
  set(file Theme/${theme}/theme.json)
  set(output ${LUDO_THEME_DIR}/content/${file})
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${LUDO_THEME_DIR}/content/Theme/${theme}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${output}
    DEPENDS ${source}
    COMMENT "Copying theme ${theme}"
    VERBATIM)
  get_property(pictures GLOBAL PROPERTY LUDO_THEME_KEYS_${theme})
  list(JOIN pictures "," dependencies)
  set_property(GLOBAL APPEND PROPERTY LUDO_THEME_MANIFEST "${file}|scene||Theme/${theme}|${dependencies}")
  set_property(GLOBAL APPEND PROPERTY LUDO_THEME_OUTPUTS "${output}")
endfunction()

function(ludo_inventory_picture name svg width height)
  _ludo_content_check_name(name ${name})
  get_filename_component(svg ${svg} ABSOLUTE)
  set(output ${LUDO_THEME_DIR}/inventory/${name}.png)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${LUDO_THEME_DIR}/inventory
    COMMAND ${LUDO_RSVG_CONVERT} --width=${width} --height=${height} --keep-aspect-ratio
            --format=png --output=${output} ${svg}
    DEPENDS ${svg}
    COMMENT "Rasterising the thumbnail ${name}"
    VERBATIM)
  set_property(GLOBAL APPEND PROPERTY LUDO_THEME_OUTPUTS "${output}")
endfunction()

function(ludo_themes_finish)
  get_property(manifest GLOBAL PROPERTY LUDO_THEME_MANIFEST)
  get_property(outputs GLOBAL PROPERTY LUDO_THEME_OUTPUTS)
  list(JOIN manifest "\n" manifestText)
  set(manifestFile ${CMAKE_CURRENT_BINARY_DIR}/theme-manifest.txt)
  file(CONFIGURE OUTPUT ${manifestFile} CONTENT "${manifestText}\n" @ONLY)
  set(index ${LUDO_THEME_DIR}/content/index.json)
  add_custom_command(
    OUTPUT ${index}
    COMMAND ${CMAKE_COMMAND} -DMANIFEST=${manifestFile} -DCONTENT_DIR=${LUDO_THEME_DIR}/content
            -DROOT=${LUDO_CONTENT_ROOT} -DFOLDERS=Theme -P ${PROJECT_SOURCE_DIR}/assets/tools/MakeIndex.cmake
    DEPENDS ${outputs} ${manifestFile} ${PROJECT_SOURCE_DIR}/assets/tools/MakeIndex.cmake
    COMMENT "Writing the themes' index"
    VERBATIM)
  add_custom_target(ludo_themes ALL DEPENDS ${index})
  install(DIRECTORY ${LUDO_THEME_DIR}/ DESTINATION share/ludo-tavolin/themes)
endfunction()
