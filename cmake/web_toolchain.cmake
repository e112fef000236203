# Toolchain of the WebAssembly build (preset "web"): Debian's emscripten, the
# libraries of scripts/web/libraries.sh, and the compatibility headers that
# fill the gaps of emscripten's libc++ in the C++20 the game is written in.
set(HEXMARCH_EMSCRIPTEN_ROOT "$ENV{EMSCRIPTEN}")
if(NOT HEXMARCH_EMSCRIPTEN_ROOT)
  set(HEXMARCH_EMSCRIPTEN_ROOT /usr/share/emscripten)
endif()
include("${HEXMARCH_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake")

get_filename_component(_hexmarch_source "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

# hexmarch_web_libraries(VAR [--benchmark]): the prefix of the libraries,
# built on first use, kept in the cache. A build folder configured before the
# libraries' key changed (a new emscripten or package, another exception
# mode) gets the libraries of the new key.
function(hexmarch_web_libraries var)
  if(${var})
    execute_process(COMMAND bash "${_hexmarch_source}/scripts/web/libraries.sh" ${ARGN} --prefix
      OUTPUT_VARIABLE expected OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(expected STREQUAL ${var} AND EXISTS "${${var}}/complete")
      return()
    endif()
    # What was found in the old prefix is looked up again in the new one.
    get_property(entries DIRECTORY PROPERTY CACHE_VARIABLES)
    foreach(entry IN LISTS entries)
      string(FIND "${${entry}}" "${${var}}" at)
      if(NOT entry STREQUAL var AND (at GREATER_EQUAL 0 OR entry MATCHES "^__pkg_config_checked_"))
        unset(${entry} CACHE)
      endif()
    endforeach()
  endif()
  execute_process(COMMAND bash "${_hexmarch_source}/scripts/web/libraries.sh" ${ARGN}
    OUTPUT_VARIABLE prefix OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "scripts/web/libraries.sh ${ARGN} failed (${result})")
  endif()
  set(${var} "${prefix}" CACHE PATH "Libraries built for WebAssembly" FORCE)
endfunction()

hexmarch_web_libraries(HEXMARCH_WEB_PREFIX)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES HEXMARCH_WEB_PREFIX)
list(APPEND CMAKE_FIND_ROOT_PATH "${HEXMARCH_WEB_PREFIX}")
# Google Benchmark only for a configuration with the benchmarks (web-bench).
if(HEXMARCH_BENCH)
  hexmarch_web_libraries(HEXMARCH_WEB_BENCHMARK_PREFIX --benchmark)
endif()
if(HEXMARCH_WEB_BENCHMARK_PREFIX)
  list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES HEXMARCH_WEB_BENCHMARK_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH "${HEXMARCH_WEB_BENCHMARK_PREFIX}")
endif()
set(ENV{PKG_CONFIG_LIBDIR} "${HEXMARCH_WEB_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# Debian's node is not always the one on PATH: emscripten's optimising link
# steps then need Debian's shared modules (acorn) all the same.
if(EXISTS /usr/share/nodejs)
  set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
endif()

# Node 20 runs this emscripten's output only with its fetch turned off.
find_program(HEXMARCH_NODE NAMES node nodejs REQUIRED)
execute_process(COMMAND "${HEXMARCH_NODE}" --version OUTPUT_VARIABLE _hexmarch_node_version)
string(REGEX MATCH "^v([0-9]+)" _hexmarch_node_major "${_hexmarch_node_version}")
set(HEXMARCH_NODE_COMMAND "${HEXMARCH_NODE}")
if(CMAKE_MATCH_1 GREATER_EQUAL 18)
  list(APPEND HEXMARCH_NODE_COMMAND --no-experimental-fetch)
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR "${HEXMARCH_NODE_COMMAND}" CACHE STRING "Runs the built programs" FORCE)
