#!/usr/bin/env bash
# cmake --install into a temporary prefix; the installed tarnwick-cli, started
# with an empty per-user folder, seeds it from the installed data files and runs.
#   install_test.sh BUILD_DIR SOURCE_DIR [EMULATOR]
# With an EMULATOR (wine, for the Windows build) the program is tarnwick-cli.exe
# and the per-user folder is %APPDATA%\Tarnwick of the Wine prefix.
set -euo pipefail
build=$1
src=$2
emu=${3:-}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
exe=tarnwick-cli
[ -z "$emu" ] || exe=tarnwick-cli.exe
cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
for f in bin/$exe share/applications/tarnwick.desktop share/icons/hicolor/scalable/apps/tarnwick.svg \
         share/tarnwick/band_tbl.ini; do
  [ -e "$tmp/prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
unset TARNWICK_HOME
if [ -z "$emu" ]; then
  export HOME="$tmp/home" XDG_DATA_HOME="$tmp/home/.local/share"
  mkdir -p "$HOME"
  user="$XDG_DATA_HOME/tarnwick"
else
  appdata=$("$emu" cmd /c 'echo %APPDATA%' | tr -d '\r')
  user="$(winepath -u "$appdata" | tr -d '\r')/Tarnwick"
  rm -rf "$user"
  trap 'rm -rf "$tmp" "$user"' EXIT
fi
cli() { $emu "$tmp/prefix/bin/$exe" "$@"; }
cli check
[ -f "$user/band_tbl.ini" ] || { echo "per-user folder was not seeded"; exit 1; }
[ -f "$user/Tarnwick.ini" ] || { echo "first start did not write Tarnwick.ini"; exit 1; }
# One conversion from the installed program, on the bundled sample log.
if [ -f "$src/samples/hamlog_sample.csv" ] && cli --help | grep -q '^  h2l '; then
  cp "$src/samples/hamlog_sample.csv" "$tmp/log.csv"
  cli h2l "$tmp/log.csv"
  [ -s "$tmp/log.adi" ] || { echo "the installed program converted nothing"; exit 1; }
fi
# Messages end in CR LF on Windows and LF elsewhere, also when redirected.
eol=$'\n'
[ -z "$emu" ] || eol=$'\r\n'
[ "$(cli --version | od -An -c | tr -d ' \n')" = "$(printf '5.29%s' "$eol" | od -An -c | tr -d ' \n')" ] ||
  { echo "wrong line end on standard output"; exit 1; }
# A portable copy (data files beside the program, a writable folder) keeps
# everything in its own folder and leaves the per-user folder alone.
mkdir "$tmp/portable copy"
cp "$tmp/prefix/bin/$exe" "$tmp/prefix/share/tarnwick/"* "$tmp/portable copy/"
rm -rf "$user"
$emu "$tmp/portable copy/$exe" check
[ -f "$tmp/portable copy/Tarnwick.ini" ] || { echo "the portable copy did not use its own folder"; exit 1; }
[ ! -e "$user" ] || { echo "the portable copy wrote into the per-user folder"; exit 1; }
echo "install test passed"
