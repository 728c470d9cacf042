#!/usr/bin/env python3
"""The counts that say the base does each thing one way; called by scripts/uniformity.sh.

    uniformity.py TREE CHECK_OUTPUT

TREE is a source tree (src/, content/); CHECK_OUTPUT is what `tolva --check-content --report uniformity` printed
for its content, from which the two counts the loader knows are taken. Each count is printed on a line of its own,
label first.
"""
import re
import subprocess
import sys
from pathlib import Path


def content_files(tree):
    """The YAML of templates, scenes and assets: the content that screens are made of (not art, not vendor)."""
    for folder in ("templates", "scenes", "assets"):
        yield from sorted((tree / "content" / folder).rglob("*.yaml"))


def without_comments(line):
    """A YAML line without its comment; a '#' inside quotes or right before a colour's digits stays."""
    out, quote = [], None
    for i, c in enumerate(line):
        if quote:
            quote = None if c == quote else quote
        elif c in "\"'":
            quote = c
        elif c == "#" and (i == 0 or line[i - 1].isspace()):
            break
        out.append(c)
    return "".join(out)


LINK = re.compile(r"@([A-Za-z_^.*][^\s\"',}\]]*)")


def long_links(tree):
    """`@` links with more than three path segments; a leading `.` (relative to here) is no segment."""
    n = 0
    for f in content_files(tree):
        for line in f.read_text().splitlines():
            for m in LINK.finditer(without_comments(line)):
                parts = [p for p in m.group(1).split("/") if p]
                if parts and parts[0] == ".":
                    parts = parts[1:]
                n += len(parts) > 3
    return n


HEX = re.compile(r"#(?:[0-9a-fA-F]{8}|[0-9a-fA-F]{6}|[0-9a-fA-F]{3})\b")


def normal_hex(h):
    d = h[1:].lower()
    if len(d) == 3:
        d = "".join(c * 2 for c in d)
    if len(d) == 8 and d.endswith("ff"):
        d = d[:6]
    return d


def theme_hex(tree):
    """Hex colours outside content/art (and the theme itself) that equal a colour of the theme."""
    theme = tree / "content" / "theme.yaml"
    colours = {normal_hex(h) for h in HEX.findall(theme.read_text())} if theme.exists() else set()
    n = 0
    for f in content_files(tree):
        for line in f.read_text().splitlines():
            n += sum(normal_hex(h) in colours for h in HEX.findall(line))
    return n


def sources(tree):
    return sorted(p for p in (tree / "src").rglob("*") if p.suffix in (".h", ".cpp"))


def block(text, start):
    """The text inside the braces that open at or after `start`."""
    i = text.find("{", start)
    depth = 0
    for j in range(i, len(text)):
        depth += {"{": 1, "}": -1}.get(text[j], 0)
        if depth == 0:
            return text[i + 1 : j]
    return text[i + 1 :]


CLASS = re.compile(r"^(template\s*<[^>]*>\s*)?(?:class|struct)\s+(\w+)\s*(?:final\s*)?(?::\s*([^{;]*))?\{", re.M)
OVERRIDE = re.compile(r"Sources\s+EventSources\(\)\s*override\s*\{")
MEMBER_OF = r"^\s*(?:mutable\s+)?([\w:<>, *&]+?)\s+(?:[\w\s,{}=]*,\s*)?\bNAME\b\s*(?:[,;={]|$)"


class ClassIndex:
    """The classes of src/ with their bodies, template flag and bases, and the out-of-line Describe bodies."""

    def __init__(self, tree):
        self.classes = {}  # name -> (body, template?, bases)
        self.describes = {}  # name -> out-of-line Describe body
        self.texts = [(p, p.read_text()) for p in sources(tree)]
        for _, text in self.texts:
            for m in CLASS.finditer(text):
                self.classes.setdefault(m.group(2), (block(text, m.end() - 1), bool(m.group(1)), m.group(3) or ""))
            for m in re.finditer(r"void\s+(\w+)(?:<[^>]*>)?::Describe\(Fields&\s*\w*\)\s*\{", text):
                self.describes.setdefault(m.group(1), block(text, m.end() - 1))

    def describe_body(self, name):
        if name in self.describes:
            return self.describes[name]
        body = self.classes.get(name, ("", False, ""))[0]
        m = re.search(r"void\s+Describe\(Fields&\s*\w*\)\s*(?:override\s*)?\{", body)
        return block(body, m.end() - 1) if m else ""

    def declared_type(self, name, member):
        body, is_template, bases = self.classes.get(name, ("", False, ""))
        m = re.search(MEMBER_OF.replace("NAME", re.escape(member)), body, re.M)
        if m:
            return m.group(1).strip(), is_template
        for base in re.findall(r"(?:public|protected|private)?\s*(\w+)", bases):
            if base in self.classes and base != name:
                t = self.declared_type(base, member)
                if t[0]:
                    return t
        return "", False

    def described_sources(self, name, seen=()):
        """The members a class's Describe (and the bases it describes through) lists whose type is a reference."""
        if name in seen:
            return set()
        body = self.describe_body(name)
        found = set()
        for member in re.findall(r"\(\s*\"\w+\"\s*,\s*(\w+)\s*[,)]", body):
            t, is_template = self.declared_type(name, member)
            if "Reference" in t or (is_template and re.fullmatch(r"[A-Z]\w?", t)):
                found.add(member)
        for base in re.findall(r"(\w+)(?:<[^>]*>)?::Describe\(f\)", body):
            found |= self.described_sources(base, seen + (name,))
        return found


def event_sources(tree, index=None):
    """Binding overrides of EventSources that return exactly the value sources their class's Describe lists.

    A source scan: an override counts when its body is `return {a, b};` of plain members, and those members are,
    as a set, the fields its class (and the bases it describes through `Base::Describe(f)`) describes whose
    declared type is a reference (a type named ...Reference, or a template parameter standing for one)."""
    index = index or ClassIndex(tree)
    texts, described_sources = index.texts, index.described_sources
    n = 0
    for _, text in texts:
        for m in OVERRIDE.finditer(text):
            body = block(text, m.end() - 1).strip()
            ret = re.fullmatch(r"return\s*\{([^{}]*)\};", body)
            if not ret:
                continue
            listed = [x.strip() for x in ret.group(1).split(",") if x.strip()]
            if not all(re.fullmatch(r"\w+", x) for x in listed):
                continue
            owner = None
            for c in CLASS.finditer(text, 0, m.start()):
                owner = c.group(2)
            if owner and set(listed) == described_sources(owner):
                n += 1
    return n


COMPUTE = re.compile(r"\bCompute\(\)\s*(?:const\s*)?override\b")


def hand_views(tree, index=None):
    """Derived values of two or more inputs written as classes: a class (or class template) that overrides
    `Compute` and describes two or more references. `TOLVA_VIEW2`/`TOLVA_VIEW3` lines make none."""
    index = index or ClassIndex(tree)
    computed = {name for name, (body, _, _) in index.classes.items() if COMPUTE.search(body)}
    for _, text in index.texts:
        computed |= set(re.findall(r"\b(\w+)(?:<[^>]*>)?::Compute\(\)\s*(?:const\s*)?\{", text))
    return sum(len(index.described_sources(name)) >= 2 for name in computed if name in index.classes)


EMPTY_SETUP = re.compile(r"\bvoid\s+(?:\w+::Setup\(\)|Setup\(\)\s*override)\s*\{\s*\}")


def empty_setups(tree):
    """Widget `Setup` overrides with nothing in them, inline or out of line."""
    return sum(len(EMPTY_SETUP.findall(code_only(p.read_text()))) for p in sources(tree))


SETUP_START = re.compile(r"\bvoid\s+(?:\w+::Setup\(\)|Setup\(\)\s*override)\s*\{")
SUBSCRIBE_ONLY = re.compile(r"^(?:\s*Subscribe(?:All)?\((?:[^;]|\n)*?\);)+\s*$")


def subscribing_setups(tree):
    """Widget `Setup` overrides that only subscribe references, by hand: what the description could say."""
    count = 0
    for p in sources(tree):
        text = code_only(p.read_text())
        for m in SETUP_START.finditer(text):
            body = block(text, m.end() - 1)
            count += bool(body.strip()) and bool(SUBSCRIBE_ONLY.match(body))
    return count


def game_state_places(tree):
    """Places that name a game-state part outside its feature, as scripts/state_part_places.py counts them (the
    shared files every part used to pass through, plus each part's own declaration), against one a part."""
    script = Path(__file__).resolve().parent / "state_part_places.py"
    out = subprocess.run([sys.executable, str(script), str(tree)], capture_output=True, text=True).stdout
    m = re.search(r"parts: (\d+); places naming a part: (\d+)", out)
    return f"{m.group(2)} for {m.group(1)} parts" if m else "?"


NAME_TWICE = [
    # {"Blue", Side::Blue} in TOLVA_ENUM and other tables, and {Side::Blue, "Blue"}
    re.compile(r"\{\s*\"(\w+)\"\s*,\s*(?:[\w:]+::)?(\w+)\s*\}"),
    re.compile(r"\{\s*(?:[\w:]+::)(\w+)\s*,\s*\"(\w+)\"\s*\}"),
    # parsers and printers: `if (s == "EASY") return DifficultyId::EASY;`, `case Side::Blue: return "Blue";`
    re.compile(r"==\s*\"(\w+)\"\s*\)\s*return\s+[\w:]+::(\w+)\s*;"),
    re.compile(r"case\s+[\w:]+::(\w+)\s*:\s*return\s+\"(\w+)\"\s*;"),
    # a string-valued enumeration's instance defined with its own name: `AuthType::GUEST{"GUEST"}`
    re.compile(r"\b\w+::(\w+)\s*\{\s*\"(\w+)\"\s*\}"),
]


def code_only(text):
    """C++ source with its comments blanked (line breaks kept); string and character literals stay, so a `//`
    inside one is no comment."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            k = text.find("(", i)
            end = ")" + text[i + 2 : k] + '"'
            j = text.find(end, k)
            j = n if j < 0 else j + len(end)
            out.append(text[i:j])
            i = j
        elif c in "\"'" and not (c == "'" and i > 0 and text[i - 1].isalnum()):
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(text[i : j + 1])
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def enum_names_twice(tree):
    """Enumeration names written beside the member they name (`{"Blue", Side::Blue}`, `== "EASY") return
    DifficultyId::EASY;`, `case Side::Blue: return "Blue";`, `AuthType::GUEST{"GUEST"}`): in TOLVA_ENUM tables,
    string-valued enumerations and any other table, parser or printer of src/; comments do not count."""
    n = 0
    for p in sources(tree):
        text = code_only(p.read_text())
        for form in NAME_TWICE:
            n += sum(m.group(1) == m.group(2) for m in form.finditer(text))
    return n


METHOD = re.compile(
    r"\b(\w+)(?:<[^>]*>)?::(~?\w+)\s*\([^;{]*?\)\s*(?:const\s*)?(?:noexcept\s*)?(?:override\s*)?(?:->\s*[\w:<>]+\s*)?\{"
)
DESCRIBE = re.compile(r"void\s+Describe\(Fields&\s*\w*\)\s*(?:override\s*)?\{")
REQUIRED = re.compile(r"\bRequired\(\s*\"\w+\"\s*,\s*(\w+)\s*\)")


def guards_on(member, text):
    """Places where code tests a link before following it: `if (_x)`, `if (!_x) return;`, `_x ? a : b`,
    `_x && ...`, `!_x || ...` and comparisons with nullptr (`_x.get()` counts as `_x`). A link handed to a
    function (`Raise(_x)`) is not a test."""
    m = re.escape(member)
    forms = [
        rf"(?:(?<![\w>])\(|!|&&|\|\|)\s*{m}(?:\.get\(\))?\s*(?:\)|&&|\|\||\?)",
        rf"(?<![\w.>]){m}(?:\.get\(\))?\s*\?",
        rf"(?<![\w.>]){m}(?:\.get\(\))?\s*[!=]=\s*nullptr",
    ]
    return len({g.start() for form in forms for g in re.finditer(form, text)})


def required_guards(tree):
    """Guards on links that their class's Describe marks Required: the loader refuses content without them, so
    a test of such a link in the class's own code (its body and its out-of-line members) cannot fail."""
    bodies, required = {}, {}  # class -> texts of its body and out-of-line members; class -> required members
    for p in sources(tree):
        text = p.read_text()
        for m in CLASS.finditer(text):
            body = block(text, m.end() - 1)
            bodies.setdefault(m.group(2), []).append(body)
            d = DESCRIBE.search(body)
            if d:
                required.setdefault(m.group(2), set()).update(REQUIRED.findall(block(body, d.end() - 1)))
        for m in METHOD.finditer(text):
            body = block(text, m.end() - 1)
            bodies.setdefault(m.group(1), []).append(body)
            if m.group(2) == "Describe":
                required.setdefault(m.group(1), set()).update(REQUIRED.findall(body))
    return sum(guards_on(member, part) for name, members in required.items() for member in members for part in bodies[name])

def from_check(output, label):
    m = re.search(re.escape(label) + r":\s*(\d+)", output)
    return m.group(1) if m else "?"


def feature_places(tree):
    """Files of src/ and content/ outside a feature's own places that name it (scripts/feature_places.py); the aim
    is the screen's root and the way to it."""
    script = Path(__file__).resolve().parent / "feature_places.py"
    out = subprocess.run([sys.executable, str(script), "--counts", str(tree)], capture_output=True, text=True,
                         check=True).stdout
    m = re.search(r"^all: (\d+)$", out, re.M)
    return int(m.group(1)) if m else 0


def main():
    tree, output = Path(sys.argv[1]), Path(sys.argv[2]).read_text()
    print(f"@ links with more than three segments: {long_links(tree)}")
    index = ClassIndex(tree)
    print(f"EventSources overrides that repeat the description: {event_sources(tree, index)}")
    print(f"hand-wired links that auto-linking finds: {from_check(output, 'hand-wired links that auto-linking finds')}")
    print(f"hex colours outside art that equal a theme colour: {theme_hex(tree)}")
    print(f"content fields that restate a default: {from_check(output, 'content fields that restate a default')}")
    print(f"places a game-state part is named (the aim is one a part): {game_state_places(tree)}")
    print(f"enumeration names written twice: {enum_names_twice(tree)}")
    print(f"guards on required links: {required_guards(tree)}")
    print(f"files outside a feature that name it: {feature_places(tree)}")
    print(f"hand-written views of several inputs: {hand_views(tree, index)}")
    print(f"empty Setup overrides: {empty_setups(tree)}")
    print(f"hand-written Setups that only subscribe: {subscribing_setups(tree)}")


if __name__ == "__main__":
    main()
