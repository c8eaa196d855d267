# Fails unless, in one of the seeds' matches, a dribbler plays a canned
# ball-contact move of the sample bank (the driver's "SKILL: canned moves
# played N" line on stderr, N above 0).
#   cmake -DDRIVER=path -DSEEDS="1;2;3" -P skillmoves.cmake
foreach(seed ${SEEDS})
  execute_process(COMMAND ${DRIVER} halves --seed ${seed} OUTPUT_QUIET ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the driver failed with seed ${seed}: ${rc}")
  endif()
  if(err MATCHES "SKILL: canned moves played ([1-9][0-9]*):([^\n]*)")
    message(STATUS "seed ${seed}: ${CMAKE_MATCH_1} moves:${CMAKE_MATCH_2}")
    return()
  endif()
endforeach()
message(FATAL_ERROR "no dribbler played a canned move in the matches of seeds ${SEEDS}")
