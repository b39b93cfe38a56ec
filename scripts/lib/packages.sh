# Installs the Debian packages that are missing (with sudo when not root). Sourced by scripts/test
# and scripts/run: vell_install_packages PACKAGE...
vell_install_packages() {
  local missing=() p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  if ((${#missing[@]})); then
    echo "installing: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -q
    "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
}

# What every build needs.
vell_build_packages=(
  cmake ninja-build g++ pkg-config ccache locales-all clang
  libgtest-dev libgmock-dev libbenchmark-dev libtbb-dev
  libjpeg-dev libtiff-dev libpng-dev libgif-dev
  libgsf-1-dev python3-olefile
  qt6-base-dev
  # Qt's Gui package looks for XKB each time a folder finds Qt: without it the configure step prints
  # "Could NOT find XKB" four times, though nothing here uses XKB.
  libxkbcommon-dev
  # OpenGL on Mesa without a window system (platform/gl): EGL, GL and GLU, the software drivers, OSMesa.
  libegl-dev libgl-dev libglu1-mesa-dev libgl1-mesa-dri libosmesa6-dev
  # The yardstick of the 2D graph benchmark; the build leaves the comparison out without it.
  libqcustomplot-dev
  # pdftoppm: the graph control's printout test turns its PDF into a picture to look at.
  poppler-utils
  # The only fonts the tests see (testsupport/fonts), whatever else the machine has.
  fontconfig fonts-dejavu-core fonts-dejavu-extra
)

# What the new-user walk drives the program with: a virtual X server, input events, screenshots.
# The memory check walks it under valgrind.
vell_walk_packages=(xvfb xauth xdotool x11-apps imagemagick valgrind)
