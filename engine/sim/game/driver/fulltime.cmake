# Fails when one of the seeds' matches stalls: the driver stops a match at
# its tick limit, so a full time at that limit is a restart nobody took.
#   cmake -DDRIVER=path -DSEEDS="1;2;3" -DLIMIT=200000 -P fulltime.cmake
foreach(seed ${SEEDS})
  execute_process(COMMAND ${DRIVER} halves --seed ${seed} OUTPUT_VARIABLE out ERROR_QUIET RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the driver failed with seed ${seed}: ${rc}")
  endif()
  if(NOT out MATCHES "\nR score [0-9]+-[0-9]+ results [0-9]+ [0-9]+ period [0-9]+ ticks ([0-9]+)")
    message(FATAL_ERROR "no result line from the driver with seed ${seed}")
  endif()
  if(CMAKE_MATCH_1 GREATER_EQUAL LIMIT)
    message(FATAL_ERROR "the match of seed ${seed} stalled: full time at tick ${CMAKE_MATCH_1}")
  endif()
endforeach()
