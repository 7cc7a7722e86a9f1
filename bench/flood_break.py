#!/usr/bin/env python3
"""Plays the outer terminal of the program on a pseudo-terminal (80x25), starts
`cat /dev/urandom` in a program window, lets it flood for a while, types Ctrl+C and times how
long the flooding cat takes to end (the key reached it through the message loop).

  flood_break.py [--rounds N] -- COMMAND [ARGS...]

Each round runs COMMAND afresh. Prints one line per round in milliseconds, then "median MS min
MS". Ends COMMAND (SIGHUP, then SIGKILL) on every way out.
"""
import argparse
import os
import select
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from echo_latency import drain_quiet, read_until, spawn, end_child  # noqa: E402


def read_for(fd, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        r, _, _ = select.select([fd], [], [], 0.05)
        if r:
            try:
                os.read(fd, 65536)
            except OSError:
                return


def gone(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] in ("Z", "X")
    except (FileNotFoundError, ProcessLookupError):  # reaped between the two steps
        return True


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--rounds", type=int, default=5)
    ap.add_argument("command", nargs="+")
    a = ap.parse_args()
    samples = []
    for i in range(a.rounds):
        ms = one_round(a.command, i + 1)
        if ms is None:
            return 1
        samples.append(ms)
    for s in samples:
        print(f"{s:.3f}")
    s = sorted(samples)
    n = len(s)
    median = s[n // 2] if n % 2 else (s[n // 2 - 1] + s[n // 2]) / 2
    print(f"median {median:.3f} min {s[0]:.3f}")
    return 0


def one_round(command, number):
    """A fresh desktop each round, so every round starts from its prompt."""
    pid, fd = spawn(command)
    try:
        if read_until(fd, b"C:\\>", 20)[0] is None:
            print(f"flood_break: round {number}: no prompt", file=sys.stderr)
            return None
        drain_quiet(fd, 0.3)
        os.write(fd, b"cat /dev/urandom\r")
        read_for(fd, 1.0)
        cats = subprocess.run(["pgrep", "-x", "cat", "-P", str(pid)], capture_output=True, text=True).stdout.split()
        if not cats:
            print(f"flood_break: round {number}: no cat runs", file=sys.stderr)
            return None
        cat = int(cats[0])
        t0 = time.monotonic()
        os.write(fd, b"\x03")
        while time.monotonic() - t0 < 10:
            r, _, _ = select.select([fd], [], [], 0.0005)
            if r:
                os.read(fd, 65536)
            if gone(cat):
                return (time.monotonic() - t0) * 1000
        print(f"flood_break: round {number}: cat still runs 10 s after Ctrl+C", file=sys.stderr)
        return None
    finally:
        end_child(pid)
        os.close(fd)


if __name__ == "__main__":
    sys.exit(main())
