#!/usr/bin/env python3
"""Writes content/loca/match_replay.csv: the combinatorial texts of the match replay (floating play results,
roll outcomes, consequences, cancel reasons, compositions, phase names, loading texts, entity names).

Run from the repository root: scripts/gen_match_replay_loca.py
"""
import csv
import io
import pathlib
import re

ROOT = pathlib.Path(__file__).resolve().parent.parent
PROTO = ROOT / "src" / "proto"


def text_name(value, prefix):
    """The protocol's text name: the value without its enumeration prefix, in PascalCase."""
    rest = value[len(prefix):] if value.startswith(prefix) else value
    out, upper = [], True
    for ch in rest:
        if ch == "_":
            upper = True
            continue
        out.append(ch.upper() if upper else ch.lower())
        upper = ch.isdigit()
    return "".join(out)


def enum_values(path, name):
    text = (PROTO / path).read_text()
    body = re.search(r"enum %s \{(.*?)\}" % name, text, re.S).group(1)
    prefix = re.sub(r"(?<!^)(?=[A-Z])", "_", name).upper() + "_"
    return [text_name(v, prefix) for v in re.findall(r"^\s*([A-Z0-9_]+)\s*=", body, re.M)]


def words(name):
    """"EarlyDragon" -> "early dragon"; digits stay with their word."""
    return re.sub(r"(?<=[a-z0-9])(?=[A-Z])", " ", name).lower()


PLAY_TITLES = {
    "OneThreeOne": "1-3-1 split",
    "Teamup": "team-up",
    "Earlypush": "early push",
    "Splitbait": "split bait",
    "Midsplit": "mid split",
    "Lanepush": "lane push",
    "Swapfreeze": "swap freeze",
    "Clearvision": "vision clear",
    "Deward": "ward sweep",
    "TacticMonsterDef": "monster defence",
    "TacticMonsterOff": "monster attack",
    "TacticPushDef": "push defence",
    "TacticPushOff": "push attack",
    "TacticFarmDef": "farm defence",
    "TacticFarmOff": "farm attack",
    "TacticSplitDef": "split defence",
    "TacticSplitOff": "split attack",
    "CounterJng": "counter-jungle",
    "FarmJng": "jungle farm",
    "WeakJng": "weak jungle",
    "EngageJng": "jungle engage",
    "EngageSup": "support engage",
}


def play_title(name):
    return PLAY_TITLES.get(name, words(name))


def floaty_texts(rows):
    plays = [p for p in enum_values("enums.proto", "PlayName") if p != "Unspecified"]
    # Neutral results are left out: no floating text for them.
    lines = {
        ("Good", "Blue"): "Our {play} pays off!",
        ("Bad", "Blue"): "Our {play} falls flat",
        ("Good", "Red"): "Their {play} hurts us",
        ("Bad", "Red"): "We shut down their {play}",
    }
    for phase in ("Early", "Mid", "Late"):
        for play in plays:
            title = play_title(play)
            for (outcome, side), text in lines.items():
                rows.append((f"Match/PlayFloatyText/{phase}/{play}/{outcome}/{side}",
                             text.format(play=title)))


def roll_outcomes(rows):
    texts = {
        ("Unspecified", "Good"): "The play works",
        ("Unspecified", "Neutral"): "Nobody gains",
        ("Unspecified", "Bad"): "The play fails",
        ("Condition", "Good"): "Fresher legs decide it",
        ("Condition", "Neutral"): "Both sides tire",
        ("Condition", "Bad"): "Tired players miss the moment",
        ("Teamplay", "Good"): "Perfect coordination",
        ("Teamplay", "Neutral"): "Nobody finds the timing",
        ("Teamplay", "Bad"): "A misunderstanding ruins it",
    }
    for (bypass, outcome), text in texts.items():
        for side in ("Blue", "Red"):
            who = "" if side == "Blue" else "{OPPONENT_TAG}: "
            rows.append((f"Match/FightUI/Outcome/{bypass}/{outcome}/{side}", who + text))
    rows.append(("Match/FightUI/Outcome/Condition/Bad/Player", "Too tired"))
    rows.append(("Match/FightUI/Outcome/Teamplay/Bad/Player", "Out of sync"))


CONSEQUENCES = {
    "ConditionGood": "Condition check passed",
    "ConditionBad": "{ROLE} fails the condition check",
    "TeamplayGood": "Teamplay check passed",
    "TeamplayBad": "{ROLE} fails the teamplay check",
    "GoldBonus": "+{INT_VALUE} gold",
    "EnemySurprised": "The enemy is caught by surprise",
    "SelfSurprised": "Caught by surprise",
    "EnemyDelayed": "The enemy arrives {INT_VALUE} rounds late",
    "SelfDelayed": "Help arrives {INT_VALUE} rounds late",
    "ReactionRangeBonus": "Wider reaction range",
    "LevelBonus": "+{INT_VALUE} levels for {ROLE}",
    "LevelDelay": "{ROLE} levels up later",
    "SelfBuff": "{GROUP} strengthened",
    "EnemyBuff": "Enemy {GROUP} strengthened",
    "SelfDebuff": "{GROUP} weakened",
    "EnemyDebuff": "Enemy {GROUP} weakened",
    "ZoneJng": "The jungle is zoned off",
    "BindEnemies": "{INT_VALUE} enemies held in place",
    "SpawnDefenseMinion": "Defending minions join",
    "DefenseFocus": "The defence focuses {ROLE}",
    "BaitEnemy": "The enemy takes the bait",
    "YieldIni": "Initiative handed over",
    "FullHeal": "Fully healed",
    "MinionMod": "The minion wave changes strength",
    "HitAndRun": "Hit and run",
    "HitChanceUp": "Better aim",
    "HitChanceDown": "Worse aim",
    "GoldMalus": "-{INT_VALUE} gold",
    "OffenseFocus": "The attack focuses {ROLE}",
    "RoamDelay": "Roams start later",
    "EnemyRoamDelay": "Enemy roams start later",
    "TeamIniBonus": "+{INT_VALUE} team initiative",
    "TeamIniPenalty": "-{INT_VALUE} team initiative",
}


def consequences(rows):
    names = [c for c in enum_values("matchcalc/enums.proto", "PlayConsequence") if c != "Unspecified"]
    for side in ("Blue", "Red"):
        for c in names:
            text = CONSEQUENCES.get(c, words(c).capitalize())
            rows.append((f"Match/PlayConsequence/{side}/{c}", text if side == "Blue" else "Them: " + text))


CANCEL = {
    "PlaymakerUnavailable": ("{ENTITY} is not available", "The playmaker {ENTITY} could not take part"),
    "ActiveAllyUnavailable": ("No ally: {ENTITY} is away", "The ally {ENTITY} needed for the play was away"),
    "ActiveTargetUnavailable": ("The target {ENTITY} is gone", "The play's target {ENTITY} was not there"),
    "Outnumbered": ("Outnumbered, called off", "Called off: too few players against too many"),
}


def cancel_reasons(rows):
    for reason, (short, long_text) in CANCEL.items():
        for side in ("Blue", "Red"):
            who = "" if side == "Blue" else "Their play: "
            rows.append((f"Match/PlayCancelReason/{reason}/{side}/Short", who + short))
            rows.append((f"Match/Report/Phases/Details/PlayCancelReason/{reason}/{side}", who + long_text))


def entities(rows):
    names = {"Dragon": "the dragon", "Hydra": "the hydra", "BlueCore": "our core", "RedCore": "their core",
             "BlueMinionwave": "our minions", "RedMinionwave": "their minions"}
    roles = {"Top": "top laner", "Jng": "jungler", "Mid": "mid laner", "Bot": "bot laner", "Sup": "support"}
    for e in enum_values("matchcalc/enums.proto", "EntityId"):
        if e == "Unspecified":
            continue
        m = re.match(r"(Blue|Red)(Top|Jng|Mid|Bot|Sup)$", e)
        t = re.match(r"Tower(B|R)(\d)(\d)$", e)
        if m:
            text = ("our " if m.group(1) == "Blue" else "their ") + roles[m.group(2)]
        elif t:
            # The first digit is the tier from the river, the second the lane.
            tier = {"1": "outer", "2": "inner", "3": "base"}[t.group(2)]
            lane = {"1": "top", "2": "mid", "3": "bottom"}[t.group(3)]
            text = ("our " if t.group(1) == "B" else "their ") + f"{tier} {lane} tower"
        else:
            text = names.get(e, words(e))
        rows.append((f"Match/Entity/{e}", text))


def compositions(rows):
    comps = {"Unspecified": "mixed", "Scaling": "scaling", "Defense": "defensive", "MapPlay": "map play",
             "Combat": "fighting", "Objectives": "objective"}
    phases = {"Unspecified": "", "Early": "early ", "Mid": "mid-game ", "Late": "late "}
    for phase, ptext in phases.items():
        for comp, ctext in comps.items():
            rows.append((f"Match/Composition/{phase}/{comp}", f"A {ptext}{ctext} team".replace("A early", "An early")))


def phases(rows):
    titles = {"Announced": "Announced", "Starting": "Starting", "PicksAndBans": "Picks and bans",
              "Early1": "Early game 1", "Early2": "Early game 2", "Mid1": "Mid game 1", "Mid2": "Mid game 2",
              "Late1": "Late game 1", "Late2": "Late game 2", "Ended": "Ended"}
    for name in enum_values("enums.proto", "PhaseName"):
        rows.append((f"Object/Phase/{name}", titles[name]))
    for n, name in enumerate(["Early1", "Early2", "Mid1", "Mid2", "Late1", "Late2"]):
        rows.append((f"Object/Phase/{n}/Name", titles[name]))


def loading_texts(rows):
    texts = ["Replaying the plays", "Counting the gold", "Checking the dice", "Adding up the kills",
             "Tallying the towers", "Almost there"]
    for i, t in enumerate(texts):
        rows.append((f"Match/Report/Phases/Details/LoadingText/{i}", t))


def main():
    rows = []
    for part in (floaty_texts, roll_outcomes, consequences, cancel_reasons, entities, compositions, phases,
                 loading_texts):
        part(rows)
    keys = [k for k, _ in rows]
    assert len(keys) == len(set(keys)), "duplicate terms"
    # A term another table already holds stays there.
    elsewhere = set()
    for table in (ROOT / "content" / "loca").glob("*.csv"):
        if table.name != "match_replay.csv":
            elsewhere.update(row[0] for row in csv.reader(table.read_text().splitlines()) if row)
    rows = [(k, v) for k, v in rows if k not in elsewhere]
    out = io.StringIO()
    w = csv.writer(out, lineterminator="\n")
    w.writerow(["key", "en"])
    w.writerows(rows)
    (ROOT / "content" / "loca" / "match_replay.csv").write_text(out.getvalue())
    print(f"{len(rows)} terms")


if __name__ == "__main__":
    main()
