# Shared by tools/run and tools/test: the Debian packages the build and the tests need, installed
# with apt-get when they are missing (on a fresh Debian 12 machine, as root).

lexi_packages=(
  build-essential cmake pkg-config libncurses-dev libchafa-dev libglib2.0-dev
  zlib1g-dev libutf8proc-dev
  libgtest-dev libgmock-dev libbenchmark-dev python3 python3-pyte clang imagemagick tmux
  clang-format libpng-dev chromium ncurses-term lintian
)

# Only for the test that prints to a real CUPS queue; that test is skipped without them, so a
# machine where they cannot be installed still runs every other test.
lexi_printer_test_packages=(cups printer-driver-cups-pdf)

# install_missing_packages [PACKAGE...]: the packages named, or the build's and tests' own.
install_missing_packages() {
  local wanted=("$@") missing=() package
  if [ "${#wanted[@]}" -eq 0 ]; then
    wanted=("${lexi_packages[@]}")
  fi
  for package in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; then
      missing+=("$package")
    fi
  done
  if [ "${#missing[@]}" -eq 0 ]; then
    return 0
  fi
  echo "Installing: ${missing[*]}" >&2
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
  fi
  "${sudo[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}
