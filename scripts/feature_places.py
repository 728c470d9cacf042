#!/usr/bin/env python3
"""Lists, for each feature, the files outside its own places that name it, beyond its screen's root and the way in.

A feature's places: src/features/NAME/, src/model/NAME.h, src/model/vars/NAME.*, src/server/features/NAME.cpp (or
a folder), content/templates/NAME/, content/assets/NAME/, content/loca/NAME.csv (or a folder) and tests/features/NAME/.
What names a feature: the classes its sources declare and register, and the templates and assets its content
declares. The places of a feature whose USES file lists another may name that one. What a feature may leave
outside its places is its screen's root and the way in:
- its screens (the `NavigationScreen` assets it declares): every link to one, the whole object whose fields link
  to one (the bar's button, with what its press calls), and the root template a screen names, written in
  content/templates/main.yaml;
- the lines of home that mount one of its templates (`use: HomeLeague`), one card each.
Every other file that says one of those names is listed with the names it says; the aim is none. Tests and scripts
that walk the whole game are not counted: they name what they visit.

    scripts/feature_places.py [--counts] [TREE]
"""
import os
import re
import sys

args = [a for a in sys.argv[1:] if not a.startswith("--")]
counts_only = "--counts" in sys.argv
tree = os.path.abspath(args[0] if args else os.path.join(os.path.dirname(__file__), ".."))


def rel(p):
    return os.path.relpath(p, tree)


def walk(folder, exts):
    root = os.path.join(tree, folder)
    for d, _, files in os.walk(root):
        for f in files:
            if f.endswith(exts):
                yield os.path.join(d, f)


def places(name):
    singles = [f"src/model/{name}.h", f"src/model/{name}.cpp", f"src/model/vars/{name}.h", f"src/model/vars/{name}.cpp",
               f"src/server/features/{name}.cpp", f"src/server/features/{name}.h", f"content/loca/{name}.csv"]
    folders = [f"src/features/{name}/", f"src/server/features/{name}/", f"content/templates/{name}/",
               f"content/assets/{name}/", f"content/loca/{name}/", f"tests/features/{name}/"]
    return singles, folders


def own(path, name):
    singles, folders = places(name)
    return path in singles or any(path.startswith(f) for f in folders)


cpp_decl = re.compile(r"^\s*(?:class|struct)\s+(\w+)\s*(?:final\s*)?[:{]", re.M)
cpp_reg = re.compile(r"TOLVA_(?:COMPONENT|ASSET|VIEW|SYSTEM)\w*\(\s*(\w+)")
yaml_key = re.compile(r"^([A-Za-z_]\w*):", re.M)


def names_of(name):
    """The feature's classes, and its templates and assets (content names them by `use:` and `$`)."""
    classes, content = set(), set()
    for path in walk(f"src/features/{name}", (".h", ".cpp")):
        text = open(path, encoding="utf-8").read()
        classes.update(cpp_decl.findall(text))
        classes.update(cpp_reg.findall(text))
    for folder in (f"content/templates/{name}", f"content/assets/{name}"):
        for path in walk(folder, (".yaml",)):
            content.update(yaml_key.findall(open(path, encoding="utf-8").read()))
    return classes, content


features = sorted(d for d in os.listdir(os.path.join(tree, "src/features"))
                  if os.path.isdir(os.path.join(tree, "src/features", d)))
everything = []
for folder, exts in (("src", (".h", ".cpp")), ("content", (".yaml",))):
    for path in walk(folder, exts):
        if "/vendor/" in path:
            continue
        everything.append((rel(path), open(path, encoding="utf-8", errors="replace").read()))
# A class that another place declares too (a record's name, a shared widget) is not the feature's to count.
declared_elsewhere = {}
for path, text in everything:
    if path.endswith((".h", ".cpp")):
        for n in cpp_decl.findall(text):
            declared_elsewhere.setdefault(n, set()).add(path)


def alternation(names):
    return "|".join(sorted(map(re.escape, names), key=len, reverse=True))


def uses(name):
    path = os.path.join(tree, "src/features", name, "USES")
    if not os.path.exists(path):
        return set()
    return {l.strip() for l in open(path, encoding="utf-8") if l.strip() and not l.startswith("#")}


screen_decl = re.compile(r"^(\w+):\s*\{\s*NavigationScreen:\s*\{[^}]*?template:\s*(\w+)", re.M)
# The lines of home that mount a feature's card.
mounts_from = ("content/templates/home.yaml",)


def screens_of(name):
    """The feature's screen assets and the root templates they name."""
    navs, roots = set(), set()
    for path in walk(f"content/assets/{name}", (".yaml",)):
        for nav, root in screen_decl.findall(open(path, encoding="utf-8").read()):
            navs.add(nav)
            roots.add(root)
    return navs, roots


def indent(line):
    return len(line) - len(line.lstrip(" "))


def object_around(lines, at):
    """The lines of the innermost list item that is an object (`- name: ...` or `- {name: ...}`) holding line `at`."""
    for start in range(at, -1, -1):
        stripped = lines[start].lstrip(" ")
        if stripped.startswith(("- name:", "- {name:")) and (start == at or indent(lines[start]) < indent(lines[at])):
            end = start + 1
            while end < len(lines) and (not lines[end].strip() or indent(lines[end]) > indent(lines[start])):
                end += 1
            return range(start, end)
    return range(at, at + 1)


def top_block(lines, key):
    """The lines of the top-level key `key` of a YAML file."""
    for start, line in enumerate(lines):
        if line.startswith(key + ":"):
            end = start + 1
            while end < len(lines) and (not lines[end].strip() or lines[end][0] in " #"):
                end += 1
            return range(start, end)
    return range(0)


def spoken(pattern, line):
    return {g for m in pattern.findall(line) for g in (m if isinstance(m, tuple) else (m,)) if g}


total = 0
for name in features:
    classes, content = names_of(name)
    classes = {c for c in classes if all(own(p, name) for p in declared_elsewhere.get(c, ()))}
    if not classes and not content:
        continue
    pieces = []
    if classes:
        pieces.append(r"\b(" + alternation(classes) + r")\b")
    if content:
        pieces.append(r"(?:\$|use:\s*|\")(" + alternation(content) + r")\b")
    pattern = re.compile("|".join(pieces))
    navs, roots = screens_of(name)
    nav_link = re.compile(r"\$(" + alternation(navs) + r")\b") if navs else None
    mount = re.compile(r"use:\s*(" + alternation(content) + r")\b") if content else None
    users = {f for f in features if name in uses(f)}
    outside, entry = {}, set()
    for path, text in everything:
        if own(path, name) or any(own(path, f) for f in users):
            continue
        if not pattern.search(text):
            continue
        lines = text.split("\n")
        allowed = set()
        if nav_link:
            for at, line in enumerate(lines):
                if nav_link.search(line):
                    allowed.update(object_around(lines, at))
        if path == "content/templates/main.yaml":
            for root in roots:
                allowed.update(top_block(lines, root))
        if path in mounts_from and mount:
            allowed.update(at for at, line in enumerate(lines) if mount.search(line))
        said = set()
        for at, line in enumerate(lines):
            if at not in allowed:
                said |= spoken(pattern, line)
        if said:
            outside[path] = sorted(said)
        else:
            entry.add(path)
    total += len(outside)
    if counts_only:
        print(f"{name}: {len(outside)}")
        continue
    print(f"{name}: {len(outside)} file(s) outside its places beyond its screen's root and the way in")
    if entry:
        print(f"  root and way in: {', '.join(sorted(entry))}")
    for path in sorted(outside):
        shown = ", ".join(outside[path][:6]) + (", ..." if len(outside[path]) > 6 else "")
        print(f"  {path}: {shown}")
if counts_only:
    print(f"all: {total}")
