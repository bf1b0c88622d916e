# Writes the content catalogue's index.json from the manifest made at
# configure time (one line per entry: file|kind|labels|keys) and the sizes of
# the built files. Run as: cmake -DMANIFEST=... -DCONTENT_DIR=... -DROOT=... -P MakeIndex.cmake

cmake_minimum_required(VERSION 3.25)

file(STRINGS ${MANIFEST} lines)
set(json "{\"version\":1,\"root\":\"\",\"entries\":[]}")
string(JSON json SET "${json}" root "\"${ROOT}\"")

set(index 0)
set(listed)
foreach(line IN LISTS lines)
  string(REPLACE "|" ";" fields "${line}")
  list(LENGTH fields count)
  if(NOT count EQUAL 4)
    message(FATAL_ERROR "bad manifest line: ${line}")
  endif()
  list(GET fields 0 file)
  list(GET fields 1 kind)
  list(GET fields 2 labels)
  list(GET fields 3 keys)
  if(NOT EXISTS ${CONTENT_DIR}/${file})
    message(FATAL_ERROR "content file missing: ${CONTENT_DIR}/${file}")
  endif()
  file(SIZE ${CONTENT_DIR}/${file} size)
  file(SHA256 ${CONTENT_DIR}/${file} sha256)
  list(APPEND listed ${file})

  set(entry "{\"file\":\"${file}\",\"kind\":\"${kind}\",\"size\":${size},\"sha256\":\"${sha256}\",\"keys\":[],\"labels\":[]}")
  string(REPLACE "," ";" keys "${keys}")
  set(k 0)
  foreach(key IN LISTS keys)
    string(JSON entry SET "${entry}" keys ${k} "\"${key}\"")
    math(EXPR k "${k} + 1")
  endforeach()
  string(REPLACE "," ";" labels "${labels}")
  set(l 0)
  foreach(label IN LISTS labels)
    string(JSON entry SET "${entry}" labels ${l} "\"${label}\"")
    math(EXPR l "${l} + 1")
  endforeach()
  string(JSON json SET "${json}" entries ${index} "${entry}")
  math(EXPR index "${index} + 1")
endforeach()

# Files of entries that were removed from the build would otherwise linger
# (and be installed): the folder holds exactly what the index lists.
file(GLOB_RECURSE present RELATIVE ${CONTENT_DIR} ${CONTENT_DIR}/Texture/* ${CONTENT_DIR}/Audio/*
     ${CONTENT_DIR}/Data/*)
foreach(file IN LISTS present)
  if(NOT file IN_LIST listed)
    file(REMOVE ${CONTENT_DIR}/${file})
  endif()
endforeach()

file(WRITE ${CONTENT_DIR}/index.json.tmp "${json}\n")
file(RENAME ${CONTENT_DIR}/index.json.tmp ${CONTENT_DIR}/index.json)
