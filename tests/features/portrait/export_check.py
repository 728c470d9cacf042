#!/usr/bin/env python3
"""Plays the portrait builder's export steps headless and checks that each exported PNG shows what the scene showed:
the export, pixel for pixel, against the view's rectangle in the shot taken before it.

    export_check.py TOLVA STEPS
"""
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib


def read_png(path):
    """Width, height, channels and rows of an 8-bit RGB or RGBA PNG without interlacing."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is not a PNG")
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError(f"{path}: unsupported PNG layout")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, channels, rows


def pixel(png, x, y):
    _, _, channels, rows = png
    return tuple(rows[y][x * channels:x * channels + 3])


def main():
    tolva, steps = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    work = tempfile.mkdtemp(prefix="tolva-portrait-")
    try:
        with open(steps) as f:
            options = f.readline()[2:].split()
        # A club with the tutorial done, as every script but the tutorial's own has it.
        run = subprocess.run([tolva, "--headless", "--data-dir", work, "--tutorial-done", *options, "--script", steps],
                             cwd=work,
                             stdout=subprocess.PIPE, text=True)
        dumps = [json.loads(line) for line in run.stdout.splitlines() if line.startswith("[")]
        if run.returncode != 0:
            print("\n".join(line for line in run.stdout.splitlines() if not line.startswith("[")))
            print(f"the steps failed ({run.returncode})")
            return 1
        if len(dumps) != 2:
            print(f"expected two dumps, found {len(dumps)}")
            return 1
        failures = 0
        for dump, shot, export in zip(dumps, ["portrait_scene.png", "trophy_scene.png"],
                                      ["Portrait0.png", "Trophy0.png"]):
            view = next(o for o in dump if o["path"].endswith("Stage/View"))
            x0, y0, w, h = (int(round(v)) for v in view["rect"])
            scene, out = read_png(os.path.join(work, shot)), read_png(os.path.join(work, export))
            if (out[0], out[1]) != (w, h):
                print(f"{export} is {out[0]} x {out[1]}, the view {w} x {h}")
                failures += 1
                continue
            differing = [(x, y) for y in range(h) for x in range(w)
                         if max(abs(p - q) for p, q in zip(pixel(out, x, y), pixel(scene, x0 + x, y0 + y))) > 2]
            colours = {pixel(out, x, y) for y in range(0, h, 17) for x in range(0, w, 17)}
            if differing:
                print(f"{export}: {len(differing)} pixels differ from the view in {shot}, first at {differing[0]}")
                failures += 1
            elif len(colours) < 8:
                print(f"{export} shows {len(colours)} colours: the view holds no picture")
                failures += 1
            else:
                print(f"{export} matches the view in {shot} ({w} x {h}, {len(colours)} colours sampled)")
        return 1 if failures else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
