# The programs that run under node on the web build (the headless game, the
# test suites) see the machine's real files, as natively, and end with main.
function(hexmarch_node_program target)
  if(TARGET ${target})
    target_link_options(${target} PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1)
  endif()
endfunction()

function(hexmarch_node_programs)
  foreach(target hexmarch hexmarch_runtime_tests hexmarch_game_tests hexmarch_app_tests)
    hexmarch_node_program(${target})
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL hexmarch_node_programs)
