#!/usr/bin/env python3
"""Writes content/loca/report_phases.csv: the texts of the report's phase summaries and phase details.

The fixed texts stand below as they are; the families that follow a pattern (the map places a play happens at,
the fight lines that count something, the hand-written consequences of the plays that have one) are written out
from small tables. Run it by hand after changing a table and commit the result:

    scripts/gen_report_phases_terms.py
"""
import csv
import io
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "content" / "loca" / "report_phases.csv"

FIXED = [
    # The phase summaries.
    ("Match/Report/Phases/OpenDetails", "All plays"),
    ("Match/Report/Phases/Plays", "Successful plays, in order"),
    ("Match/Report/Phases/Stats/Kills", "Kills"),
    ("Match/Report/Phases/Stats/Towers", "Towers"),
    ("Match/Report/Phases/Stats/Monsters", "Monsters"),
    ("Match/Report/Phases/Intro/Own", "Our opening play"),
    ("Match/Report/Phases/Intro/Opponent", "Their opening play"),
    # The phase details: the modal.
    ("Match/Report/Phases/Details/Title", "{PHASE}"),
    ("Match/Report/Phases/Details/Close", "Close"),
    ("Match/Report/Phases/Details/Tactics/Title", "Tactics at the start of the phase"),
    ("Match/Report/Phases/Details/Tactics/Level", "Level"),
    ("Match/Report/Phases/Details/Tactics/Bonus", "Bonus"),
    ("Match/Report/Phases/Details/Tactics/AllStats", "All stats"),
    ("Match/Report/Phases/Details/PlaysCaption", "Every play of the phase, in the order it was played"),
    # An entry's header, breakdowns and dice roll.
    ("Match/Report/Phases/Details/PlayTitle", "{PLAY} at {LOCATION}"),
    ("Match/Report/Phases/Details/Initiative", "Initiative"),
    ("Match/Report/Phases/Details/Initiative/Title", "Who moves first"),
    ("Match/Report/Phases/Details/Initiative/Total", "Total"),
    ("Match/Report/Phases/Details/Initiative/Base", "Play"),
    ("Match/Report/Phases/Details/Initiative/Team", "Team"),
    ("Match/Report/Phases/Details/Initiative/Player", "Player"),
    ("Match/Report/Phases/Details/AspectBoost/Title", "How strong the play was"),
    ("Match/Report/Phases/Details/AspectBoost/Total", "Total"),
    ("Match/Report/Phases/Details/AspectBoost/Tactic", "Tactic"),
    ("Match/Report/Phases/Details/AspectBoost/Priority", "Lane"),
    ("Match/Report/Phases/Details/AspectBoost/Buff", "Buff"),
    ("Match/Report/Phases/Details/Participant/Aspect", "Aspect"),
    ("Match/Report/Phases/Details/Participant/Power", "Power"),
    ("Match/Report/Phases/Details/Check/Failed", "Check failed"),
    ("Match/Report/Phases/Details/DiceRollSum", "Strength"),
    ("Match/Report/Phases/Details/Subtitle/SkillCheck", "The dice roll"),
    ("Match/Report/Phases/Details/Subtitle/ConditionCheck", "Decided by condition: too tired to roll"),
    ("Match/Report/Phases/Details/Subtitle/TeamplayCheck", "Decided by teamplay: out of sync, no roll"),
    ("Match/Report/Phases/Details/Subtitle/Fight", "The fight"),
    # The fight's lines that count nothing.
    ("Match/Report/Phases/Details/Combat/Kills", "Took down {ENTITY}"),
    ("Match/Report/Phases/Details/Combat/Retreated", "Pulled back in time"),
    ("Match/Report/Phases/Details/Combat/GotKilled", "Killed by {ENTITY} in round {DEATH_ROUND}"),
    ("Match/Report/Phases/Details/Combat/HydraBuffActive", "Hydra buff of {TEAM_TAG} active"),
    ("Match/Report/Phases/Details/Combat/GotDragonBuff", "Dragon buff goes to {TEAM_TAG}"),
    ("Match/Report/Phases/Details/Combat/GotHydraBuff", "Hydra buff goes to {TEAM_TAG}"),
]

# The fight's lines that count: term, the count's parameter, the text before the count and the word after it in
# the singular and the plural (empty for a round number).
COUNTED = [
    ("JoinRound", "JOIN_ROUND", "Joined in round", None),
    ("DamageDealt", "DAMAGE_DEALT", "Dealt", ("damage", "damage")),
    ("DamageTaken", "DAMAGE_TAKEN", "Took", ("damage", "damage")),
    ("Missed", "MISSED", "Missed", ("attack", "attacks")),
    ("Assists", "NUMBER", "Helped with", ("kill", "kills")),
    ("FleeRound", "FLEE_ROUND", "Fled in round", None),
]

# The places of the map: each side's base, jungles and three tiers of each lane, the river and the monsters' pits.
LANES = {"1": "top", "2": "mid", "3": "bottom"}
TIERS = {"1": "outer", "2": "inner", "3": "base"}
SIDES = {"B": "our", "R": "their"}
SPECIAL = {"N1": "the top river", "N2": "the mid river", "N3": "the bottom river"}
# O1 and O2 (the monsters' pits) stand in the map's own terms, which the map's effects read too.

# Why a play was called off, by reason; the opponent's version says it was their play.
CANCEL_REASONS = {
    "PlaymakerUnavailable": "The playmaker {ENTITY} could not take part",
    "ActiveAllyUnavailable": "The ally {ENTITY} needed for the play was away",
    "ActiveTargetUnavailable": "The play's target {ENTITY} was not there",
    "Outnumbered": "Called off: too few players against too many",
}

# Hand-written consequences of the plays that have one: a better first line than the generic consequence,
# by meta phase, play and outcome. The opponent's version starts with their tag's usual "Them:".
MANUAL = {
    ("Early", "Gank", "Good"): "The gank catches their laner out of position",
    ("Early", "Gank", "Bad"): "The gank is spotted and the laner escapes",
    ("Early", "Invade", "Good"): "The invasion steals their jungle camps",
    ("Early", "Invade", "Bad"): "The invasion runs into their whole team",
    ("Mid", "Lanepush", "Good"): "The push takes the lane's pressure",
    ("Mid", "Engage", "Good"): "The engage splits their team apart",
    ("Mid", "Engage", "Bad"): "The engage comes too early and falls apart",
    ("Late", "Force", "Good"): "The forced fight breaks their defence",
    ("Late", "Force", "Bad"): "The forced fight is turned around",
    ("Late", "Backdoor", "Good"): "The backdoor slips past their defenders",
}


def place_rows():
    rows = []
    for code, text in SPECIAL.items():
        rows.append((f"Match/MapLocation/{code}", text))
    for side, owner in SIDES.items():
        rows.append((f"Match/MapLocation/{side}00", f"{owner} base"))
        rows.append((f"Match/MapLocation/{side}01", f"{owner} top jungle"))
        rows.append((f"Match/MapLocation/{side}02", f"{owner} bottom jungle"))
        for tier, tier_name in TIERS.items():
            for lane, lane_name in LANES.items():
                rows.append((f"Match/MapLocation/{side}{tier}{lane}", f"{owner} {tier_name} {lane_name} tower"))
    return rows


def counted_rows():
    rows = []
    for term, param, before, words in COUNTED:
        if words is None:
            text = f"{before} {{{param}}}"
        elif words[0] == words[1]:
            text = f"{before} {{{param}}} {words[0]}"
        else:
            text = f"{before} {{{param}}} {{{param}|{words[0]}|{words[1]}}}"
        rows.append((f"Match/Report/Phases/Details/Combat/{term}", text))
    return rows


def manual_rows():
    rows = []
    for (phase, play, outcome), text in MANUAL.items():
        base = f"Match/PlayConsequence/Manual/{phase}/{play}/{outcome}"
        rows.append((f"{base}/Blue", text))
        rows.append((f"{base}/Red", f"Them: {text[0].lower()}{text[1:]}"))
    return rows


def cancel_rows():
    rows = []
    for reason, text in CANCEL_REASONS.items():
        base = f"Match/Report/Phases/Details/PlayCancelReason/{reason}"
        rows.append((f"{base}/Blue", text))
        rows.append((f"{base}/Red", f"Their play: {text}"))
    return rows


def main():
    rows = FIXED + counted_rows() + cancel_rows() + place_rows() + manual_rows()
    keys = [k for k, _ in rows]
    assert len(keys) == len(set(keys)), "a term is written twice"
    out = io.StringIO()
    writer = csv.writer(out, lineterminator="\n")
    writer.writerow(["key", "en"])
    writer.writerows(rows)
    OUT.write_text(out.getvalue())
    print(f"{len(rows)} terms in {OUT.relative_to(ROOT)}")


if __name__ == "__main__":
    main()
