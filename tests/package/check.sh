#!/usr/bin/env bash
# Builds the Debian package into a temporary folder, checks it under lintian (no error, no warning),
# unpacks it (dpkg-deb -x) and checks it: the control fields, the files it installs and their owners,
# the desktop entry and the AppStream metadata under their validators, the manual page, the copyright
# file and the changelog, one version everywhere, and that the unpacked game finds its own resources
# (--check-assets), as does one installed with `cmake --install --prefix`.
# usage: check.sh BUILD_DIR APP_ID VERSION RELEASE_DATE
set -euo pipefail
build=$1 app_id=$2 version=$3 release_date=$4
src=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

for tool in cpack dpkg-deb dpkg-shlibdeps dpkg-parsechangelog desktop-file-validate appstreamcli file groff lintian; do
    command -v "$tool" >/dev/null || { echo "missing $tool: run ./test (tools/deps.sh installs it)" >&2; exit 1; }
done

# The package, built the way `cmake --build --preset package` builds it, but into the temporary folder.
if ! cpack -G DEB -B "$tmp/out" --config "$build/CPackConfig.cmake" >"$tmp/cpack.log" 2>&1; then
    cat "$tmp/cpack.log" >&2
    exit 1
fi
deb=$tmp/out/doodle-derby_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { ls "$tmp/out" >&2; echo "FAIL: no $(basename "$deb")" >&2; exit 1; }

# Debian's own checker: every error and warning fails; the informational tags are listed.
if ! lintian --fail-on error,warning --display-info --pedantic "$deb" >"$tmp/lintian.log" 2>"$tmp/lintian.err" ||
    grep -qE '^[EW]: ' "$tmp/lintian.log"; then
    fail "lintian: $(cat "$tmp/lintian.log" "$tmp/lintian.err")"
fi
[ -s "$tmp/lintian.log" ] && { echo "lintian's informational tags:"; cat "$tmp/lintian.log"; }
# The program is built hardened: no hardening tag of any level (fortify, RELRO, bind now, PIE, stack
# protector).
if grep -E 'hardening-' "$tmp/lintian.log"; then
    fail "lintian: the program is not built with Debian's hardening flags"
fi

# Control fields; Depends comes from dpkg-shlibdeps, so it names the libraries' packages.
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = doodle-derby ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Section)" = games ] || fail "Section is '$(field Section)'"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer '$(field Maintainer)' is not 'Name <address>'"
[ "$(field Description | wc -l)" -ge 3 ] || fail "Description has no long part: $(field Description)"
depends=$(field Depends)
for dep in libc6 libstdc++6 libsdl2-2.0-0 libcairo2 libpangocairo-1.0-0 librsvg2-2 fonts-dejavu-core; do
    [[ ", $depends," == *", $dep "* || ", $depends," == *", $dep,"* ]] || fail "Depends lacks $dep: $depends"
done

# Every entry belongs to root and nothing is writable by others.
dpkg-deb --contents "$deb" | awk '$2 != "root/root" || substr($1, 9, 1) == "w" { print }' >"$tmp/bad-owners"
[ -s "$tmp/bad-owners" ] && fail "entries not owned by root or writable by others: $(cat "$tmp/bad-owners")"

root=$tmp/root
dpkg-deb -x "$deb" "$root"
usr=$root/usr
# A game: the program in /usr/games, its data in /usr/share/games.
bin=$usr/games/doodle-derby
data=$usr/share/games/doodle-derby
[ -x "$bin" ] || fail "no executable usr/games/doodle-derby"
file -b "$bin" | grep -q ', stripped' || fail "usr/games/doodle-derby is not stripped: $(file -b "$bin")"
[ -e "$usr/bin" ] && fail "usr/bin exists: $(ls "$usr/bin")"

# The resources are the source tree's, file for file.
diff <(cd "$src/assets/Resources" && find . -type f | sort) \
     <(cd "$data/Resources" && find . -type f | sort) >"$tmp/resources.diff" ||
    fail "installed resources differ from assets/Resources: $(cat "$tmp/resources.diff")"

desktop=$usr/share/applications/$app_id.desktop
metainfo=$usr/share/metainfo/$app_id.metainfo.xml
icons=$usr/share/icons/hicolor
man=$usr/share/man/man6/doodle-derby.6.gz
for f in "$desktop" "$metainfo" "$icons/scalable/apps/$app_id.svg" "$man"; do
    [ -f "$f" ] || fail "missing ${f#"$root"/}"
done
for size in 64 128 256; do
    png=$icons/${size}x${size}/apps/$app_id.png
    file -b "$png" 2>/dev/null | grep -q "^PNG image data, $size x $size," || fail "${png#"$root"/} is not a $size px PNG"
done

# The desktop entry and the metadata under their validators, and pointing at each other and the icon.
desktop-file-validate "$desktop" >"$tmp/desktop.log" 2>&1 && [ ! -s "$tmp/desktop.log" ] ||
    fail "desktop-file-validate: $(cat "$tmp/desktop.log")"
grep -qx "Icon=$app_id" "$desktop" || fail "the desktop entry's Icon is not $app_id"
grep -qx "Exec=doodle-derby" "$desktop" || fail "the desktop entry does not run doodle-derby"
appstreamcli validate --no-net "$metainfo" >"$tmp/appstream.log" 2>&1 || fail "appstreamcli: $(cat "$tmp/appstream.log")"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
    fail "the metadata does not launch $app_id.desktop"
grep -q "<release version=\"$version\" date=\"$release_date\"" "$metainfo" ||
    fail "the metadata's release is not $version of $release_date"
# Its screenshots are the README's.
shots=$(grep -o 'screenshot-[a-z]*\.png' "$metainfo" | sort -u)
[ "$shots" = "$(cd "$src/docs" && ls screenshot-*.png | sort)" ] || fail "screenshots $shots are not docs/screenshot-*.png"

# The manual page formats without a warning and names the version.
zcat "$man" | LC_ALL=C.UTF-8 groff -man -ww -z -Tutf8 >"$tmp/man.log" 2>&1 && [ ! -s "$tmp/man.log" ] ||
    fail "groff warns about the manual page: $(cat "$tmp/man.log")"
zcat "$man" | grep -q "^\.TH DOODLE-DERBY 6 .*doodle-derby $version" || fail "the manual page's header lacks $version"

# The copyright file is machine-readable and its licence is LICENSE's; the changelog's latest entry is
# this version of this day.
doc=$usr/share/doc/doodle-derby
head -n 1 "$doc/copyright" | grep -q '^Format: .*/copyright-format/1.0/$' || fail "the copyright file has no DEP-5 Format line"
grep -qx 'License: Expat' "$doc/copyright" || fail "the copyright file does not name the Expat licence"
diff <(sed -n '/^Permission is hereby granted/,$p' "$src/LICENSE") \
     <(sed -n '/^ Permission is hereby granted/,$p' "$doc/copyright" | sed 's/^ //; s/^\.$//') >"$tmp/licence.diff" ||
    fail "the copyright file's licence differs from LICENSE: $(cat "$tmp/licence.diff")"
zcat "$doc/changelog.gz" >"$tmp/changelog" 2>/dev/null || fail "no usr/share/doc/doodle-derby/changelog.gz"
[ "$(dpkg-parsechangelog -l "$tmp/changelog" -S Version)" = "$version" ] ||
    fail "the changelog's latest version is $(dpkg-parsechangelog -l "$tmp/changelog" -S Version), not $version"
[ "$(date -u -d "$(dpkg-parsechangelog -l "$tmp/changelog" -S Date)" +%F)" = "$release_date" ] ||
    fail "the changelog's latest entry is not dated $release_date"

# reads_own_resources WHAT PROGRAM DATA_DIR: the program passes --check-assets, then fails it once a
# clip is gone from DATA_DIR, naming that folder: it read its own copy, not the source tree's.
reads_own_resources() {
    local what=$1 program=$2 dir=$3
    "$program" --check-assets >"$tmp/check.log" 2>&1 || { fail "--check-assets of $what: $(cat "$tmp/check.log")"; return; }
    rm "$dir/Resources/Sounds/add-coin.opus"
    if "$program" --check-assets >"$tmp/check.log" 2>&1; then
        fail "--check-assets of $what passed without Sounds/add-coin.opus: it read another copy of its resources"
    elif ! grep -q "resources under $dir/Resources\$" "$tmp/check.log"; then
        fail "--check-assets of $what did not read $dir/Resources: $(cat "$tmp/check.log")"
    fi
}

# The unpacked game says its version and finds its resources beside it, not in the source tree; so does
# one installed by `cmake --install` under another prefix.
unset DD_ASSETS
[ "$("$bin" --version)" = "doodle-derby $version" ] || fail "--version prints '$("$bin" --version)'"
reads_own_resources "the unpacked game" "$bin" "$data"
prefix=$tmp/prefix
if cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1; then
    reads_own_resources "the game installed under $prefix" "$prefix/games/doodle-derby" "$prefix/share/games/doodle-derby"
else
    fail "cmake --install --prefix $prefix: $(cat "$tmp/install.log")"
fi

[ "$failures" -eq 0 ] || exit 1
echo "$(basename "$deb"): $(dpkg-deb --contents "$deb" | wc -l) entries, checks passed"
