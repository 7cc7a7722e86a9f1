#!/usr/bin/env python3
"""Times start-up to the first prompt on a pseudo-terminal: from the fork of COMMAND to the read
of the first bytes that complete TEXT on its output.

  startup_time.py --ready TEXT [--runs N] -- COMMAND [ARGS...]

COMMAND runs on an 80x25 terminal (TERM=xterm-256color) and is ended (SIGHUP, then SIGKILL)
after each run. Prints one line per run in milliseconds, then "median MS min MS".
"""
import argparse
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from echo_latency import end_child, read_until, spawn  # noqa: E402


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--ready", required=True)
    ap.add_argument("--runs", type=int, default=20)
    ap.add_argument("command", nargs="+")
    a = ap.parse_args()
    want = a.ready.encode()
    times = []
    for _ in range(a.runs):
        t0 = time.monotonic()
        pid, fd = spawn(a.command)
        t, got = read_until(fd, want, 10.0)
        end_child(pid)
        os.close(fd)
        if t is None:
            sys.exit(f"startup_time: {a.command[0]} never showed {a.ready!r}")
        ms = (t - t0) * 1000
        times.append(ms)
        print(f"{ms:.2f}")
    print(f"median {statistics.median(times):.2f} min {min(times):.2f}")


if __name__ == "__main__":
    main()
