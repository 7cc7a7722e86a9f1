#!/usr/bin/env python3
"""Plays the outer terminal on a pseudo-terminal and times how long a typed key takes to be
echoed: from the write of the key to the read of the first bytes that hold its echo.

  echo_latency.py [--samples N] [--ready TEXT] [--start KEYS] -- COMMAND [ARGS...]

COMMAND runs on an 80x25 terminal (TERM=xterm-256color). Once its output shows TEXT (--ready)
and then goes quiet, KEYS (--start, with \\r for Enter) are typed, and once that output is quiet
the samples are taken: one 'z' a sample, each after the output has been quiet a while, with an
Enter every so often so the line never grows long. Prints one line per sample in milliseconds,
then "median MS min MS". Ends COMMAND (SIGHUP, then SIGKILL) on every way out.
"""
import argparse
import os
import pty
import random
import select
import signal
import struct
import sys
import termios
import fcntl
import time

KEY = b"z"  # a byte no terminal control sequence of the programs measured ends or holds
QUIET_S = 0.06  # the output is quiet after this long without a byte
TIMEOUT_S = 5.0


def read_until(fd, want, timeout):
    """Reads until the bytes read hold want; returns (time of the read that completed it, bytes)."""
    got = b""
    end = time.monotonic() + timeout
    while True:
        left = end - time.monotonic()
        if left <= 0:
            return None, got
        r, _, _ = select.select([fd], [], [], left)
        if not r:
            continue
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            return None, got
        if not chunk:
            return None, got
        t = time.monotonic()
        got += chunk
        if want in got:
            return t, got


def drain_quiet(fd, quiet=QUIET_S, limit=TIMEOUT_S):
    """Reads until nothing has come for `quiet` seconds (or `limit` seconds in all)."""
    end = time.monotonic() + limit
    while time.monotonic() < end:
        r, _, _ = select.select([fd], [], [], quiet)
        if not r:
            return True
        try:
            if not os.read(fd, 65536):
                return False
        except OSError:
            return False
    return False


def spawn(command):
    """Runs command on a new pty of 80x25 (TERM=xterm-256color); returns (pid, master)."""
    pid, fd = pty.fork()
    if pid == 0:
        os.environ["TERM"] = "xterm-256color"
        for v in ("TMUX", "TMUX_PANE", "STY"):
            os.environ.pop(v, None)
        try:
            os.execvp(command[0], command)
        finally:
            os._exit(127)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    os.kill(pid, signal.SIGWINCH)
    return pid, fd


def end_child(pid):
    """SIGHUP, then SIGKILL, each given a second to take effect."""
    for sig in (signal.SIGHUP, signal.SIGKILL):
        try:
            os.kill(pid, sig)
        except ProcessLookupError:
            return
        stop = time.monotonic() + 1.0
        while time.monotonic() < stop:
            try:
                done, _ = os.waitpid(pid, os.WNOHANG)
            except ChildProcessError:
                return
            if done:
                return
            time.sleep(0.02)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--samples", type=int, default=200)
    ap.add_argument("--ready", default="")
    ap.add_argument("--start", default="")
    ap.add_argument("command", nargs="+")
    a = ap.parse_args()

    pid, fd = spawn(a.command)
    signal.signal(signal.SIGTERM, lambda *_: (end_child(pid), sys.exit(1)))
    try:
        if a.ready:
            t, _ = read_until(fd, a.ready.encode(), 20)
            if t is None:
                print(f"echo_latency: '{a.ready}' never showed", file=sys.stderr)
                return 1
        drain_quiet(fd, 0.3)
        if a.start:
            os.write(fd, a.start.encode().decode("unicode_escape").encode())
            drain_quiet(fd, 0.5)
        samples = []
        rnd = random.Random(1)
        for i in range(a.samples):
            if i and i % 40 == 0:
                os.write(fd, b"\r")
                drain_quiet(fd)
            t0 = time.monotonic()
            os.write(fd, KEY)
            t1, _ = read_until(fd, KEY, TIMEOUT_S)
            if t1 is None:
                print(f"echo_latency: sample {i + 1}: no echo within {TIMEOUT_S} s", file=sys.stderr)
                return 1
            samples.append((t1 - t0) * 1000)
            drain_quiet(fd)
            time.sleep(rnd.uniform(0, 0.02))
        for s in samples:
            print(f"{s:.3f}")
        s = sorted(samples)
        n = len(s)
        median = s[n // 2] if n % 2 else (s[n // 2 - 1] + s[n // 2]) / 2
        print(f"median {median:.3f} min {s[0]:.3f}")
        return 0
    finally:
        end_child(pid)
        os.close(fd)


if __name__ == "__main__":
    sys.exit(main())
