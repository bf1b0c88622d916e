# Composes a contact sheet of every picture of the built catalogue: an SVG
# beside the content folder that references the PNGs, rasterised to a PNG.
# Run as: cmake -DRSVG=... -DBUILD_DIR=... -DCONTENT_NAME=content -P MakePreview.cmake

cmake_minimum_required(VERSION 3.25)

file(READ ${BUILD_DIR}/${CONTENT_NAME}/index.json index)
string(JSON count LENGTH "${index}" entries)
set(columns 8)
set(cell 200)
set(items "")
set(n 0)
math(EXPR last "${count} - 1")
foreach(i RANGE 0 ${last})
  string(JSON kind GET "${index}" entries ${i} kind)
  if(NOT kind STREQUAL "picture")
    continue()
  endif()
  string(JSON file GET "${index}" entries ${i} file)
  string(JSON name GET "${index}" entries ${i} keys 1)
  math(EXPR x "(${n} % ${columns}) * ${cell} + 10")
  math(EXPR y "(${n} / ${columns}) * (${cell} + 24) + 10")
  math(EXPR ty "${y} + ${cell} + 6")
  math(EXPR tx "${x} + ${cell} / 2 - 10")
  math(EXPR size "${cell} - 20")
  string(APPEND items
    "<rect x=\"${x}\" y=\"${y}\" width=\"${size}\" height=\"${size}\" rx=\"12\" fill=\"#FFFFFF\" opacity=\"0.06\"/>\n"
    "<image x=\"${x}\" y=\"${y}\" width=\"${size}\" height=\"${size}\" href=\"${CONTENT_NAME}/${file}\"/>\n"
    "<text x=\"${tx}\" y=\"${ty}\">${name}</text>\n")
  math(EXPR n "${n} + 1")
endforeach()
math(EXPR rows "(${n} + ${columns} - 1) / ${columns}")
math(EXPR width "${columns} * ${cell} + 20")
math(EXPR height "${rows} * (${cell} + 24) + 20")
file(WRITE ${BUILD_DIR}/content-preview.svg
  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"${width}\" height=\"${height}\">\n"
  "<rect width=\"${width}\" height=\"${height}\" fill=\"#3A1A80\"/>\n"
  "<g font-family=\"DejaVu Sans\" font-size=\"16\" fill=\"#FFFFFF\" text-anchor=\"middle\">\n"
  "${items}</g>\n</svg>\n")
execute_process(
  COMMAND ${RSVG} --format=png --output=${BUILD_DIR}/content-preview.png ${BUILD_DIR}/content-preview.svg
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "rsvg-convert failed on the contact sheet")
endif()
message(STATUS "Contact sheet: ${BUILD_DIR}/content-preview.png")
