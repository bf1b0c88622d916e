# Renders one sound recipe (assets/sound/*.sound) into an audio file with sox.
# Run as: cmake -DSOX=... -DRECIPE=... -DOUTPUT=... -DWORK_DIR=... -P MakeSound.cmake
#
# A recipe is a list of lines; '#' starts a comment. Each line starts with a word:
#   format  <rate> <channels>   sample rate and channel count (default 44100 1)
#   voice   <sox effects>       one voice rendered from silence, e.g.
#                               "synth 0.1 sine 880 fade q 0 0.1 0.08 delay 0.05"
#   combine mix|sequence        play the voices together (default) or one after another
#   effects <sox effects>       applied to the combined sound, e.g. "reverb 30 gain -n -3"
# Arguments are split like a shell would split them, but no shell runs: sox is
# called with an argument list.

cmake_minimum_required(VERSION 3.25)

set(rate 44100)
set(channels 1)
set(combine mix)
set(voices)
set(effects)

file(STRINGS ${RECIPE} lines)
set(voiceCount 0)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "#.*$" "" line "${line}")
  string(STRIP "${line}" line)
  if(line STREQUAL "")
    continue()
  endif()
  separate_arguments(words UNIX_COMMAND "${line}")
  list(POP_FRONT words word)
  if(word STREQUAL "format")
    list(GET words 0 rate)
    list(GET words 1 channels)
  elseif(word STREQUAL "voice")
    math(EXPR voiceCount "${voiceCount} + 1")
    set(voice${voiceCount} ${words})
  elseif(word STREQUAL "combine")
    set(combine ${words})
  elseif(word STREQUAL "effects")
    list(APPEND effects ${words})
  else()
    message(FATAL_ERROR "${RECIPE}: unknown recipe line '${line}'")
  endif()
endforeach()
if(voiceCount EQUAL 0)
  message(FATAL_ERROR "${RECIPE}: a recipe needs at least one voice")
endif()

function(run_sox)
  execute_process(COMMAND ${SOX} ${ARGN} RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${RECIPE}: sox failed (${rc}): ${err}")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(parts)
foreach(i RANGE 1 ${voiceCount})
  set(part ${WORK_DIR}/voice${i}.wav)
  run_sox(-q -n -r ${rate} -c ${channels} -b 16 ${part} ${voice${i}})
  list(APPEND parts ${part})
endforeach()

set(inputs ${parts})
if(voiceCount GREATER 1 AND combine STREQUAL "mix")
  set(inputs -m ${parts})
elseif(NOT combine MATCHES "^(mix|sequence)$")
  message(FATAL_ERROR "${RECIPE}: combine must be mix or sequence")
endif()
get_filename_component(outDir ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${outDir})
run_sox(-q ${inputs} -r ${rate} -c ${channels} ${OUTPUT} ${effects})
file(REMOVE_RECURSE ${WORK_DIR})
