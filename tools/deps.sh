# Installs the Debian packages the build needs (sourced by ./play and ./test).
# dd_ensure_packages PKG...: installs the missing ones with apt-get when run as root; otherwise prints
# the one command to run and fails.
dd_ensure_packages() {
    local missing=()
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing Debian packages: ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq >/dev/null && apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null \
            || { echo "apt-get install failed for: ${missing[*]}" >&2; return 1; }
    else
        echo "Missing Debian packages. Run:" >&2
        echo "  sudo apt-get install ${missing[*]}" >&2
        return 1
    fi
}

DD_BUILD_PACKAGES=(cmake make g++ pkg-config nlohmann-json3-dev libglm-dev libcairo2-dev libpixman-1-dev libpango1.0-dev
    librsvg2-dev librsvg2-bin libsdl2-dev libopusfile-dev fonts-dejavu-core fonts-noto-color-emoji)
# tools/make-sounds encodes the synthesised clips with opusenc.
DD_SOUND_PACKAGES=(opus-tools)
# The last line builds and checks the Debian package (cpack's dependency list, the desktop entry, the
# AppStream metadata, the manual page and Debian's own checker).
DD_TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool imagemagick clang libclang-rt-14-dev clang-format
    dpkg-dev file desktop-file-utils appstream groff-base lintian)
