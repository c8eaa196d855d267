# The four deliverables, each linking the modules of its folders.
# Whole-archive so that exported entry points and self-registering parts
# survive even when nothing inside the deliverable references them yet.

function(ob2_link_parts target)
  get_property(parts GLOBAL PROPERTY OB2_PARTS_${target})
  if(parts)
    # The engine's parts still link one another both ways, so the shared
    # libraries take this form. Each part's archive is loaded whole exactly
    # once by a link option; the parts are listed again as plain libraries
    # so their own dependencies follow. A part that another part links as a
    # dependency then adds nothing a second time (listing it twice inside
    # one whole-archive group would define everything in it twice).
    foreach(p ${parts})
      # One SHELL: option per part: CMake de-duplicates repeated plain
      # options, which would drop the later --whole-archive switches.
      target_link_options(${target} PRIVATE "SHELL:-Wl,--whole-archive $<TARGET_FILE:${p}> -Wl,--no-whole-archive")
      add_dependencies(${target} ${p})
    endforeach()
    target_link_libraries(${target} PRIVATE ${parts})
  endif()
endfunction()

# Appends to OB2_LINK_ORDER every target that p links and then p itself,
# each once; a target reached again while its own walk is under way links
# in a circle, which fails the configuration.
function(ob2_walk_links p)
  get_property(order GLOBAL PROPERTY OB2_LINK_ORDER)
  get_property(stack GLOBAL PROPERTY OB2_LINK_STACK)
  if(NOT TARGET ${p} OR p IN_LIST order)
    return()
  endif()
  if(p IN_LIST stack)
    message(FATAL_ERROR "libraries link in a circle: ${stack} ${p}")
  endif()
  set_property(GLOBAL APPEND PROPERTY OB2_LINK_STACK ${p})
  get_target_property(deps ${p} INTERFACE_LINK_LIBRARIES)
  if(deps)
    foreach(d ${deps})
      ob2_walk_links(${d})
    endforeach()
  endif()
  set_property(GLOBAL APPEND PROPERTY OB2_LINK_ORDER ${p})
  get_property(stack GLOBAL PROPERTY OB2_LINK_STACK)
  list(REMOVE_ITEM stack ${p})
  set_property(GLOBAL PROPERTY OB2_LINK_STACK ${stack})
endfunction()

# As ob2_link_parts, for a deliverable whose parts link one way: each
# part's archive is linked once, whole, every part before the parts it
# links and the parts' own dependencies after them all. A part that
# another part links is whole there too, so it is not listed again.
function(ob2_link_parts_in_one_order target)
  get_property(parts GLOBAL PROPERTY OB2_PARTS_${target})
  set_property(GLOBAL PROPERTY OB2_LINK_ORDER)
  set_property(GLOBAL PROPERTY OB2_LINK_STACK)
  foreach(p ${parts})
    ob2_walk_links(${p})
  endforeach()
  get_property(order GLOBAL PROPERTY OB2_LINK_ORDER)
  list(REVERSE order)
  set(ordered)
  foreach(p ${order})
    if(p IN_LIST parts)
      list(APPEND ordered ${p})
      set_property(TARGET ${target} PROPERTY LINK_LIBRARY_OVERRIDE_${p} WHOLE_ARCHIVE)
    endif()
  endforeach()
  if(ordered)
    target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${ordered}>")
  endif()
endfunction()

add_executable(OB2Client client/main.cpp)
target_include_directories(OB2Client PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(OB2Client PRIVATE ob2platform)
# The client's folders are layers that point one way (client/CMakeLists.txt).
ob2_link_parts_in_one_order(OB2Client)

foreach(m ob2_engine_sim_game_backend ob2_engine_sim_game ob2_engine_sim_match_manage
          ob2_engine_sim_match_setpieces ob2_engine_sim_practice)
  ob2_link_engine_whole(${m}_test ${m})
endforeach()

foreach(lib Orba_z jxmovie peerwire)
  string(TOLOWER ${lib} lower)
  add_library(${lib} SHARED cmake/empty.cpp)
  set_target_properties(${lib} PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(${lib} PRIVATE ob2platform)
  # Each library leaves the process at its last dlclose. The loader keeps a
  # library for good when it defines a unique symbol the loader binds to
  # (C++ inline variables and template statics are unique by default), or
  # when a library that can never be unloaded binds to one of its symbols:
  # none is unique here, and the C++ library's own stay unexported
  # (cmake/deliverables.map).
  target_link_options(${lib} PRIVATE -Wl,--no-gnu-unique -Wl,--version-script=${CMAKE_SOURCE_DIR}/cmake/deliverables.map)
  set_property(TARGET ${lib} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/deliverables.map)
  # Sanitizer runtimes are linked into executables only, so a shared library
  # cannot be checked for undefined symbols under them.
  if(NOT OB2_SANITIZE AND NOT OB2_FUZZ AND NOT OB2_TSAN)
    target_link_options(${lib} PRIVATE -Wl,--no-undefined)
  endif()
  ob2_link_parts(${lib})
endforeach()
target_link_options(peerwire PRIVATE -Wl,--version-script=${CMAKE_SOURCE_DIR}/cmake/peerwire.map)
set_property(TARGET peerwire APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/peerwire.map)

# Hosts of someone else's load the three libraries at run time: a C program
# linking only the C library and the loader's (platform/testing/loadhost/loadhost.c), and
# Python's ctypes, which also checks every shared library of the build for
# what keeps a library from loading after start-up (cmake/loadhost.py).
if(OB2_TESTS)
  add_executable(ob2_loadhost platform/testing/loadhost/loadhost.c)
  # Built without the project's options: a foreign host carries no
  # sanitizer runtime of its own.
  set_target_properties(ob2_loadhost PROPERTIES COMPILE_OPTIONS "-Wall;-Wextra" LINK_OPTIONS "")
  target_link_libraries(ob2_loadhost PRIVATE ${CMAKE_DL_LIBS})
  add_dependencies(ob2_loadhost Orba_z jxmovie peerwire)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  # The interpreter itself, not a launcher script in front of it: a shell
  # started with a sanitizer runtime preloaded may not run.
  execute_process(COMMAND ${Python3_EXECUTABLE} -c "import sys; print(sys.executable)"
                  OUTPUT_VARIABLE python OUTPUT_STRIP_TRAILING_WHITESPACE)
  add_test(NAME Deliverables.LoadIntoAHostInC
           COMMAND ob2_loadhost ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/Testing/loadhost)
  add_test(NAME Deliverables.LoadIntoPythonCtypes
           COMMAND ${python} ${CMAKE_SOURCE_DIR}/cmake/loadhost.py ${CMAKE_BINARY_DIR}
                   ${CMAKE_BINARY_DIR}/Testing/loadhost)
  set_tests_properties(Deliverables.LoadIntoAHostInC Deliverables.LoadIntoPythonCtypes PROPERTIES
                       LABELS ob2_deliverables TIMEOUT 120)
  # Sanitized libraries load into a host without the runtime only when the
  # host is started with the runtime loaded first, as their users must too.
  # Leaks are checked in the C host; the interpreter leaves blocks of its
  # own at exit.
  set(runtimes)
  if(OB2_SANITIZE)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      set(runtimes libclang_rt.asan-x86_64.so)
    else()
      set(runtimes libasan.so libubsan.so)
    endif()
  elseif(OB2_TSAN)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      set(runtimes libclang_rt.tsan-x86_64.so)
    else()
      set(runtimes libtsan.so)
    endif()
  endif()
  if(runtimes)
    set(preload)
    foreach(r ${runtimes})
      execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${r} OUTPUT_VARIABLE path
                      OUTPUT_STRIP_TRAILING_WHITESPACE)
      if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
        message(FATAL_ERROR "no ${r} beside ${CMAKE_CXX_COMPILER} for the library loading tests")
      endif()
      list(APPEND preload ${path})
    endforeach()
    list(JOIN preload ":" preload)
    set(tsan "TSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/loadhost.tsan.supp")
    set_tests_properties(Deliverables.LoadIntoAHostInC PROPERTIES
                         ENVIRONMENT "LD_PRELOAD=${preload};ASAN_OPTIONS=detect_leaks=1;${tsan}")
    set_tests_properties(Deliverables.LoadIntoPythonCtypes PROPERTIES
                         ENVIRONMENT "LD_PRELOAD=${preload};ASAN_OPTIONS=detect_leaks=0;${tsan}")
  else()
    # A plain build: the leak checker alone, preloaded into the C host, sees
    # every block the three libraries leave behind once unloaded.
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=liblsan.so OUTPUT_VARIABLE lsan
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(IS_ABSOLUTE "${lsan}" AND EXISTS "${lsan}")
      add_test(NAME Deliverables.UnloadedLibrariesLeaveNoLeak
               COMMAND sh ${CMAKE_SOURCE_DIR}/cmake/loadhost_lsan.sh ${lsan} $<TARGET_FILE:ob2_loadhost>
                       ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/Testing/loadhost-lsan)
      set_tests_properties(Deliverables.UnloadedLibrariesLeaveNoLeak PROPERTIES LABELS ob2_deliverables
                           TIMEOUT 120 SKIP_RETURN_CODE 77)
    endif()
  endif()
endif()

# The client in a window of a private X server: how it ends on SIGTERM and
# when its display goes away.
if(OB2_TESTS)
  add_test(NAME MainJob.EndsOnTerminationAndOnDisplayLoss
           COMMAND ${CMAKE_SOURCE_DIR}/client/display_test.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
  set_tests_properties(MainJob.EndsOnTerminationAndOnDisplayLoss PROPERTIES
                       LABELS ob2_client_e2e TIMEOUT 900 SKIP_RETURN_CODE 77 COST 10)
endif()
