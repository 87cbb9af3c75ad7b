#!/usr/bin/env python3
"""Resident memory of two processes by mapping, from copies of /proc/PID/smaps.

    bench/smaps-breakdown.py app.smaps [bare.smaps]

Groups the resident set (Rss) by what is mapped: each shared library and the executable by file
name, the heap, X shared memory, other anonymous memory and stacks; prints the largest groups
with the difference to the second process (a bare tray item from bench/startup.sh --smaps), and
the total split into anonymous memory (the process's own: heap, stacks, copied-on-write pages)
and pages mapped from files (code and read-only data, which other processes share and the kernel
can drop and read again).
"""
import re
import signal
import sys
from collections import defaultdict

HEADER = re.compile(r"^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)$")


def groups(path):
    sizes = defaultdict(int)
    anonymous = 0
    name = None
    with open(path) as smaps:
        for line in smaps:
            header = HEADER.match(line)
            if header:
                target = header.group(1).strip()
                if not target:
                    name = "[anonymous]"
                elif target.startswith("/SYSV") or target.startswith("/memfd:") or "(deleted)" in target:
                    name = "[shared memory]"
                elif target.startswith("["):
                    name = "[stack]" if target.startswith("[stack") else target
                else:
                    name = re.sub(r"\.so[.0-9]*$", ".so", target.rsplit("/", 1)[-1])
            elif line.startswith("Rss:") and name:
                sizes[name] += int(line.split()[1])
            elif line.startswith("Anonymous:"):
                anonymous += int(line.split()[1])
    return sizes, anonymous


def main():
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    app, app_anonymous = groups(sys.argv[1])
    bare, bare_anonymous = groups(sys.argv[2]) if len(sys.argv) == 3 else ({}, 0)
    names = sorted(set(app) | set(bare), key=lambda n: app.get(n, 0) - bare.get(n, 0), reverse=True)
    print(f"{'mapping':44} {'app kB':>8} {'bare kB':>8} {'diff kB':>8}")
    for name in names:
        a, b = app.get(name, 0), bare.get(name, 0)
        if max(a, b) >= 64:
            print(f"{name[:44]:44} {a:8d} {b:8d} {a - b:+8d}")
    total_a, total_b = sum(app.values()), sum(bare.values())
    print(f"{'total':44} {total_a:8d} {total_b:8d} {total_a - total_b:+8d}")
    print(f"{'  of which anonymous':44} {app_anonymous:8d} {bare_anonymous:8d} {app_anonymous - bare_anonymous:+8d}")
    files_a, files_b = total_a - app_anonymous, total_b - bare_anonymous
    print(f"{'  of which mapped from files':44} {files_a:8d} {files_b:8d} {files_a - files_b:+8d}")


if __name__ == "__main__":
    main()
