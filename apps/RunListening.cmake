# The listening test (cmake -DCONFIG=FILE -P RunListening.cmake): the program headless with
# sound, its mixer writing through SDL's disk audio driver, in two runs from a first start
# (loading music, then level 1 rolled): music and sounds on, and the music groups switched off
# in the save. soundcheck then checks each run's windows. CONFIG sets BALLGAME, SAVESEED,
# SOUNDCHECK, CONTENT, DIR, FRAMES and the checks CHECKS_ON and CHECKS_MUSIC_OFF.
include(${CONFIG})
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})
set(failures "")
foreach(run on music_off)
  set(seed)
  if(run STREQUAL "music_off")
    set(seed pref:GroupUI_Music_PLAYERPREFS_ON_KEY=0 pref:GroupGameUI_Music_PLAYERPREFS_ON_KEY=0)
  endif()
  execute_process(COMMAND ${SAVESEED} --save-dir ${DIR}/${run} ${seed} RESULT_VARIABLE rc
    OUTPUT_QUIET)
  if(NOT rc EQUAL 0)
    string(APPEND failures "\n  saveseed failed for the ${run} run")
    continue()
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_AUDIODRIVER=disk
      SDL_DISKAUDIOFILE=${DIR}/${run}.raw
      ${BALLGAME} --content ${CONTENT} --headless --audio --seed 1 --save-dir ${DIR}/${run}
      --frames ${FRAMES}
    OUTPUT_FILE ${DIR}/${run}.log ERROR_FILE ${DIR}/${run}.err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    string(APPEND failures "\n  the ${run} run exited with ${rc} (see ${DIR}/${run}.log)")
    continue()
  endif()
  string(TOUPPER "${run}" key)
  execute_process(COMMAND ${SOUNDCHECK} ${DIR}/${run}.raw ${CHECKS_${key}}
    OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  message("${run}:\n${out}")
  if(NOT rc EQUAL 0)
    string(APPEND failures "\n  the ${run} run does not sound as it should")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "listening test failed (runs kept in ${DIR}):${failures}")
endif()
