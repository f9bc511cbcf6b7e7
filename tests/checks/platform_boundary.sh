#!/bin/bash
# Engine code reaches the toolkit, the sound and movie libraries, the font
# rasterizer and the operating system's file calls only through platform/, so
# that the boundary cannot wear away one include at a time. Usage:
#   platform_boundary.sh SOURCE_ROOT
# prints every include that crosses the boundary and fails if there is one.
set -u

root=${1:?source root}

# FLTK, SDL, FreeType, FFmpeg and the POSIX file and system headers.
forbidden='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](FL/|SDL|ft2build\.h|freetype|libav|libsw|unistd\.h|fcntl\.h|dirent\.h|sys/)'

# Files outside platform/ that may include them, each with its reason. The one
# wrapper file per library (font faces over FreeType, the sound and movie back
# ends) is added here when it lands.
allowed=(
  tests/platform/           # tests of the platform layer itself
  tests/display/            # drives FLTK on a real display
  tests/support/guarded_pixels.cpp        # guard pages after test rows (mmap)
  tests/foundation/worker_thread_test.cpp # reads the worker thread's nice value
  tests/engine/kill_safety_test.cpp       # kills a writing child process
  sound/avi_audio_decoder.cpp             # the sound objects' one FFmpeg wrapper (AVI audio)
)

is_allowed() {
  local path=$1 entry
  for entry in "${allowed[@]}"; do
    [[ $path == "$entry"* ]] && return 0
  done
  return 1
}

cd "$root" || exit 2
status=0
while IFS= read -r -d '' file; do
  path=${file#./}
  is_allowed "$path" && continue
  if grep -nE "$forbidden" "$path" | sed "s|^|$path:|" | grep .; then
    status=1
  fi
done < <(find . -mindepth 1 \( -name '.*' -o -path './build*' -o -path ./platform \) -prune -o \
  -type f \( -name '*.cpp' -o -name '*.cc' -o -name '*.c' -o -name '*.h' -o -name '*.hpp' \) -print0)

if [[ $status -ne 0 ]]; then
  echo "These includes belong in platform/ (or in the one wrapper file its library is allowed)." >&2
fi
exit $status
