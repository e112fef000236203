# Precompiled standard and third-party headers. Most translation units read
# the same standard library, glm and nlohmann-json headers, and the tests
# GoogleTest on top: at -O0 their parsing is a large part of each compile.
# The project's own headers stay out, so that editing one of them rebuilds
# only what includes it.
#
# One header set per kind of target, shared with REUSE_FROM by the targets of
# that kind, so a build makes three of them: the libraries', the physics
# library's (with Bullet, which only that library may see) and the tests'.
option(HEXMARCH_PCH "Precompile the standard and third-party headers" ON)
# The release preset turns them off: an optimised compile is mostly code
# generation, and GCC 12 at -O3 then reports its false string-overflow warnings
# from inside the precompiled standard headers.
# clang (the fuzz and web builds) is handed its precompiled header through
# -Xclang with the clone's absolute path, which the compile cache cannot make
# relative: a second clone would compile everything again. GCC's -include it can.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(HEXMARCH_PCH OFF)
endif()

set(HEXMARCH_PCH_HEADERS
  <algorithm> <array> <cmath> <cstddef> <cstdint> <cstring> <filesystem>
  <fstream> <functional> <limits> <map> <memory> <optional> <set> <sstream>
  <string> <string_view> <unordered_map> <utility> <vector>
  <glm/vec2.hpp> <glm/vec3.hpp> <glm/vec4.hpp> <glm/geometric.hpp>
  <glm/mat4x4.hpp> <glm/gtc/quaternion.hpp> <glm/gtc/matrix_transform.hpp>
  <nlohmann/json.hpp>)

# hexmarch_precompile(TARGET HEADER...): TARGET precompiles the common set
# and the given headers, for itself and the targets that reuse them.
function(hexmarch_precompile target)
  if(HEXMARCH_PCH)
    target_precompile_headers(${target} PRIVATE ${HEXMARCH_PCH_HEADERS} ${ARGN})
  endif()
endfunction()

# hexmarch_precompiled_set(NAME LIBRARIES <libs> HEADERS <headers>): a target
# that only makes the precompiled headers, compiled with the usage
# requirements of the libraries. GCC takes a precompiled header only where
# every macro it was made with is defined alike, so targets that each define
# macros of their own share the set of a target that defines none.
function(hexmarch_precompiled_set name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LIBRARIES;HEADERS")
  if(HEXMARCH_PCH)
    set(source "${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp")
    file(CONFIGURE OUTPUT "${source}" CONTENT "// The precompiled headers' own translation unit.\n")
    add_library(${name} OBJECT "${source}")
    target_link_libraries(${name} PRIVATE ${arg_LIBRARIES})
    hexmarch_precompile(${name} ${arg_HEADERS})
  endif()
endfunction()

# hexmarch_reuse_precompiled(FROM TARGET...): the targets compile with FROM's
# precompiled headers; they must build with the same flags as FROM.
function(hexmarch_reuse_precompiled from)
  if(HEXMARCH_PCH)
    foreach(target IN LISTS ARGN)
      target_precompile_headers(${target} REUSE_FROM ${from})
    endforeach()
  endif()
endfunction()
