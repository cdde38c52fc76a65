# Shared by run.sh and test.sh: installs what is missing and builds.

PACKAGES=(
  build-essential clang lld cmake ninja-build pkg-config
  qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql qt6-charts-dev libqt6opengl6-dev
  libsqlite3-dev libpq-dev libsodium-dev libxlsxwriter-dev libfreexl-dev libzip-dev
  libgtest-dev googletest
  postgresql fonts-noto-cjk qt6-translations-l10n xvfb xauth python3 python3-clang poppler-utils unzip
)

install_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

build_tree() {
  local build_dir="$1"
  # Clang with the shared precompiled headers compiles this tree in about a
  # third of the time GCC takes (GCC reads its whole header image for every
  # file; Clang reads what the file uses). -g1 keeps function names and lines
  # for backtraces but no full debug information: less compile and link
  # time and a fifth of the binaries' size, which counts on a two-core CI
  # machine. LLD links the programs in a fraction of the time GNU ld takes.
  local lld="-fuse-ld=lld"
  cmake -S "$ROOT" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_EXE_LINKER_FLAGS="$lld" -DCMAKE_SHARED_LINKER_FLAGS="$lld" -DCMAKE_MODULE_LINKER_FLAGS="$lld" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" >/dev/null
  # ATTEND_BUILD_JOBS caps the compile jobs where several trees build at once
  cmake --build "$build_dir" -j "${ATTEND_BUILD_JOBS:-$(nproc)}"
}
