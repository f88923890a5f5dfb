# The listening test (cmake -DCONFIG=FILE -P RunListening.cmake): the program headless with
# sound, its mixer writing through SDL's disk audio driver, in three runs from a first start
# (loading music, then level 1 rolled): music and sounds on; the music groups switched off in
# the save; and the music off with level 1 paused half-way and then continued (the input track
# PAUSE_INPUT, over PAUSE_FRAMES frames). soundcheck then checks each run's windows. CONFIG sets
# BALLGAME, SAVESEED, SOUNDCHECK, CONTENT, DIR, FRAMES, PAUSE_INPUT, PAUSE_FRAMES and the checks
# CHECKS_ON, CHECKS_MUSIC_OFF and CHECKS_PAUSED.
include(${CONFIG})
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})
set(failures "")
foreach(run on music_off paused)
  set(seed)
  if(NOT run STREQUAL "on")
    set(seed pref:GroupUI_Music_PLAYERPREFS_ON_KEY=0 pref:GroupGameUI_Music_PLAYERPREFS_ON_KEY=0)
  endif()
  set(frames ${FRAMES})
  set(input)
  if(run STREQUAL "paused")
    set(frames ${PAUSE_FRAMES})
    set(input --input ${PAUSE_INPUT})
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
      --frames ${frames} ${input}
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
