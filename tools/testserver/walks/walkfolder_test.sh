#!/usr/bin/env bash
# A walk's program folder is made while another test rewrites a scratch
# folder inside the build's folders (as the script player's test does):
# thirty folders made beside a rewriter that empties and refills its folder
# all the time; every one is made, and holds the build's own files.
# The whole script is one block, read to its end before it runs: bash
# reads a script as it goes, and a checkout or edit while it runs would
# have it read on from the same place in the new text.
{
set -uo pipefail
top=$1
. "$top/tools/testserver/walks/walklib.sh"
build=$(mktemp -d "${TMPDIR:-/tmp}/ob2walkfolder.XXXXXX")
trap 'kill "$rewriter" 2>/dev/null; wait 2>/dev/null; rm -rf "$build"' EXIT
mkdir -p "$build/tools/scratch" && echo run >"$build/run.sh" && echo kept >"$build/tools/kept"
(while :; do
  rm -rf "$build/tools/scratch" && mkdir -p "$build/tools/scratch"
  for i in $(seq 200); do : >"$build/tools/scratch/f$i"; done
done) &
rewriter=$!
for k in $(seq 30); do
  prog=$(walk_program_folder "$build") || { echo "FAIL: folder $k was not made"; exit 1; }
  [ -f "$prog/run.sh" ] && [ -f "$prog/tools/kept" ] || { echo "FAIL: folder $k lacks the build's files"; exit 1; }
  rm -rf "$prog"
done
echo PASS
exit
}
