# The four deliverables, each linking the modules of its folders.
# Whole-archive so that exported entry points and self-registering parts
# survive even when nothing inside the deliverable references them yet.

function(ob2_link_parts target)
  get_property(parts GLOBAL PROPERTY OB2_PARTS_${target})
  if(parts)
    # Each part's archive is loaded whole exactly once; the parts are listed
    # again as plain libraries so their own dependencies follow. A part that
    # another part links as a dependency then adds nothing a second time
    # (listing it twice inside one whole-archive group would define
    # everything in it twice).
    foreach(p ${parts})
      # One SHELL: option per part: CMake de-duplicates repeated plain
      # options, which would drop the later --whole-archive switches.
      target_link_options(${target} PRIVATE "SHELL:-Wl,--whole-archive $<TARGET_FILE:${p}> -Wl,--no-whole-archive")
      add_dependencies(${target} ${p})
    endforeach()
    target_link_libraries(${target} PRIVATE ${parts})
  endif()
endfunction()

add_executable(OB2Client client/main.cpp)
target_include_directories(OB2Client PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(OB2Client PRIVATE ob2platform)
ob2_link_parts(OB2Client)

foreach(m ob2_engine_sim_game_backend ob2_engine_sim_game ob2_engine_sim_match_manage
          ob2_engine_sim_match_setpieces ob2_engine_sim_practice)
  ob2_link_engine_whole(${m}_test ${m})
endforeach()

foreach(lib Orba_z jxmovie peerwire)
  string(TOLOWER ${lib} lower)
  add_library(${lib} SHARED cmake/empty.cpp)
  set_target_properties(${lib} PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(${lib} PRIVATE ob2platform)
  # Sanitizer runtimes are linked into executables only, so a shared library
  # cannot be checked for undefined symbols under them.
  if(NOT OB2_SANITIZE AND NOT OB2_FUZZ AND NOT OB2_TSAN)
    target_link_options(${lib} PRIVATE -Wl,--no-undefined)
  endif()
  ob2_link_parts(${lib})
endforeach()

# The client in a window of a private X server: how it ends on SIGTERM and
# when its display goes away.
if(OB2_TESTS)
  add_test(NAME MainJob.EndsOnTerminationAndOnDisplayLoss
           COMMAND ${CMAKE_SOURCE_DIR}/client/display_test.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
  set_tests_properties(MainJob.EndsOnTerminationAndOnDisplayLoss PROPERTIES
                       LABELS ob2_client_e2e TIMEOUT 900 SKIP_RETURN_CODE 77 RESOURCE_LOCK ob2_version_ini)
endif()
