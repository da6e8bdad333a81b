#!/usr/bin/env bash
# Builds the Debian package into a temporary folder, unpacks it (dpkg-deb -x) and checks it: the
# control fields, the files it installs and their owners, the desktop entry and the AppStream metadata
# under their validators, the manual page, one version everywhere, and that the unpacked game finds
# its own resources (--check-assets).
# usage: check.sh BUILD_DIR APP_ID VERSION RELEASE_DATE
set -euo pipefail
build=$1 app_id=$2 version=$3 release_date=$4
src=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

for tool in cpack dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli file groff; do
    command -v "$tool" >/dev/null || { echo "missing $tool: run ./test (tools/deps.sh installs it)" >&2; exit 1; }
done

# The package, built the way `cmake --build --preset package` builds it, but into the temporary folder.
if ! cpack -G DEB -B "$tmp/out" --config "$build/CPackConfig.cmake" >"$tmp/cpack.log" 2>&1; then
    cat "$tmp/cpack.log" >&2
    exit 1
fi
deb=$tmp/out/doodle-derby_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { ls "$tmp/out" >&2; echo "FAIL: no $(basename "$deb")" >&2; exit 1; }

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
bin=$usr/bin/doodle-derby
[ -x "$bin" ] || fail "no executable usr/bin/doodle-derby"
file -b "$bin" | grep -q ', stripped' || fail "usr/bin/doodle-derby is not stripped: $(file -b "$bin")"

# The resources are the source tree's, file for file.
diff <(cd "$src/assets/Resources" && find . -type f | sort) \
     <(cd "$usr/share/doodle-derby/Resources" && find . -type f | sort) >"$tmp/resources.diff" ||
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

# The unpacked game says its version and finds its resources beside it, not in the source tree.
unset DD_ASSETS
[ "$("$bin" --version)" = "doodle-derby $version" ] || fail "--version prints '$("$bin" --version)'"
"$bin" --check-assets >"$tmp/check.log" 2>&1 || fail "--check-assets of the unpacked game: $(cat "$tmp/check.log")"
rm "$usr/share/doodle-derby/Resources/Sounds/add-coin.opus"
if "$bin" --check-assets >"$tmp/check.log" 2>&1; then
    fail "--check-assets passed without Sounds/add-coin.opus: the game read another copy of its resources"
elif ! grep -q "resources under $usr/share/doodle-derby/Resources\$" "$tmp/check.log"; then
    fail "--check-assets did not read the unpacked resources: $(cat "$tmp/check.log")"
fi

[ "$failures" -eq 0 ] || exit 1
echo "$(basename "$deb"): $(dpkg-deb --contents "$deb" | wc -l) entries, checks passed"
