#!/usr/bin/env bash
# scripts/run-demo's screenshot shows the title, not the start-up check: packs the demo as
# scripts/pack-demo does into a temporary folder (with the programs of BUILD_DIR), runs Pavane
# on the current X display through scripts/screenshot-run as run-demo does, and counts the
# pixels of the title's sun (#FFE8A0) in the screenshot.
# Usage: demo_screenshot.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build_dir=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/apps" "$work/tools"
ln -s "$build_dir/apps/Pavane" "$work/apps/Pavane"
for tool in kvqpack rastfont demo_model demo_movie; do ln -s "$build_dir/tools/$tool" "$work/tools/$tool"; done
(cd "$source_dir" && scripts/pack-demo "$work" >/dev/null)
SCREENSHOT_READY_FILE="$work/game/UserData/Info.txt" SCREENSHOT_DELAY=2 \
  "$source_dir/scripts/screenshot-run" "$work/game/Pavane" "$work/shot.png" >/dev/null
sun=$(convert "$work/shot.png" -fill black +opaque "#FFE8A0" -fill white -opaque "#FFE8A0" \
  -format "%[fx:round(mean*w*h)]" info:)
echo "the title's sun covers $sun pixels of the screenshot"
if ((sun < 10000)); then
  echo "demo_screenshot: the screenshot does not show the title" >&2
  exit 1
fi
