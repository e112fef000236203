#!/usr/bin/env bash
# Builds the C++ libraries the game links (Bullet's LinearMath, BulletCollision
# and BulletDynamics; Recast, Detour and DetourCrowd) for WebAssembly, from the
# same Debian source packages as the native libraries, so both builds simulate
# the same physics and navigation; and GoogleTest from the sources Debian's
# libgtest-dev installs, for the test suites under node. Also stages the
# header-only libraries (GLM, nlohmann-json, CLI11) with CMake package files of
# their own, so the web build never sees the host's whole include folder.
#
#   scripts/web/libraries.sh              build what is missing, print the prefix
#   scripts/web/libraries.sh --prefix     print the prefix only
#   scripts/web/libraries.sh --benchmark  Google Benchmark (for ./bench only), in
#                                         a prefix of its own, printed (with
#                                         --prefix: printed only)
#
# The prefix lives outside the clone, keyed by the emscripten and package
# versions, so every clone on the machine shares one build:
#   ${XDG_CACHE_HOME:-$HOME/.cache}/hexmarch/web-libs/<key>
# The sources are fetched with apt-get through a deb-src list of our own under
# build/web-deps/ (the system's apt configuration is left untouched); nothing
# else is downloaded: emscripten's system libraries come pre-built with Debian,
# for wasm's own exceptions too.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

source_version() { dpkg-query -W -f='${source:Version}' "$1"; }
bullet_version=$(source_version libbullet-dev)
recast_version=$(source_version librecast-dev)
gtest_version=$(dpkg-query -W -f='${Version}' googletest)
emscripten_version=$(cat /usr/share/emscripten/emscripten-version.txt 2>/dev/null | tr -d '"' ||
  emcc --version | sed -n '1s/.* \([0-9][0-9.]*\) .*/\1/p')

# The wasm features the game is built for (cmake/web_build.cmake reads the
# same file): the libraries are built alike, as code with JavaScript-based
# exceptions cannot be linked with wasm's own; the flags name the build.
target_flags=$(<"$root/scripts/web/target_flags")
features=$(sed -E 's/(^| )-[fm]/\1/g; s/ /_/g' <<<"$target_flags")

cache_root=${XDG_CACHE_HOME:-$HOME/.cache}/hexmarch/web-libs
key="emscripten-${emscripten_version}_${features}_bullet-${bullet_version}_recast-${recast_version}_gtest-${gtest_version}"
prefix=$cache_root/$key

benchmark=0 prefix_only=0
for arg; do
  case $arg in
    --benchmark) benchmark=1 ;;
    --prefix) prefix_only=1 ;;
    *) echo "usage: $0 [--benchmark] [--prefix]" >&2; exit 2 ;;
  esac
done
if ((benchmark)); then
  benchmark_version=$(source_version libbenchmark-dev)
  prefix=$cache_root/emscripten-${emscripten_version}_${features}_benchmark-${benchmark_version}
fi
if ((prefix_only)); then
  echo "$prefix"
  exit 0
fi

log() { echo "hexmarch web libraries: $*" >&2; }

# Header-only libraries: links to Debian's folders and one package file each.
# Cheap, so redone on every call (it follows upgrades of those packages).
stage_headers() {
  local dest=$1
  mkdir -p "$dest/include" "$dest/lib/cmake"
  local dir
  for dir in glm nlohmann CLI; do
    ln -sfn "/usr/include/$dir" "$dest/include/$dir"
  done
  write_header_package "$dest" glm glm::glm "$(dpkg-query -W -f='${Version}' libglm-dev)"
  write_header_package "$dest" nlohmann_json nlohmann_json::nlohmann_json \
    "$(dpkg-query -W -f='${Version}' nlohmann-json3-dev)"
  write_header_package "$dest" CLI11 CLI11::CLI11 "$(dpkg-query -W -f='${Version}' libcli11-dev)"
}

# write_header_package DEST NAME TARGET DEBIAN_VERSION
write_header_package() {
  local dest=$1 name=$2 target=$3 version
  version=$(sed -E 's/^[0-9]+://; s/[^0-9.].*//' <<<"$4")
  mkdir -p "$dest/lib/cmake/$name"
  cat >"$dest/lib/cmake/$name/${name}Config.cmake" <<EOF
if(NOT TARGET $target)
  add_library($target INTERFACE IMPORTED)
  set_target_properties($target PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "\${CMAKE_CURRENT_LIST_DIR}/../../../include")
endif()
set(${name}_FOUND TRUE)
EOF
  cat >"$dest/lib/cmake/$name/${name}ConfigVersion.cmake" <<EOF
set(PACKAGE_VERSION "$version")
if(PACKAGE_FIND_VERSION VERSION_GREATER PACKAGE_VERSION)
  set(PACKAGE_VERSION_COMPATIBLE FALSE)
else()
  set(PACKAGE_VERSION_COMPATIBLE TRUE)
endif()
EOF
}

fetch_sources() {
  local work=$1 apt=$1/apt
  mkdir -p "$apt/lists/partial" "$apt/parts" "$work/src"
  local codename mirror
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  mirror=${HEXMARCH_DEBIAN_MIRROR:-http://deb.debian.org/debian}
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $codename main" \
    >"$apt/sources.list"
  shift
  local opts=(-o "Dir::Etc::sourcelist=$apt/sources.list" -o "Dir::Etc::sourceparts=$apt/parts"
    -o "Dir::State::Lists=$apt/lists" -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache=
    -o APT::Sandbox::User=root -qq)
  log "fetching the sources of $*"
  apt-get "${opts[@]}" update
  (cd "$work/src" && apt-get "${opts[@]}" source --download-only "$@")
  local dsc
  for dsc in "$work"/src/*.dsc; do
    (cd "$work/src" && dpkg-source --no-check -x "$(basename "$dsc")" >/dev/null)
  done
}

# Same float precision and optimisation as Debian's native build (-O2).
cmake_web() {
  emcmake cmake -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS="$target_flags" -DCMAKE_CXX_FLAGS="$target_flags" \
    -DCMAKE_EXE_LINKER_FLAGS="$target_flags" -DBUILD_SHARED_LIBS=OFF "$@" >>"$log_file" 2>&1
}

build_bullet() {
  local src=$1 build=$2 dest=$3
  cmake_web -S "$src" -B "$build" -DUSE_DOUBLE_PRECISION=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF
  cmake --build "$build" --target LinearMath BulletCollision BulletDynamics >>"$log_file" 2>&1
  # Bullet's install step wants every library it configured; copy the three.
  mkdir -p "$dest/lib/pkgconfig" "$dest/include/bullet"
  local lib
  for lib in LinearMath BulletCollision BulletDynamics; do
    cp "$(find "$build" -name "lib$lib.a" | head -n1)" "$dest/lib/"
    (cd "$src/src" && find "$lib" -name '*.h' -exec cp --parents {} "$dest/include/bullet/" \;)
  done
  cp "$src/src/btBulletCollisionCommon.h" "$src/src/btBulletDynamicsCommon.h" "$dest/include/bullet/"
  cat >"$dest/lib/pkgconfig/bullet.pc" <<EOF
prefix=$dest
libdir=\${prefix}/lib
includedir=\${prefix}/include/bullet

Name: bullet
Description: Bullet collision detection and rigid body dynamics (WebAssembly)
Version: ${bullet_version%%+*}
Libs: -L\${libdir} -lBulletDynamics -lBulletCollision -lLinearMath
Cflags: -I\${includedir}
EOF
}

build_recast() {
  local src=$1 build=$2 dest=$3
  cmake_web -S "$src" -B "$build" -DRECASTNAVIGATION_DEMO=OFF \
    -DRECASTNAVIGATION_TESTS=OFF -DRECASTNAVIGATION_EXAMPLES=OFF
  cmake --build "$build" --target Recast Detour DetourCrowd >>"$log_file" 2>&1
  mkdir -p "$dest/lib" "$dest/include/recastnavigation"
  local lib
  for lib in Recast Detour DetourCrowd; do
    cp "$(find "$build" -name "lib$lib.a" | head -n1)" "$dest/lib/"
    cp "$src/$lib"/Include/*.h "$dest/include/recastnavigation/"
  done
}

build_googletest() {
  local build=$1 dest=$2
  cmake_web -S /usr/src/googletest -B "$build" -DCMAKE_INSTALL_PREFIX="$dest" -DBUILD_GMOCK=ON \
    -DINSTALL_GTEST=ON -Dgtest_disable_pthreads=ON
  cmake --build "$build" >>"$log_file" 2>&1
  cmake --install "$build" >>"$log_file" 2>&1
}

build_benchmark() {
  local src=$1 build=$2 dest=$3
  cmake_web -S "$src" -B "$build" -DCMAKE_INSTALL_PREFIX="$dest" -DGIT_VERSION=0.0.0 \
    -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF -DBENCHMARK_ENABLE_WERROR=OFF
  cmake --build "$build" >>"$log_file" 2>&1
  cmake --install "$build" >>"$log_file" 2>&1
}

# in_new_prefix PREFIX STEP...: runs the steps into PREFIX.partial, then puts
# it in place whole, so an interrupted build is never taken for a finished one.
in_new_prefix() {
  local final=$1; shift
  local work=$root/build/web-deps
  rm -rf "$work"
  mkdir -p "$work"
  log_file=$work/build.log
  trap 'log "failed; the last lines of $log_file:"; tail -n 30 "$log_file" >&2' ERR
  local partial=$final.partial.$$
  rm -rf "$partial"
  local started=$SECONDS
  "$@" "$work" "$partial"
  # Paths written inside the prefix are absolute: give them the final name.
  grep -rlF "$partial" "$partial/lib" | xargs -r sed -i "s|$partial|$final|g"
  touch "$partial/complete"
  rm -rf "$final"
  mv "$partial" "$final"
  trap - ERR
  rm -rf "$work"
  log "built in $((SECONDS - started)) s: $final"
}

game_libraries() {
  local work=$1 dest=$2
  fetch_sources "$work" "bullet=$bullet_version" "recastnavigation=$recast_version"
  log "building for WebAssembly"
  build_bullet "$(echo "$work"/src/bullet-*/)" "$work/bullet" "$dest"
  build_recast "$(echo "$work"/src/recastnavigation-*/)" "$work/recast" "$dest"
  build_googletest "$work/googletest" "$dest"
}

benchmark_library() {
  local work=$1 dest=$2
  fetch_sources "$work" "benchmark=$benchmark_version"
  build_benchmark "$(echo "$work"/src/benchmark-*/)" "$work/benchmark" "$dest"
}

mkdir -p "$cache_root"
# One build at a time per machine; a second clone waits and then reuses it.
exec 9>"$cache_root/.lock"
flock 9
if ((benchmark)); then
  [[ -f $prefix/complete ]] || in_new_prefix "$prefix" benchmark_library
  echo "$prefix"
  exit 0
fi
[[ -f $prefix/complete ]] || in_new_prefix "$prefix" game_libraries
stage_headers "$prefix"
echo "$prefix"
