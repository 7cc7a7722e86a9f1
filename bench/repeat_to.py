"""Writes the bytes read from standard input to PATH again and again, up to MEGABYTES MiB.

Usage: python3 bench/repeat_to.py PATH MEGABYTES   (the last copy is cut at the size)
"""
import sys

path, mb = sys.argv[1], int(sys.argv[2])
block = sys.stdin.buffer.read()
if not block:
    sys.exit("repeat_to: nothing to repeat on standard input")
target = mb * 1024 * 1024
with open(path, "wb") as f:
    written = 0
    while written < target:
        chunk = block[: target - written]
        f.write(chunk)
        written += len(chunk)
