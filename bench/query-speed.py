#!/usr/bin/env python3
"""What plevo-query costs, in one run, against the floors it is held to.

    bench/query-speed.py [--query EXE] [--hello EXE] [--lines N] [--pairs N]

1. Start-up: `plevo-query --tsv day` on the sample against a C++ program that
   only prints a line (goal: at most 1.3 times its processor time).
2. The scan: `plevo-query --tsv day 2003-06-06` over N generated event lines
   (1 000 000) against `grep -c '^6/6'` over the same file, both writing to a
   file (with its output on /dev/null GNU grep would stop at the first match),
   in code page 1251 and in UTF-8 (goal: at most 1.0).
3. `plevo-query --tsv upcoming 30` against `day` over the same lines (goal: at
   most 3.0).

The two commands of a comparison run in turns, page cache warm, and each
figure is the median of their runs: the processor time (user + system) of
the process alone, read from the kernel's accounting of the child, and the
wall-clock time. The data lies in a temporary folder beside a copy of
plevo-query (which reads the folder of its executable) and is removed at the
end. Only python3 and grep are needed. The exit status is 0 when every goal
is met, 1 otherwise.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
source = os.path.dirname(here)


def run_once(argv, output):
    """Processor and wall-clock seconds of one run of argv, stdout to `output`."""
    with open(output, "wb") as out:
        start = time.perf_counter()
        pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=[(os.POSIX_SPAWN_DUP2, out.fileno(), 1)])
        _, status, usage = os.wait4(pid, 0)
        wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) not in (0, 1):  # grep -c finds nothing: 1
        sys.exit(f"{' '.join(argv)} failed with status {os.waitstatus_to_exitcode(status)}")
    return usage.ru_utime + usage.ru_stime, wall


def compare(name, a, b, pairs, folder, goal):
    """Runs a and b in turns; prints their medians and the ratio a / b."""
    runs = {"a": ([], []), "b": ([], [])}
    for _ in range(2):  # warm-up: page cache, dynamic loader caches
        run_once(a, os.path.join(folder, "a.out"))
        run_once(b, os.path.join(folder, "b.out"))
    for _ in range(pairs):
        for key, argv in (("a", a), ("b", b)):
            cpu, wall = run_once(argv, os.path.join(folder, key + ".out"))
            runs[key][0].append(cpu)
            runs[key][1].append(wall)
    cpu_a, wall_a = (statistics.median(v) for v in runs["a"])
    cpu_b, wall_b = (statistics.median(v) for v in runs["b"])
    ratio = cpu_a / cpu_b if cpu_b > 0 else float("inf")
    held = ratio <= goal
    print(f"{name}")
    print(f"  {os.path.basename(a[0])} {' '.join(a[1:])}: {cpu_a * 1000:.2f} ms processor, {wall_a * 1000:.2f} ms wall")
    print(f"  {os.path.basename(b[0])} {' '.join(b[1:])}: {cpu_b * 1000:.2f} ms processor, {wall_b * 1000:.2f} ms wall")
    print(f"  ratio {ratio:.2f} processor, {wall_a / wall_b:.2f} wall (goal: at most {goal}) "
          f"{'held' if held else 'MISSED'}")
    return held


def query_folder(root, name, query):
    """A folder holding a copy of plevo-query, for data laid beside it."""
    folder = os.path.join(root, name)
    os.makedirs(folder)
    shutil.copy2(query, os.path.join(folder, "plevo-query"))
    return folder


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--query", default=os.path.join(source, "build/bin/plevo-query"))
    parser.add_argument("--hello", default=os.path.join(source, "build/bin/plevo-hello-line"))
    parser.add_argument("--lines", type=int, default=1_000_000)
    parser.add_argument("--pairs", type=int, default=25)
    args = parser.parse_args()
    for exe in (args.query, args.hello):
        if not os.access(exe, os.X_OK):
            sys.exit(f"{exe} not found: build it (plevo-query, plevo-hello-line), or pass its path")
    grep = shutil.which("grep")

    held = True
    with tempfile.TemporaryDirectory() as root:
        sample = query_folder(root, "sample", args.query)
        for entry in ("dates", "evdfile.ini", "names.inf"):
            src = os.path.join(source, "sample", entry)
            (shutil.copytree if os.path.isdir(src) else shutil.copy2)(src, os.path.join(sample, entry))
        query = os.path.join(sample, "plevo-query")
        held &= compare("start-up: day on the sample against a program that prints a line",
                        [query, "--tsv", "day", "2027-03-15"], [args.hello], args.pairs, root, 1.3)

        for encoding in ("cp1251", "utf-8"):
            big = query_folder(root, "big-" + encoding, args.query)
            subprocess.run([sys.executable, os.path.join(here, "generate-events.py"), big, str(args.lines), encoding],
                           check=True)
            data = os.path.join(big, "dates", "big.evd")
            query = os.path.join(big, "plevo-query")
            megabytes = os.path.getsize(data) / 1e6
            print()
            held &= compare(f"scan: day over {args.lines} lines ({megabytes:.0f} MB, {encoding}) against grep -c",
                            [query, "--tsv", "day", "2003-06-06"], [grep, "-c", "^6/6", data],
                            max(5, args.pairs // 3), root, 1.0)
            if encoding == "cp1251":
                print()
                held &= compare(f"upcoming 30 against day over {args.lines} lines",
                                [query, "--tsv", "upcoming", "30", "--from", "2027-06-06"],
                                [query, "--tsv", "day", "2027-06-06"], max(5, args.pairs // 3), root, 3.0)
            shutil.rmtree(big)
    return 0 if held else 1


if __name__ == "__main__":
    sys.exit(main())
