# Fails unless, in one of the seeds' matches, a goal's scorer both runs in
# the celebration group and plays a celebration reaction (the driver's
# "C tick side index run|react" lines).
#   cmake -DDRIVER=path -DSEEDS="21;9;13" -P celebration.cmake
foreach(seed ${SEEDS})
  execute_process(COMMAND ${DRIVER} halves --seed ${seed} OUTPUT_VARIABLE out RESULT_VARIABLE rc ERROR_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the driver failed with seed ${seed}: ${rc}")
  endif()
  string(REGEX MATCHALL "C [0-9]+ [01] [0-9]+ run" runs "${out}")
  foreach(run ${runs})
    string(REGEX REPLACE "C [0-9]+ ([01] [0-9]+) run" "\\1" who "${run}")
    if(out MATCHES "C [0-9]+ ${who} react")
      message(STATUS "seed ${seed}: the scorer ${who} celebrates")
      return()
    endif()
  endforeach()
endforeach()
message(FATAL_ERROR "no scorer celebrated in the matches of seeds ${SEEDS}")
