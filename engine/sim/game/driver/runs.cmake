# Fails unless, in one of the seeds' matches, the attacking sides start runs
# of at least MIN_KINDS kinds off the ball (the driver's "RUNS: kinds
# started N" line), not only the plain supports.
#   cmake -DDRIVER=path -DSEEDS="1;2;3" -DMIN_KINDS=3 -P runs.cmake
foreach(seed ${SEEDS})
  execute_process(COMMAND ${DRIVER} halves --seed ${seed} ERROR_VARIABLE err OUTPUT_QUIET RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the driver failed with seed ${seed}: ${rc}")
  endif()
  if(err MATCHES "RUNS: kinds started ([0-9]+),")
    if(CMAKE_MATCH_1 GREATER_EQUAL MIN_KINDS)
      message(STATUS "seed ${seed}: runs of ${CMAKE_MATCH_1} kinds")
      return()
    endif()
  else()
    message(FATAL_ERROR "no run tally from the driver with seed ${seed}")
  endif()
endforeach()
message(FATAL_ERROR "no match of the seeds ${SEEDS} started runs of ${MIN_KINDS} kinds")
