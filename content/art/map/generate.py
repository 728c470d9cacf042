#!/usr/bin/env python3
"""Writes the three-lane map from one description: the vector art, the walkable mesh and the spot table.

Map units run from -512 to 512 on x (right) and z (up); Blue's base is at the lower left, Red's at the upper
right, and the river runs between them along x + z = 0. The map is mirror-symmetric across the river: a spot of
Blue at (x, z) has Red's counterpart at (-z, -x), which is how the side mirror of the match maps locations.

Run from the repository root: python3 content/art/map/generate.py
"""
import math
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
CELL = 16
HALF = 512

LANE_W = 60
# The side of a location's highlight tile: the ground of its highlights while the map is hidden, a square of the
# map's own picture around the location. A highlight's view lies inside it; at this size that view is about 400
# units wide in a phone-shaped window, room for a fight and the names of its champions.
TILE = 800
FIGHT_RING = 120  # the radius of the ring that circles the fight's place on a tile
RIVER_W = 70
JUNGLE_W = 38

# Lanes as polylines (Blue end first).
TOP = [(-440, -330), (-440, 440), (330, 440)]
BOT = [(-330, -440), (440, -440), (440, 330)]
MID = [(-380, -380), (380, 380)]
RIVER = [(-470, 470), (470, -470)]


def mirror(p):
    """Blue's spot to Red's: the reflection across the river."""
    return (-p[1], -p[0])


def swap_lanes(p):
    """Blue's top-side spot to its bottom-side one: the reflection across the mid lane."""
    return (p[1], p[0])


B01 = (-285, -55)
B02 = swap_lanes(B01)
R01, R02 = mirror(B01), mirror(B02)
CAMPS = {"B01": B01, "B02": B02, "R01": R01, "R02": R02}
O1, O2 = (-200, 200), (200, -200)  # hydra in the top river, dragon in the bottom river
N1, N2, N3 = (-335, 335), (0, 0), (335, -335)
BLUE_BASE, RED_BASE = (-415, -415), (415, 415)

# Jungle corridors: each camp to its lane, to mid and up to the river.
BLUE_PATHS = [
    [(-440, -70), B01, (-165, -165)],
    [B01, (-300, 150), (-265, 265)],
    [swap_lanes((-440, -70)), B02, (-165, -165)],
    [B02, swap_lanes((-300, 150)), swap_lanes((-265, 265))],
]
JUNGLE = BLUE_PATHS + [[mirror(p) for p in path] for path in BLUE_PATHS]


def seg_dist(p, a, b):
    ax, az = a
    bx, bz = b
    px, pz = p
    dx, dz = bx - ax, bz - az
    L = dx * dx + dz * dz
    t = 0 if L == 0 else max(0, min(1, ((px - ax) * dx + (pz - az) * dz) / L))
    cx, cz = ax + t * dx, az + t * dz
    return math.hypot(px - cx, pz - cz)


def line_dist(p, line):
    return min(seg_dist(p, line[i], line[i + 1]) for i in range(len(line) - 1))


def walkable(p):
    if abs(p[0]) > 490 or abs(p[1]) > 490:
        return False
    if any(line_dist(p, lane) <= LANE_W / 2 for lane in (TOP, BOT, MID)):
        return True
    if line_dist(p, RIVER) <= RIVER_W / 2:
        return True
    if any(math.dist(p, c) <= 120 for c in (BLUE_BASE, RED_BASE)):
        return True
    if any(math.dist(p, c) <= 58 for c in (O1, O2)):
        return True
    if any(math.dist(p, c) <= 44 for c in CAMPS.values()):
        return True
    return any(line_dist(p, path) <= JUNGLE_W / 2 for path in JUNGLE)


def in_mid(p):
    return line_dist(p, MID) <= LANE_W / 2 + 1


def cells():
    n = 2 * HALF // CELL
    out = []
    for i in range(n):
        for j in range(n):
            x0, z0 = -HALF + i * CELL, -HALF + j * CELL
            centre = (x0 + CELL / 2, z0 + CELL / 2)
            if walkable(centre):
                out.append((x0, z0, in_mid(centre)))
    return out


def on_mesh(p):
    """Whether a point lies in one of the walkable mesh's cells (a cell is walkable when its centre is)."""
    x0 = math.floor((p[0] + HALF) / CELL) * CELL - HALF
    z0 = math.floor((p[1] + HALF) / CELL) * CELL - HALF
    return walkable((x0 + CELL / 2, z0 + CELL / 2))


def snap(p):
    """The nearest point well inside the walkable mesh to a point (the point itself when it is on the mesh)."""
    if walkable(p) and on_mesh(p):
        return p
    best, bd = None, 1e9
    for dx in range(-80, 81, 4):
        for dz in range(-80, 81, 4):
            q = (p[0] + dx, p[1] + dz)
            d = math.hypot(dx, dz)
            if d < bd and walkable(q) and on_mesh(q) and walkable((q[0] + 6, q[1])) and walkable((q[0] - 6, q[1])) \
                    and walkable((q[0], q[1] + 6)) and walkable((q[0], q[1] - 6)):
                best, bd = q, d
    return best


# ---- locations ----------------------------------------------------------------------------------------------------
# Tower spots are "<side><tier><lane>": tier 1 the outer tower (first to fall), 3 the base tower; lane 1 top,
# 2 mid, 3 bottom, as the calculator numbers them. B01/B02 (R01/R02) are Blue's (Red's) jungle camps on the
# top and bottom side, N1 to N3 the river from top to bottom, O1 the hydra's pit and O2 the dragon's.
BLUE_TOWERS = {
    (1, 1): (-440, 190), (2, 1): (-440, -20), (3, 1): (-440, -250),
    (1, 2): (-105, -105), (2, 2): (-190, -190), (3, 2): (-285, -285),
    (1, 3): swap_lanes((-440, 190)), (2, 3): swap_lanes((-440, -20)), (3, 3): swap_lanes((-440, -250)),
}


def lane_dir_to_blue(p):
    """The unit direction along the ground at p that leads towards Blue's side."""
    d = (-1 / math.sqrt(2), -1 / math.sqrt(2))
    if line_dist(p, TOP) <= LANE_W:
        d = (0, -1) if p[0] < -400 else (-1, 0)
    elif line_dist(p, BOT) <= LANE_W:
        d = (-1, 0) if p[1] < -400 else (0, -1)
    return d


# How far along the ground each side's spots lie from their location, towards the side's own half. A champion is
# drawn about 100 units across on the whole map, so the two sides wait (and farm) a champion's width or more apart,
# and their minion waves start beyond them.
PRE_FIGHT_OFFSET = 65
FARMING_OFFSET = (50, 8)
MINION_START_OFFSET = 110
PIT_SIDE_OFFSET = 120  # a pit's lane spots, along the river from its centre


def spots(p):
    u = lane_dir_to_blue(p)
    perp = (-u[1], u[0])

    def at(k, s=0):
        return snap((p[0] + u[0] * k + perp[0] * s, p[1] + u[1] * k + perp[1] * s))

    along, across = FARMING_OFFSET
    return {
        "worldPosition": snap(p),
        "highlightTileCentrePosition": snap(p),
        "blueFarmingPosition": at(along, across),
        "redFarmingPosition": at(-along, -across),
        "bluePreFightPosition": at(PRE_FIGHT_OFFSET),
        "redPreFightPosition": at(-PRE_FIGHT_OFFSET),
        "blueMinionStartPosition": at(MINION_START_OFFSET),
        "redMinionStartPosition": at(-MINION_START_OFFSET),
    }


def locations():
    locs = {"B00": BLUE_BASE, "R00": RED_BASE}
    for (tier, lane), p in BLUE_TOWERS.items():
        locs[f"B{tier}{lane}"] = p
        locs[f"R{tier}{lane}"] = mirror(p)
    locs.update(CAMPS)
    locs.update({"N1": N1, "O1": O1, "N2": N2, "O2": O2, "N3": N3})
    return locs


def entities():
    out = {}
    for (tier, lane), p in BLUE_TOWERS.items():
        out[f"TowerB{tier}{lane}"] = p
        out[f"TowerR{tier}{lane}"] = mirror(p)
    out["BlueCore"], out["RedCore"] = (-430, -430), (430, 430)
    out["Hydra"], out["Dragon"] = O1, O2
    return out


# ---- writing ------------------------------------------------------------------------------------------------------

def v3(p):
    return f"[{p[0]:g}, 0, {p[1]:g}]"


def write_assets():
    locs = locations()
    lines = [
        "# The three-lane map: its walkable mesh, the fixed positions of towers, cores and monsters, and the spots",
        "# of every location. Written by content/art/map/generate.py from the same description as the map's art;",
        "# edit that and run it again. Map units: x right, z up, -512 to 512; Blue's base lower left.",
        "#",
        "# Location codes: B00/R00 the bases; B<tier><lane>/R<tier><lane> the tower spots, tier 1 the outer tower",
        "# (the first a push meets), 3 the base tower, lane 1 top, 2 mid, 3 bottom (TowerB23 stands at B23);",
        "# B01/B02 and R01/R02 each side's jungle camp on the top and the bottom side; N1 to N3 the river from top",
        "# to bottom; O1 the hydra's pit (top river) and O2 the dragon's (bottom river).",
        "MatchNavMesh:",
        "  NavMesh:",
        "    areas: [Ground, R12]",
        "    snap: 24",
        "    polygons:",
    ]
    for x0, z0, mid in cells():
        area = "R12" if mid else "Ground"
        x1, z1 = x0 + CELL, z0 + CELL
        lines.append(f"      - {{area: {area}, points: [[{x0}, {z0}], [{x1}, {z0}], [{x1}, {z1}], [{x0}, {z1}]]}}")
    lines += ["MatchEntityPositions:", "  MatchEntityConfig:", "    _dict:"]
    for name, p in entities().items():
        lines.append(f"      {name}: {{fixedPosition: {v3(p)}}}")
    lines += ["MatchMapLocations:", "  MapLocationConfig:", "    _matchEntityConfig: $MatchEntityPositions",
              "    _navMesh: $MatchNavMesh",
              "    # The side of every location's highlight tile (x and z): a highlight's camera frames its view inside",
              "    # the tile. The tiles of the map (MapHighlightTile) are drawn at this size.",
              f"    _highlightTileSize: [{TILE}, 0, {TILE}]",
              f"    _blueDeadPosition: {v3(snap((-455, -455)))}", f"    _redDeadPosition: {v3(snap((455, 455)))}",
              f"    _blueRecallPosition: {v3(snap((-395, -395)))}", f"    _redRecallPosition: {v3(snap((395, 395)))}"]
    for pit, centre in (("O1", O1), ("O2", O2)):
        toward_outer = (-1, 1) if pit == "O1" else (1, -1)
        k = PIT_SIDE_OFFSET / math.sqrt(2)
        outer = snap((centre[0] + toward_outer[0] * k, centre[1] + toward_outer[1] * k))
        mid = snap((centre[0] - toward_outer[0] * k, centre[1] - toward_outer[1] * k))
        lines += [f"    _{pit}ExtraPositions:", f"      _centrePreFightPosition: {v3(snap(centre))}",
                  f"      _outerLanePreFightPosition: {v3(outer)}", f"      _midLanePreFightPosition: {v3(mid)}"]
    lines.append("    _dict:")
    for name, p in locs.items():
        s = spots(p)
        lines.append(f"      {name}:")
        for k, q in s.items():
            lines.append(f"        {k}: {v3(q)}")
    with open(os.path.join(ROOT, "content/assets/match_map.yaml"), "w") as f:
        f.write("\n".join(lines) + "\n")


def px(p):
    return (p[0] + HALF, HALF - p[1])


def path_d(line):
    pts = [px(p) for p in line]
    return "M" + " L".join(f"{x:g} {y:g}" for x, y in pts)


# The map's dark frame; a tile leaves it out.
FRAME = '  <rect width="1024" height="1024" rx="48" fill="#0b1020"/>'


def write_svg():
    s = ['  <defs>',
         '    <radialGradient id="blueGlow" cx="0.1" cy="0.9" r="0.45">',
         '      <stop offset="0" stop-color="#38a3ff" stop-opacity="0.28"/>',
         '      <stop offset="1" stop-color="#38a3ff" stop-opacity="0"/>',
         '    </radialGradient>',
         '    <radialGradient id="redGlow" cx="0.9" cy="0.1" r="0.45">',
         '      <stop offset="0" stop-color="#ff5468" stop-opacity="0.26"/>',
         '      <stop offset="1" stop-color="#ff5468" stop-opacity="0"/>',
         '    </radialGradient>',
         '  </defs>',
         FRAME,
         '  <rect x="22" y="22" width="980" height="980" rx="40" fill="#121a34"/>',
         '  <rect x="22" y="22" width="980" height="980" rx="40" fill="url(#blueGlow)"/>',
         '  <rect x="22" y="22" width="980" height="980" rx="40" fill="url(#redGlow)"/>']
    # Walls: the jungle's foliage, clumps of dark green wherever the ground is not walkable.
    rng = random.Random(7)
    s.append('  <g>')
    for gx in range(-480, 481, 22):
        for gz in range(-480, 481, 22):
            p = (gx + rng.uniform(-8, 8), gz + rng.uniform(-8, 8))
            if max(abs(p[0]), abs(p[1])) > 455 or walkable(p) or walkable((p[0] + 14, p[1])) or walkable((p[0] - 14, p[1])) \
                    or walkable((p[0], p[1] + 14)) or walkable((p[0], p[1] - 14)):
                continue
            x, y = px(p)
            shade = rng.choice(["#10291f", "#123023", "#15382a", "#0f2620"])
            s.append(f'    <circle cx="{x:.0f}" cy="{y:.0f}" r="{rng.uniform(13, 22):.0f}" fill="{shade}"/>')
    s.append("  </g>")
    # Jungle corridors and camps.
    s.append('  <g fill="none" stroke="#1d2a52" stroke-linecap="round" stroke-linejoin="round" '
             f'stroke-width="{JUNGLE_W}">')
    for path in JUNGLE:
        s.append(f'    <path d="{path_d(path)}"/>')
    s.append("  </g>")
    for name, c in CAMPS.items():
        x, y = px(c)
        tint = "#38a3ff" if name.startswith("B") else "#ff5468"
        s.append(f'  <circle cx="{x:g}" cy="{y:g}" r="44" fill="#1d2a52"/>')
        s.append(f'  <circle cx="{x:g}" cy="{y:g}" r="18" fill="{tint}" fill-opacity="0.35"/>')
    # River and pits.
    s.append(f'  <path d="{path_d(RIVER)}" stroke="#1b4f8c" stroke-width="{RIVER_W}" stroke-linecap="round"/>')
    s.append(f'  <path d="{path_d(RIVER)}" stroke="#2a6fb0" stroke-width="6" stroke-opacity="0.5" '
             'stroke-dasharray="18 22"/>')
    for c, tint in ((O1, "#9b6dff"), (O2, "#ffb03a")):
        x, y = px(c)
        s.append(f'  <circle cx="{x:g}" cy="{y:g}" r="58" fill="#1b4f8c"/>')
        s.append(f'  <circle cx="{x:g}" cy="{y:g}" r="40" fill="none" stroke="{tint}" stroke-width="5" '
                 'stroke-opacity="0.8"/>')
    # Lanes.
    s.append(f'  <g fill="none" stroke="#34416e" stroke-width="{LANE_W}" stroke-linecap="round" '
             'stroke-linejoin="round">')
    for lane in (TOP, BOT, MID):
        s.append(f'    <path d="{path_d(lane)}"/>')
    s.append("  </g>")
    s.append('  <g fill="none" stroke="#3a4a80" stroke-width="3" stroke-opacity="0.6" stroke-linecap="round">')
    for lane in (TOP, BOT, MID):
        s.append(f'    <path d="{path_d(lane)}"/>')
    s.append("  </g>")
    # Bases, whole inside the picture (their plates stop short of its edges).
    for c, tint in ((BLUE_BASE, "#38a3ff"), (RED_BASE, "#ff5468")):
        x, y = px(c)
        s.append(f'  <circle cx="{x:g}" cy="{y:g}" r="88" fill="#1b2548"/>')
        s.append(f'  <circle cx="{x:g}" cy="{y:g}" r="88" fill="{tint}" fill-opacity="0.22"/>')
        s.append(f'  <circle cx="{x:g}" cy="{y:g}" r="48" fill="{tint}" fill-opacity="0.55"/>')
    # Tower pads.
    for name, p in entities().items():
        if not name.startswith("Tower"):
            continue
        tint = "#38a3ff" if name.startswith("TowerB") else "#ff5468"
        x, y = px(p)
        s.append(f'  <rect x="{x - 13:g}" y="{y - 13:g}" width="26" height="26" rx="6" fill="#0b1020" '
                 f'stroke="{tint}" stroke-width="4"/>')
    body = "\n".join(s) + "\n"
    with open(os.path.join(HERE, "match_map.svg"), "w") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="1024" height="1024" viewBox="0 0 1024 1024">\n')
        f.write(body + "</svg>\n")
    # Each tile is the same picture seen through a square around its location, with the fight's place circled.
    # Beyond the map's edge the jungle goes on, so that a highlight near the edge shows forest, not a frame.
    os.makedirs(os.path.join(HERE, "tiles"), exist_ok=True)
    for name, p in locations().items():
        x, y = px(snap(p))
        x0, y0 = x - TILE / 2, y - TILE / 2
        with open(os.path.join(HERE, "tiles", f"{name}.svg"), "w") as f:
            f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{TILE}" height="{TILE}" '
                    f'viewBox="{x0:g} {y0:g} {TILE} {TILE}">\n')
            f.write(f'  <rect x="{x0:g}" y="{y0:g}" width="{TILE}" height="{TILE}" fill="#0e221c"/>\n')
            wild = random.Random(name)
            for gx in range(int(x0) - 22, int(x0 + TILE) + 23, 22):
                for gy in range(int(y0) - 22, int(y0 + TILE) + 23, 22):
                    if 0 <= gx <= 1024 and 0 <= gy <= 1024:
                        continue
                    cx, cy = gx + wild.uniform(-8, 8), gy + wild.uniform(-8, 8)
                    shade = wild.choice(["#10291f", "#123023", "#15382a", "#0f2620"])
                    f.write(f'  <circle cx="{cx:.0f}" cy="{cy:.0f}" r="{wild.uniform(13, 22):.0f}" fill="{shade}"/>\n')
            f.write(body.replace(FRAME + "\n", "", 1))
            f.write(f'  <circle cx="{x:g}" cy="{y:g}" r="{FIGHT_RING}" fill="#ffc53d" fill-opacity="0.07" '
                    'stroke="#ffc53d" stroke-width="4" stroke-opacity="0.75"/>\n')
            f.write("</svg>\n")


def write_catalogue():
    lines = ["# The match map: the three-lane ground and a highlight tile per location (the ground around it).",
             '"Match/Map/Ground": {file: map/match_map.svg}']
    for name in locations():
        lines.append(f'"Match/Map/HighlightTile_{name}": {{file: map/tiles/{name}.svg}}')
    with open(os.path.join(ROOT, "content/art/match_map.yaml"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    write_assets()
    write_svg()
    write_catalogue()
