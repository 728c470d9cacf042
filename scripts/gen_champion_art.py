#!/usr/bin/env python3
"""Draws the champion pictures of the match: eight framings of every champion of the rules table, and the class
silhouettes of the picks and bans, as SVG files in content/art/champions, plus their art file
content/art/match_champions.yaml.

Every picture is built from the same parts: a night-blue ground, a glow in the champion's class colour, a faint
large class mark, and the champion's silhouette from the bundled icon set in white over a soft shadow. The
silhouette fills most of the small framings, so a champion stays readable at 40 pixels.

Run from the repository root after changing the table or the choices below:
    python3 scripts/gen_champion_art.py
"""
import csv
import json
import os
import re
import shutil
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = os.path.join(ROOT, "content")
ICONS = os.path.join(CONTENT, "vendor/node_modules/@iconify-json/game-icons/icons.json")
OUT = os.path.join(CONTENT, "art/champions")
YAML = os.path.join(CONTENT, "art/match_champions.yaml")
SHEET = os.path.join(CONTENT, "scenes/ChampionSheet.yaml")

# The silhouette of each champion, by the champion's number.
SILHOUETTES = {
    1: "heavy-helm", 2: "cowled", 3: "triton-head", 4: "squid-head", 5: "android-mask",
    6: "ninja-head", 7: "woman-elf-face", 8: "orc-head", 9: "fire-silhouette", 10: "lynx-head",
    11: "deer-head", 12: "vampire-dracula", 13: "bandit", 14: "ice-golem", 15: "samurai-helmet",
    16: "visored-helm", 17: "dwarf-face", 18: "golem-head", 19: "saber-toothed-cat-head", 20: "witch-face",
    21: "goblin-head", 22: "elf-helmet", 23: "crowned-skull", 24: "doctor-face", 25: "jester-hat",
    26: "domino-mask", 27: "tribal-mask", 28: "turban", 29: "polar-bear", 30: "sun-priest",
}

# Class colours: (accent, deep shade of the accent) and the class mark. The team colours (blue, red) stay free.
CLASSES = {
    "ASSASSIN": ("#b07cff", "#2a1650", "broad-dagger"),
    "TANK": ("#3ddc97", "#0d3a2c", "edged-shield"),
    "MARKSMAN": ("#ffc53d", "#4a3208", "high-shot"),
    "MAGE": ("#4fd8e8", "#0c3a48", "wizard-staff"),
    "SPECIALIST": ("#ff8f4a", "#4a200c", "spinning-sword"),
}
OTHER = ("#93a0c8", "#1e2848", "perspective-dice-six-faces-random")

# The figures of the class silhouettes ("Img_PickandBan_Champ_<Class>").
CLASS_FIGURES = {
    "Assassin": ("ASSASSIN", "hooded-assassin"), "Tank": ("TANK", "swordman"), "Marksman": ("MARKSMAN", "archer"),
    "Mage": ("MAGE", "fire-spell-cast"), "Specialist": ("SPECIALIST", "ninja-heroic-stance"),
    "Other": (None, "person"),
}

GROUND_TOP, GROUND_BOTTOM = "#1e2848", "#0b1020"


def load_icons():
    with open(ICONS) as f:
        doc = json.load(f)
    icons = {k: v["body"] for k, v in doc["icons"].items()}
    for k, v in doc.get("aliases", {}).items():
        if v.get("parent") in icons:
            icons[k] = icons[v["parent"]]
    return icons


def load_champions():
    path = os.path.join(CONTENT, "rules/Champions.tsv")
    with open(path, newline="") as f:
        rows = list(csv.reader(f, delimiter="\t"))
    header = next(i for i, r in enumerate(rows) if r and r[0] == "ID")
    cols = rows[header]
    out = []
    for r in rows[header + 1:]:
        if not r or not r[0].strip():
            continue
        rec = dict(zip(cols, r))
        out.append({"id": rec["ID"], "number": int(rec["Number"]), "class": rec["Class"]})
    return out


def figure(body, fill, x, y, size, opacity=1.0):
    """The icon body (a 512 unit square) placed at (x, y) and drawn `size` units wide, in `fill`."""
    body = body.replace("currentColor", fill)
    return (f'<g transform="translate({x:.1f} {y:.1f}) scale({size / 512:.4f})" fill-opacity="{opacity:.2f}">'
            f'{body}</g>')


def silhouette(body, cx, cy, size, deep, fill="#f4f7ff"):
    """The white champion figure over a shadow in the class's deep shade, centred on (cx, cy)."""
    x, y = cx - size / 2, cy - size / 2
    off = size * 0.03
    return figure(body, deep, x + off, y + off * 1.4, size, 0.85) + figure(body, fill, x, y, size)


def defs(accent, deep, w, h, glow_x, glow_y, glow_r):
    return f"""<defs>
<linearGradient id="ground" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="0" y2="{h}">
<stop offset="0" stop-color="{GROUND_TOP}"/><stop offset="1" stop-color="{GROUND_BOTTOM}"/></linearGradient>
<radialGradient id="glow" gradientUnits="userSpaceOnUse" cx="{glow_x:.0f}" cy="{glow_y:.0f}" r="{glow_r:.0f}">
<stop offset="0" stop-color="{accent}" stop-opacity="0.75"/>
<stop offset="0.45" stop-color="{accent}" stop-opacity="0.28"/>
<stop offset="1" stop-color="{accent}" stop-opacity="0"/></radialGradient>
<linearGradient id="shine" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="{w}" y2="{h}">
<stop offset="0" stop-color="#ffffff" stop-opacity="0.10"/><stop offset="0.5" stop-color="#ffffff" stop-opacity="0"/>
</linearGradient>
</defs>"""


def mix(a, b, t):
    ca = [int(a[i:i + 2], 16) for i in (1, 3, 5)]
    cb = [int(b[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join(f"{round(x + (y - x) * t):02x}" for x, y in zip(ca, cb))


def svg(w, h, inner):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
            f"{inner}</svg>\n")


def ground(shape, w, h):
    """The ground, glow and sheen in a shape given as an SVG element template taking a fill."""
    return shape.format(fill="url(#ground)") + shape.format(fill="url(#glow)") + shape.format(fill="url(#shine)")


# ---- the framings --------------------------------------------------------------------------------------------------

def round_badge(body, cls, kind):
    """Map and small pictures: a disc or rounded square with the figure filling it."""
    accent, deep, _ = cls
    w = h = 512
    shape = ('<circle cx="256" cy="256" r="256" fill="{fill}"/>' if kind == "map"
             else '<rect width="512" height="512" rx="88" fill="{fill}"/>')
    # The map's disc leaves its rim to the side colour of the map widget; the class shows in the glow only.
    ring = ('<circle cx="256" cy="256" r="250" fill="none" stroke="{0}" stroke-width="12" stroke-opacity="0.45"/>'
            if kind == "map" else
            '<rect x="12" y="12" width="488" height="488" rx="78" fill="none" stroke="{0}" stroke-width="20" '
            'stroke-opacity="0.9"/>').format(accent)
    inner = defs(accent, deep, w, h, 256, 300, 300) + ground(shape, w, h)
    inner += silhouette(body, 256, 262, 350 if kind == "map" else 380, deep) + ring
    return svg(w, h, inner)


def ban_badge(body, cls):
    """A banned champion: the figure dimmed behind a red bar."""
    accent, deep, _ = cls
    w = h = 512
    shape = '<rect width="512" height="512" rx="88" fill="{fill}"/>'
    inner = defs("#93a0c8", "#1e2848", w, h, 256, 300, 300) + ground(shape, w, h)
    inner += figure(body, "#0b1020", 76 + 10, 76 + 14, 360, 0.8) + figure(body, "#c8cedb", 76, 76, 360, 0.75)
    inner += ('<path d="M92 128L128 92L420 384L384 420Z" fill="#ff5468"/>'
              '<rect x="12" y="12" width="488" height="488" rx="78" fill="none" stroke="#ff5468" '
              'stroke-width="18" stroke-opacity="0.85"/>')
    return svg(w, h, inner)


def card(body, cls, w, h, mark_body, size, cx=None, cy=None, frame=True, fill="#f4f7ff"):
    """A portrait or landscape card: ground, glow, a faint class mark in the corner, the figure and a rim."""
    accent, deep, _ = cls
    cx = w / 2 if cx is None else cx
    cy = h * 0.54 if cy is None else cy
    shape = f'<rect width="{w}" height="{h}" rx="36" fill="{{fill}}"/>'
    inner = defs(accent, deep, w, h, cx, cy + size * 0.12, max(w, h) * 0.62) + ground(shape, w, h)
    mark = min(w, h) * 0.62
    inner += figure(mark_body, accent, w - mark * 1.02, h - mark * 1.08, mark, 0.10)
    inner += f'<rect y="{h - 14}" width="{w}" height="14" fill="{accent}"/>'
    inner += silhouette(body, cx, cy, size, deep, fill)
    if frame:
        inner += (f'<rect x="5" y="5" width="{w - 10}" height="{h - 10}" rx="32" fill="none" stroke="{accent}" '
                  f'stroke-width="10" stroke-opacity="0.55"/>')
    return svg(w, h, inner)


def slanted(body, cls, mark_body):
    """The summary of picks and bans: a parallelogram slanting to the right, the figure in its middle."""
    accent, deep, _ = cls
    w, h, k = 1024, 512, 160
    pts = f"{k},0 {w},0 {w - k},{h} 0,{h}"
    shape = f'<polygon points="{pts}" fill="{{fill}}"/>'
    inner = defs(accent, deep, w, h, w / 2, h * 0.6, 520) + ground(shape, w, h)
    inner += figure(mark_body, accent, w * 0.56, h * 0.2, h * 0.6, 0.09)
    inner += silhouette(body, w / 2, h * 0.52, 400, deep)
    inner += (f'<polygon points="{k + 10},8 {w - 14},8 {w - k - 10},{h - 8} 14,{h - 8}" fill="none" '
              f'stroke="{accent}" stroke-width="14" stroke-opacity="0.7"/>')
    return svg(w, h, inner)


def wide(body, cls, mark_body):
    """The champion details banner: the figure large on the right, the left kept dark for the texts."""
    accent, deep, _ = cls
    w, h = 1152, 512
    shape = f'<rect width="{w}" height="{h}" fill="{{fill}}"/>'
    inner = defs(accent, deep, w, h, w * 0.7, h * 0.55, 560) + ground(shape, w, h)
    for i in range(5):  # light streaks behind the figure
        x = w * 0.42 + i * 120
        inner += (f'<path d="M{x:.0f} {h}L{x + 220:.0f} 0H{x + 262:.0f}L{x + 42:.0f} {h}Z" fill="{accent}" '
                  f'fill-opacity="{0.05 + 0.02 * (i % 2):.2f}"/>')
    inner += figure(mark_body, accent, w * 0.06, h * 0.08, h * 0.84, 0.07)
    inner += silhouette(body, w * 0.7, h * 0.53, 440, deep)
    inner += f'<rect y="{h - 12}" width="{w}" height="12" fill="{accent}"/>'
    return svg(w, h, inner)


# ---- output --------------------------------------------------------------------------------------------------------

KINDS = ["map", "small", "ban", "pick", "large", "preference", "slanted", "wide"]


def draw(kind, body, cls):
    mark = ICONS_BY_NAME[cls[2]]
    if kind in ("map", "small"):
        return round_badge(body, cls, kind)
    if kind == "ban":
        return ban_badge(body, cls)
    if kind == "pick":
        return card(body, cls, 384, 512, mark, 330)
    if kind == "large":
        return card(body, cls, 416, 512, mark, 340, cy=250)
    if kind == "preference":
        return card(body, cls, 640, 512, mark, 380)
    if kind == "slanted":
        return slanted(body, cls, mark)
    return wide(body, cls, mark)


ICONS_BY_NAME = {}


def main():
    global ICONS_BY_NAME
    ICONS_BY_NAME = load_icons()
    champions = load_champions()
    missing = [c for c in champions if c["number"] not in SILHOUETTES]
    if missing:
        sys.exit("no silhouette chosen for " + ", ".join(c["id"] for c in missing))
    chosen = list(SILHOUETTES.values())
    if len(set(chosen)) != len(chosen):
        sys.exit("two champions share a silhouette")
    for name in chosen + [c[2] for c in CLASSES.values()] + [f for _, f in CLASS_FIGURES.values()]:
        if name not in ICONS_BY_NAME:
            sys.exit(f"no icon named {name} in the icon set")

    if os.path.isdir(OUT):
        shutil.rmtree(OUT)
    for kind in KINDS:
        os.makedirs(os.path.join(OUT, kind))
    os.makedirs(os.path.join(OUT, "class"))
    for c in champions:
        cls = CLASSES[c["class"]]
        body = ICONS_BY_NAME[SILHOUETTES[c["number"]]]
        for kind in KINDS:
            with open(os.path.join(OUT, kind, f"{c['number']:03d}.svg"), "w") as f:
                f.write(draw(kind, body, cls))
    for name, (cls_name, fig) in CLASS_FIGURES.items():
        cls = CLASSES[cls_name] if cls_name else OTHER
        accent, deep, mark = cls
        body = ICONS_BY_NAME[fig]
        # An unknown pick: the class figure, dimmed, in the class colour.
        with open(os.path.join(OUT, "class", f"{name}.svg"), "w") as f:
            f.write(card(body, cls, 384, 512, ICONS_BY_NAME[mark], 320, fill=mix(accent, "#ffffff", 0.35)))

    numbers = [c["number"] for c in champions]
    plain = ", ".join(f'"{n}": "{n:03d}"' for n in numbers)
    padded = ", ".join(f'"{n:03d}": "{n:03d}"' for n in numbers)
    lines = [
        "# Champion pictures, drawn by scripts/gen_champion_art.py from the rules table: edit the script, not the",
        "# files. Addresses take the champion number; the wide banner takes it with three digits (007).",
        "",
    ]

    def family(address, kind, names):
        lines.append(f'"{address}":')
        lines.append(f'  file: "champions/{kind}/{{name}}.svg"')
        lines.append(f"  names: {{{names}}}")

    family("Match/MatchWorld/Atlas[Map_Champ_*]", "map", plain)
    family("Champions/Small/Atlas[Img_Champ_*]", "small", plain)
    family("Champions/Rect/Atlas[Img_Champ_Rect_*]", "small", plain)
    family("Champions/Bans/Img_Bans_Champ_*", "ban", plain)
    family("Champions/Picks/Img_Picks_Champ_*", "pick", plain)
    family("Champions/Large/Img_Champ_*", "large", plain)
    family("Champions/Rect/Atlas[Img_Preference_Champ_*]", "preference", plain)
    family("Champions/Slanted/Atlas[Img_PickandBan_Summary_Champ_*]", "slanted", plain)
    family("Champions/Wide/Img_ChampWide_*", "wide", padded)
    lines += ["", "# Inline sprites of texts: <sprite name=Champion_7>."]
    family("TextSprites/Champion_*", "map", plain)
    lines += ["", "# Unknown picks of a class proficiency, and of any class."]
    lines.append('"Champions/Silhouettes/Atlas[Img_PickandBan_Champ_*]": {file: "champions/class/{name}.svg"}')
    with open(YAML, "w") as f:
        f.write("\n".join(lines) + "\n")
    write_sheet(champions)
    print(f"{len(champions)} champions, {len(KINDS)} pictures each, to {os.path.relpath(OUT, ROOT)}")


def write_sheet(champions):
    """A developer scene with every champion in five framings and its name, to look the set over."""
    out = ["# Every champion's pictures side by side, for looking the art over; written by scripts/gen_champion_art.py.",
           "- name: ChampionSheet", "  canvas: {}", "  anchor: fill", "  image: {color: ground}", "  children:"]
    for i, c in enumerate(champions):
        n = c["number"]
        x, y = 12 + (i % 5) * 212, 12 + (i // 5) * 316
        cell = [("Pick", f"Champions/Picks/Img_Picks_Champ_{n}", 0, 0, 96, 128),
                ("Map", f"Match/MatchWorld/Atlas[Map_Champ_{n}]", 104, 0, 40, 40),
                ("Small", f"Champions/Small/Atlas[Img_Champ_{n}]", 104, 48, 80, 80),
                ("Ban", f"Champions/Bans/Img_Bans_Champ_{n}", 152, 0, 40, 40),
                ("Slanted", f"Champions/Slanted/Atlas[Img_PickandBan_Summary_Champ_{n}]", 0, 136, 192, 96),
                ("Wide", f"Champions/Wide/Img_ChampWide_{n:03d}", 0, 240, 110, 49)]
        out.append(f"    - name: Champion{n}")
        out.append(f"      anchor: top-left")
        out.append(f"      pos: [{x}, {-y}]")
        out.append(f"      size: [204, 308]")
        out.append(f"      children:")
        for name, address, cx, cy, w, h in cell:
            out.append(f"        - {{name: {name}, anchor: top-left, pos: [{cx}, {-cy}], size: [{w}, {h}], "
                       f'image: {{sprite: "{address}"}}}}')
        out.append(f"        - {{name: Name, anchor: top-left, pos: [118, -248], size: [90, 40], "
                   f"label: {{term: Object/Champion/{n}/Name, style: quiet, wrap: false, minSize: 14}}}}")
    # Inline sprites in a rich text.
    out.append("    - {name: Inline, anchor: top-left, pos: [12, -1920], size: [1056, 60], label: {text: \"<sprite "
               "name=Champion_7> Sylvia <sprite name=Role_MID> Mid <sprite name=AttackPower> 412 <sprite name=VC> 300 "
               "<sprite name=HC> 25 <sprite name=Monster_White> X2\", style: body, rich: true, wrap: false}}")
    # Map markers as the map draws them: the picture inside the side's ring, five a side, at 40 and 64 units.
    for i in range(10):
        n = champions[i * 3]["number"]
        side = "Player" if i < 5 else "Opponent"
        for size, y in ((40, 2010), (64, 2070)):
            x = 12 + i * 76
            out.append(f"    - {{name: Marker{i}_{size}, anchor: top-left, pos: [{x}, {-y}], size: [{size}, {size}], "
                       f'image: {{preserveAspect: false, sprite: "Match/MatchWorld/Atlas[Map_Champ_{n}]"}}, children: '
                       f'[{{anchor: fill, image: {{preserveAspect: false, '
                       f'sprite: "Match/MatchWorld/Atlas[Img_MatchVis_Border_{side}]"}}}}]}}')
    with open(SHEET, "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
