#!/usr/bin/env python3
"""Counts the places that name a part of the client's game state outside its feature.

The parts are the members the bundled server writes (`routes.Part`, `s.Set`) and those the client declares
(`StatePart<...> k{"name", ...}`). A place is a line of the shared files that every part used to pass through
(the document, the apply code, the receivers asset and its wiring) whose code (not its comments) names the part as
a word, plus the part's own declaration. The aim is one place per part. Run: scripts/state_part_places.py [--each] [checkout]
"""
import pathlib
import re
import sys

root = pathlib.Path(next((a for a in sys.argv[1:] if not a.startswith("--")), pathlib.Path(__file__).resolve().parent.parent))
hubs = ["src/backend/game_state.h", "src/backend/game_state.cpp", "src/backend/scene_side.h",
        "src/backend/scene_side.cpp", "src/backend/api.h", "src/backend/api.cpp", "content/assets/boot.yaml"]
declared = re.compile(r'StatePart<[^;{]*>\s+\w+\{\s*"(\w+)"')
written = re.compile(r'(?:Part|s\.Set)\("(\w+)"')


def read(p):
    return p.read_text(errors="replace") if p.exists() else ""


names, declarations = set(), {}
# The parts this script's own checkout declares count too, so that an older checkout is measured on the same list.
for p in (pathlib.Path(__file__).resolve().parent.parent / "src").rglob("*.cpp"):
    names.update(declared.findall(read(p)))
for p in (root / "src" / "server").rglob("*.cpp"):
    names.update(written.findall(read(p)))
for p in (root / "src").rglob("*.cpp"):
    if "server" in p.relative_to(root / "src").parts[:1]:
        continue
    for n in declared.findall(read(p)):
        names.add(n)
        declarations[n] = declarations.get(n, 0) + 1


def code(line, path):
    """A line without its comment: prose that happens to use a part's name as a word is no place."""
    marker = "#" if path.endswith(".yaml") else "//"
    i = line.find(marker)
    return line if i < 0 else line[:i]


hub_lines = [code(line, h) for h in hubs for line in read(root / h).splitlines()]

total = 0
for n in sorted(names):
    word = re.compile(r"\b" + re.escape(n) + r"\b")
    places = sum(1 for line in hub_lines if word.search(line)) + declarations.get(n, 0)
    total += places
    if "--each" in sys.argv:
        print(f"{places:3d}  {n}")
print(f"parts: {len(names)}; places naming a part: {total} (one per part is {len(names)}); "
      f"declared: {len(declarations)}")
