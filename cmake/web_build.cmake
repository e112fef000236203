# What every target of the web build compiles and links with. Set here rather
# than in the toolchain's CMAKE_*_FLAGS_INIT, so a configuration that sets its
# own CMAKE_CXX_FLAGS or CMAKE_EXE_LINKER_FLAGS keeps them.
#
# The wasm features of scripts/web/target_flags, which the libraries of
# scripts/web/libraries.sh are built with too. The JSON boundary throws, so
# exceptions stay on, as wasm's own: the JavaScript-based kind sends every call
# that may throw through a JavaScript wrapper, which made a whole level 10 to
# 15% slower. The compatibility headers put libc++ 13's experimental
# coroutines in std (clang then warns).
file(STRINGS "${PROJECT_SOURCE_DIR}/scripts/web/target_flags" _hexmarch_web_target_flags)
set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  "${PROJECT_SOURCE_DIR}/scripts/web/target_flags")
separate_arguments(_hexmarch_web_target_flags UNIX_COMMAND "${_hexmarch_web_target_flags}")
add_compile_options(${_hexmarch_web_target_flags} -Wno-deprecated-experimental-coroutine)
include_directories(SYSTEM "${PROJECT_SOURCE_DIR}/runtime/compat/web")
add_link_options(${_hexmarch_web_target_flags} -sALLOW_MEMORY_GROWTH=1)

# The programs that run under node on the web build (the headless game, the
# test suites, the benchmarks) see the machine's real files, as natively, and end with main.
function(hexmarch_node_program target)
  if(TARGET ${target})
    target_link_options(${target} PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1)
  endif()
endfunction()

function(hexmarch_node_programs)
  foreach(target hexmarch hexmarch_runtime_tests hexmarch_game_tests hexmarch_app_tests hexmarch_bench)
    hexmarch_node_program(${target})
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL hexmarch_node_programs)

# build/web/run-node PROGRAM.js ARGS...: runs a built program the way the
# tests do, for scripts and by hand.
list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " _hexmarch_emulator)
file(WRITE "${CMAKE_BINARY_DIR}/run-node" "#!/bin/sh\nexec ${_hexmarch_emulator} \"$@\"\n")
file(CHMOD "${CMAKE_BINARY_DIR}/run-node" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
  GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
