#!/usr/bin/env python3
"""Records the exact bytes a program writes to a pseudo-terminal of a fixed size.

  record.py COLSxROWS OUT [-k DELAY:KEYS]... [--tail SECONDS] -- CMD ARG...

Each -k waits DELAY seconds, then types KEYS (Python escapes: \\r, \\x1b, ...). After the last
key the program has --tail seconds more; then, if it still runs, its process group is killed,
so the stream ends where its last frame did. The offset of the stream at each key goes to
standard error, to cut a stream at a key's frame with head -c.
"""
import argparse, fcntl, os, pty, select, signal, struct, sys, termios, time


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("size")
    ap.add_argument("out")
    ap.add_argument("-k", action="append", default=[])
    ap.add_argument("--tail", type=float, default=1.0)
    args = sys.argv[1:]
    split = args.index("--")
    a = ap.parse_args(args[:split])
    cmd = args[split + 1:]
    cols, rows = (int(n) for n in a.size.split("x"))
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
        os.environ["TERM"] = "xterm-256color"
        os.execvp(cmd[0], cmd)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
    out = bytearray()
    steps = []
    for k in a.k:
        delay, keys = k.split(":", 1)
        steps.append((float(delay), keys.encode().decode("unicode_escape").encode("latin-1")))
    steps.append((a.tail, None))

    def drain(seconds):
        end = time.monotonic() + seconds
        while True:
            left = end - time.monotonic()
            if left <= 0:
                return True
            r, _, _ = select.select([fd], [], [], left)
            if r:
                try:
                    chunk = os.read(fd, 65536)
                except OSError:
                    return False
                if not chunk:
                    return False
                out.extend(chunk)

    alive = True
    for delay, keys in steps:
        if alive:
            alive = drain(delay)
        if keys is not None:
            print(f"offset {len(out)} before {keys!r}", file=sys.stderr)
            if alive:
                os.write(fd, keys)
    if alive:
        os.killpg(pid, signal.SIGKILL)
    os.waitpid(pid, 0)
    with open(a.out, "wb") as f:
        f.write(out)
    print(f"{len(out)} bytes", file=sys.stderr)


main()
