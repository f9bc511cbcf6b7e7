#!/usr/bin/env python3
"""The operating system's calls are made only in platform/: reads the symbols
that the engine library's objects import (nm -u) and reports every object
outside platform/ that imports one of the calls below. An include check alone
lets them slip in through headers that every C++ library includes anyway
(<ctime>, <cstdio>).

Usage: os_calls.py OBJECT_DIR, the folder that holds the library's objects in
the source tree's layout (platform/window.cpp.o, ...). Exits 1 when a call
is found outside platform/.
"""
import os
import subprocess
import sys

# POSIX and Linux calls, and the C library's calendar and process calls, that
# the platform layer wraps. Thread and lock calls are not listed: the standard
# library's std::thread and std::mutex import them everywhere.
OS_CALLS = {
    # files and folders
    "open", "open64", "openat", "creat", "close", "read", "write", "pread", "pread64", "pwrite",
    "lseek", "lseek64", "stat", "stat64", "fstat", "fstat64", "lstat", "fstatat", "statx", "access",
    "mkdir", "rmdir", "unlink", "opendir", "readdir", "readdir64", "closedir", "fdopen", "fileno",
    "fsync", "fchmod", "chmod", "realpath", "readlink", "getcwd", "chdir", "mmap", "mmap64",
    "munmap", "mprotect", "dup", "dup2", "pipe", "fcntl", "ioctl", "flock",
    # processes, system and time of day
    "fork", "vfork", "execv", "execvp", "execve", "posix_spawn", "posix_spawnp", "waitpid", "kill",
    "getpid", "getuid", "sysconf", "uname", "sysinfo", "setpriority", "getpriority", "nice",
    "time", "localtime", "localtime_r", "gmtime", "gmtime_r", "mktime", "gettimeofday",
    "clock_gettime", "nanosleep", "usleep", "sleep", "dlopen", "dlsym",
}

# Objects outside platform/ that may make them, each with its reason (none today).
ALLOWED = ()


def objects(folder):
    for parent, _dirs, files in os.walk(folder):
        for name in files:
            if name.endswith(".o"):
                full = os.path.join(parent, name)
                yield full, os.path.relpath(full, folder).replace(os.sep, "/")


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    found = {path: full for full, path in objects(sys.argv[1])
             if not path.startswith("platform/") and not path.startswith(ALLOWED)}
    if not found:
        print(f"no objects under {sys.argv[1]}", file=sys.stderr)
        return 2
    names = {full: path for path, full in found.items()}
    # One nm for all objects; with -A each line reads "object: U symbol".
    listing = subprocess.run(["nm", "-u", "-A", *found.values()], capture_output=True, text=True, check=True)
    problems = []
    for line in listing.stdout.splitlines():
        where, _, rest = line.rpartition(": ")
        symbol = rest.split()[-1].split("@")[0]
        if symbol in OS_CALLS:
            problems.append(f"{names.get(where, where)}: {symbol} belongs in platform/")
    for problem in sorted(problems):
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
