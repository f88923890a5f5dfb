# The memory check of a long drawn run (cmake -DCONFIG=FILE -P RunPeakMemory.cmake): the program
# headless from a first start, drawing offscreen for a picture of its last frame, for SHORT and
# then LONG frames; each run's --stats gives its peak memory, and the long run's peak may be at
# most LIMIT_PERCENT percent of the short run's. CONFIG sets BALLGAME, CONTENT, DIR, SHORT, LONG
# and LIMIT_PERCENT.
include(${CONFIG})
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})
foreach(frames ${SHORT} ${LONG})
  execute_process(COMMAND ${BALLGAME} --content ${CONTENT} --headless --seed 1
      --save-dir ${DIR}/save-${frames} --frames ${frames} --screenshot ${DIR}/last-${frames}.png
      --stats
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  file(WRITE ${DIR}/run-${frames}.log "${out}${err}")
  string(REGEX MATCH "stats: peak memory ([0-9]+) KiB" found "${out}")
  if(NOT rc EQUAL 0 OR found STREQUAL "")
    message(FATAL_ERROR "the ${frames}-frame run exited with ${rc} without its peak memory "
      "(see ${DIR}/run-${frames}.log)")
  endif()
  set(peak_${frames} ${CMAKE_MATCH_1})
  math(EXPR mib "${CMAKE_MATCH_1} / 1024")
  message("${frames} frames drawn: peak memory ${mib} MiB")
endforeach()
math(EXPR allowed "${peak_${SHORT}} * ${LIMIT_PERCENT} / 100")
if(peak_${LONG} GREATER allowed)
  math(EXPR percent "${peak_${LONG}} * 100 / ${peak_${SHORT}}")
  message(FATAL_ERROR "the ${LONG}-frame run peaked at ${percent}% of the ${SHORT}-frame run's "
    "memory (at most ${LIMIT_PERCENT}%): drawing offscreen keeps something per frame")
endif()
