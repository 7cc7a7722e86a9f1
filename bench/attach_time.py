#!/usr/bin/env python3
"""Times attaching to a running persistent desktop: the client starts on a pseudo-terminal of
80x25 (it plays the outer terminal) and the time is taken from the client's start to the last
byte of the screen it shows (the output holds TEXT and then goes quiet). The client is hung up
after each round, which detaches the desktop again.

  attach_time.py [--rounds N] --text TEXT -- COMMAND [ARGS...]

Prints one line per round in milliseconds, then "median MS min MS".
"""
import argparse
import fcntl
import os
import pty
import select
import signal
import struct
import sys
import termios
import time

QUIET_S = 0.1


def one_round(command, text):
    start = time.monotonic()
    pid, fd = pty.fork()
    if pid == 0:
        os.environ["TERM"] = "xterm-256color"
        os.execvp(command[0], command)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    got, last, seen = b"", None, False
    end = start + 5.0
    while time.monotonic() < end:
        r, _, _ = select.select([fd], [], [], QUIET_S if seen else end - time.monotonic())
        if not r:
            if seen:
                break
            continue
        try:
            b = os.read(fd, 65536)
        except OSError:
            break
        if not b:
            break
        got += b
        last = time.monotonic()
        seen = seen or text.encode() in got
    os.close(fd)  # the hang-up detaches the desktop
    try:
        os.kill(pid, signal.SIGHUP)
    except ProcessLookupError:
        pass
    os.waitpid(pid, 0)
    if not seen:
        sys.exit("attach_time: the screen never showed " + text)
    return (last - start) * 1000


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--rounds", type=int, default=20)
    ap.add_argument("--text", required=True)
    ap.add_argument("command", nargs="+")
    a = ap.parse_args()
    times = []
    for _ in range(a.rounds):
        times.append(one_round(a.command, a.text))
        print("%.2f" % times[-1])
        time.sleep(0.2)
    times.sort()
    n = len(times)
    med = times[n // 2] if n % 2 else (times[n // 2 - 1] + times[n // 2]) / 2
    print("median %.2f min %.2f" % (med, times[0]))


if __name__ == "__main__":
    main()
