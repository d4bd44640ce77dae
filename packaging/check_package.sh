#!/usr/bin/env bash
# Checks the Debian package as a distribution would. Run by ctest after CPack has built it:
#   check_package.sh lint PACKAGE.deb VERSION      lintian finds no errors, and the desktop entry
#                                                  and AppStream data it ships validate
#   check_package.sh install PACKAGE.deb VERSION   its control data and file list are those of a
#                                                  package that removes cleanly, and the programs
#                                                  unpacked into a scratch root (dpkg -x) run
#   check_package.sh remove PACKAGE.deb VERSION    dpkg installs it into a scratch root with a
#                                                  scratch database, and removing it leaves that
#                                                  root empty (needs root; exits 77 otherwise)
set -euo pipefail

check="$1"
package="$2"
version="$3"

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

need() {
  command -v "$1" >/dev/null 2>&1 || fail "$1 is missing (scripts/install-deps installs it)"
}

[ -f "$package" ] || fail "no package at $package"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
root="$scratch/root"
dpkg-deb -x "$package" "$root"

check_lint() {
  need lintian
  need desktop-file-validate
  need appstreamcli
  # Warnings are shown but pass; errors fail.
  lintian --fail-on error --info "$package" || fail "lintian reports errors"
  desktop-file-validate "$root/usr/share/applications/tarnvox-audio-converter.desktop" ||
    fail "the desktop entry does not validate"
  appstreamcli validate --no-net "$root/usr/share/metainfo/com.tarnvox.AudioConverter.metainfo.xml" ||
    fail "the AppStream data does not validate"
}

check_install() {
  local field
  [ "$(dpkg-deb -f "$package" Package)" = tarnvox-audio-converter ] || fail "wrong package name"
  [ "$(dpkg-deb -f "$package" Version)" = "$version" ] || fail "the version is not $version"
  depends="$(dpkg-deb -f "$package" Depends)"
  for field in ffmpeg libc6 'libwxgtk3\.2-1' 'libstdc\+\+6'; do
    grep -Eq "(^|, )($field)( |,|$)" <<<"$depends" || fail "Depends lacks $field: $depends"
  done

  # Nothing but files under /usr, and no maintainer scripts: removing it removes exactly these.
  local listing
  listing="$(dpkg-deb -c "$package" | awk '{print $6}')"
  if grep -Ev '^\./(usr/.*)?$' <<<"$listing"; then fail "files outside /usr"; fi
  local control
  control="$(dpkg-deb --ctrl-tarfile "$package" | tar -t | sort | tr '\n' ' ')"
  [ "$control" = "./control ./md5sums " ] || fail "unexpected control files: $control"

  local expected=(
    usr/bin/tarnvox-convert
    usr/bin/tarnvox-audio-converter
    usr/lib/tarnvox-audio-converter/tarnvox-audio-converter
    usr/lib/tarnvox-audio-converter/tarnvox-convert
    usr/lib/tarnvox-audio-converter/tarnvox-encoder
    usr/lib/tarnvox-audio-converter/Language/English.ini
    usr/lib/tarnvox-audio-converter/Language/Chinese.ini
    usr/share/applications/tarnvox-audio-converter.desktop
    usr/share/metainfo/com.tarnvox.AudioConverter.metainfo.xml
    usr/share/icons/hicolor/scalable/apps/tarnvox-audio-converter.svg
    usr/share/icons/hicolor/16x16/apps/tarnvox-audio-converter.png
    usr/share/icons/hicolor/48x48/apps/tarnvox-audio-converter.png
    usr/share/icons/hicolor/256x256/apps/tarnvox-audio-converter.png
    usr/share/man/man1/tarnvox-convert.1.gz
    usr/share/man/man1/tarnvox-audio-converter.1.gz
    usr/share/doc/tarnvox-audio-converter/copyright
    usr/share/doc/tarnvox-audio-converter/changelog.gz
  )
  local file
  for file in "${expected[@]}"; do
    [ -e "$root/$file" ] || fail "not in the package: /$file"
  done
  local program
  for program in tarnvox-audio-converter tarnvox-convert; do
    [ "$(readlink "$root/usr/bin/$program")" = "../lib/tarnvox-audio-converter/$program" ] ||
      fail "/usr/bin/$program is no relative link to the program"
  done

  # The unpacked programs run: the window answers --version without a display.
  local answer
  answer="$("$root/usr/bin/tarnvox-convert" --version)"
  [ "$answer" = "tarnvox-convert $version" ] || fail "tarnvox-convert --version said: $answer"
  answer="$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/tarnvox-audio-converter" --version)"
  [ "$answer" = "tarnvox-audio-converter $version" ] ||
    fail "tarnvox-audio-converter --version said: $answer"

  # And the unpacked converter converts.
  ffmpeg -nostdin -hide_banner -loglevel error -f lavfi -i "sine=frequency=440:duration=1" \
    "$scratch/tone.wav"
  answer="$("$root/usr/bin/tarnvox-convert" -q -p mp3 -o "$scratch/out" "$scratch/tone.wav")"
  [ "$answer" = "1 converted, 0 failed, 0 skipped" ] || fail "the conversion said: $answer"
  [ -s "$scratch/out/tone.MP3" ] || fail "the conversion wrote no tone.MP3"
}

check_remove() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "skipped: dpkg needs root to install into a scratch root"
    exit 77
  fi
  local admin="$scratch/dpkg" target="$scratch/target"
  mkdir -p "$admin/updates" "$admin/info" "$target"
  touch "$admin/status" "$admin/available"
  # The scratch database knows none of the dependencies, and the triggers belong to the real
  # system: both are left out.
  local dpkg=(dpkg --admindir="$admin" --instdir="$target" --force-depends
    --force-script-chrootless --no-triggers)
  local log="$scratch/dpkg.log"
  "${dpkg[@]}" -i "$package" >"$log" 2>&1 || { cat "$log" >&2; fail "dpkg -i failed"; }
  [ -x "$target/usr/bin/tarnvox-convert" ] || fail "dpkg -i installed no tarnvox-convert"
  "${dpkg[@]}" -r tarnvox-audio-converter >"$log" 2>&1 || { cat "$log" >&2; fail "dpkg -r failed"; }
  local left
  left="$(find "$target" -mindepth 1)"
  [ -z "$left" ] || fail "left behind after removal: $left"
}

case "$check" in
  lint) check_lint ;;
  install) check_install ;;
  remove) check_remove ;;
  *) fail "unknown check $check" ;;
esac
echo "package $check: passed"
