# Runs one scripted play-through (cmake -DCONFIG=FILE -P RunPlaythrough.cmake): the program with
# its arguments, then the checks of ballgame_playthrough() in apps/CMakeLists.txt. CONFIG sets
# BALLGAME, SAVECHECK, ARGS, EXPECT, REJECT, CHECKS, SAVE_DIR and LOG.
include(${CONFIG})

execute_process(COMMAND ${BALLGAME} ${ARGS} OUTPUT_VARIABLE out ERROR_VARIABLE err
  RESULT_VARIABLE rc)
file(WRITE ${LOG} "${out}${err}")
message("${out}")
if(err)
  message("${err}")
endif()
set(failures "")
if(NOT rc EQUAL 0)
  string(APPEND failures "\n  ballgame exited with ${rc}")
endif()

# The expected lines, each after the one before it.
set(rest "${out}")
foreach(re IN LISTS EXPECT)
  string(REGEX MATCH "${re}" found "${rest}")
  if(found STREQUAL "")
    string(APPEND failures "\n  no line matching \"${re}\" (after the lines expected before it)")
    continue()
  endif()
  string(FIND "${rest}" "${found}" at)
  string(LENGTH "${found}" length)
  math(EXPR at "${at} + ${length}")
  string(SUBSTRING "${rest}" ${at} -1 rest)
endforeach()
foreach(re IN LISTS REJECT)
  string(REGEX MATCH "${re}" found "${out}${err}")
  if(NOT found STREQUAL "")
    string(APPEND failures "\n  the output holds \"${found}\" (rejected: \"${re}\")")
  endif()
endforeach()

if(CHECKS)
  execute_process(COMMAND ${SAVECHECK} --save-dir ${SAVE_DIR} ${CHECKS} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    string(APPEND failures "\n  the save fails its checks (savecheck exited with ${rc})")
  endif()
endif()

if(failures)
  message(FATAL_ERROR "play-through failed (output kept in ${LOG}):${failures}")
endif()
