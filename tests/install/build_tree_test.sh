#!/usr/bin/env bash
# tarnwick-cli run from its build tree, with an empty per-user folder and no
# --home: the folder is seeded from the source tree's data files and a HAMLOG
# CSV converts.
set -euo pipefail
cli=$1
src=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export HOME="$tmp/home" XDG_DATA_HOME="$tmp/home/.local/share"
unset TARNWICK_HOME
mkdir -p "$HOME"
cp "$src/samples/hamlog_sample.csv" "$tmp/my.csv"
"$cli" h2l "$tmp/my.csv" >/dev/null
[ -f "$XDG_DATA_HOME/tarnwick/band_tbl.ini" ] || { echo "per-user folder was not seeded"; exit 1; }
[ -s "$tmp/my.adi" ] || { echo "nothing converted"; exit 1; }
echo "build tree test passed"
