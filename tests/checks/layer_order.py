#!/usr/bin/env python3
"""One pass over every source file of the tree, for two rules:

1. Layer order: an #include never runs back up. Lowest first: platform;
   foundation and resources; graphics; script/values; scene; script (compiler
   and runtime); engine, text, sound, scene3d; game (game/state, then
   game/scenario, then game/screens, then game/settings) and settings_tool;
   apps, tools, demo, bench, fuzz. A lower layer calls upward through an interface it
   declares itself.
2. The toolkit, the sound and movie libraries, the font rasterizer, the POSIX
   file and system headers and the processor queries are included only in
   platform/ (and the few files listed below, each with its reason).

Usage: layer_order.py SOURCE_ROOT. Prints every offending include and exits 1
when there is one.
"""
import os
import re
import sys

# Longest prefix first where one folder lies inside another (script/values/ in script/).
LAYERS = [
    ("platform/", 0),
    ("foundation/", 1), ("resources/", 1),
    ("graphics/", 2),
    ("script/values/", 3),
    ("scene/", 4),
    ("script/", 5),
    ("engine/", 6), ("text/", 6), ("sound/", 6), ("scene3d/", 6),
    # game/ is split in turn, lowest first; settings_tool/ stands beside its top.
    ("game/state/", 7.0), ("game/scenario/", 7.1), ("game/screens/", 7.2), ("game/settings/", 7.3),
    ("game/", 7.3), ("settings_tool/", 7.3),
    ("apps/", 8), ("tools/", 8), ("demo/", 8), ("bench/", 8), ("fuzz/", 8),
]

SYSTEM_HEADER = re.compile(
    r"(FL/|SDL|ft2build\.h|freetype|libav|libsw|unistd\.h|fcntl\.h|dirent\.h|sys/|cpuid\.h|pthread\.h|dlfcn\.h)")

# Files outside platform/ that may include the system headers, each with its reason.
SYSTEM_HEADER_ALLOWED = (
    "tests/platform/",                         # tests of the platform layer itself
    "tests/display/",                          # drives FLTK on a real display
    "tests/window_manager/",                   # drives FLTK and openbox on a real display
    "tests/support/guarded_pixels.cpp",        # guard pages after test rows (mmap)
    "tests/foundation/worker_thread_test.cpp",  # reads the worker thread's nice value
    "sound/movie_core.cpp",                    # the one FFmpeg wrapper (movies and AVI sounds)
    "tools/movie_fixture/",                    # writes the test movies with FFmpeg's encoders
    "bench/movie_frame_bench.cpp",             # FFmpeg alone is the movie frame's reference
    "tests/support/kill_loop.cpp",             # kills a writing child process
    "tests/support/silent_system_bus.cpp",     # a bus socket that is never answered
    "tests/support/small_stack_thread.cpp",    # a thread whose stack is of a chosen small size
)

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*([<"])([^">]+)[">]', re.MULTILINE)
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".c")


def layer_of(path):
    for prefix, layer in LAYERS:
        if path.startswith(prefix):
            return layer
    return None


def source_files(root):
    for folder, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if not d.startswith(".") and not d.startswith("build")]
        for name in files:
            if name.endswith(SOURCE_SUFFIXES):
                full = os.path.join(folder, name)
                yield full, os.path.relpath(full, root).replace(os.sep, "/")


def check(root):
    problems = []
    for full, path in source_files(root):
        with open(full, encoding="utf-8", errors="replace") as f:
            text = f.read()
        own = layer_of(path)
        may_use_system = path.startswith("platform/") or path.startswith(SYSTEM_HEADER_ALLOWED)
        for match in INCLUDE.finditer(text):
            bracket, target = match.groups()
            line = text.count("\n", 0, match.start()) + 1
            if not may_use_system and SYSTEM_HEADER.match(target):
                problems.append(f"{path}:{line}: {target} belongs in platform/")
            if bracket == '"' and own is not None:
                theirs = layer_of(target)
                if theirs is not None and theirs > own:
                    problems.append(f"{path}:{line}: {target} runs back up the layer order")
    return problems


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    problems = check(sys.argv[1])
    for problem in sorted(problems):
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
