#!/usr/bin/env python3
"""Writes content/assets/match_timeline.yaml: the four timelines of the match replay with every track the
conversion of the match output writes, and the global variables their value tracks drive.

Value tracks drive the variable of the same name ("BlueTopKills" drives $BlueTopKills), except where the scene's
names differ (see RENAMED). The section switches and transition values belong to the match scene's own asset
file (SCENE_VARIABLES); position, alpha and rectangle tracks move scene objects, which the match scene binds.

Run from the repository root: scripts/gen_match_timeline.py
"""
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent

PLAYERS = [s + r for s in ("Blue", "Red") for r in ("Top", "Jng", "Mid", "Bot", "Sup")]
TOWERS = ["Tower%s%d%d" % (s, l, n) for s in "BR" for l in (1, 2, 3) for n in (1, 2, 3)]
CORES = ["BlueCore", "RedCore"]
MONSTERS = ["Dragon", "Hydra"]
WAVES = ["BlueMinionwave", "RedMinionwave"]
SIDES = ["Blue", "Red"]
# The floating texts of one phase count down from 20, one number per play; the first ten also start the match.
FLOAT_TEXT_FIRST, FLOAT_TEXT_LAST = -9, 20
# Attacks of one actor in one round beyond the first use tracks ending in 1, 2, ...
EXTRA_ATTACKS = 2

RENAMED = {"ShowPickAndBans": "ShowPicksAndBans", "ShowPickAndBansHeader": "ShowPicksAndBansHeader",
           "MatchTransition": "PhaseTransitionState"}
SCENE_VARIABLES = {"ShowPicksAndBans", "ShowMatchIntroSummary", "ShowPicksAndBansHeader", "ShowPlaySelect",
                   "ShowMatchEndSummary", "ShowMatch", "ShowMap", "ShowMatchHeader", "ShowMatchTimeline",
                   "PhaseTransitionState", "PlaySelectTransitionText", "PlayTransmissionTransitionText"}
VARIABLE_CLASS = {"bool": "BoolGlobalVariable", "int": "IntGlobalVariable", "float": "FloatGlobalVariable"}


class Timeline:
    def __init__(self, name):
        self.name = name
        self.tracks = []  # (name, kind, count, first, default)

    def add(self, name, kind, count=0, first=0, default=None):
        self.tracks.append((name, kind, count, first, default))


def variable_name(track):
    return RENAMED.get(track, track)


def main_timeline():
    t = Timeline("MatchTimeline")
    for name in ("ShowMatch", "ShowMap", "ShowMatchHeader", "ShowMatchTimeline", "ShowMatchEndSummary",
                 "ShowPickAndBansHeader"):
        t.add(name, "bool")
    for name in ("MatchTransition", "PlaySelectTransitionText", "PlayTransmissionTransitionText"):
        t.add(name, "float")
    # Seconds from the phase's last play to the next choice's intro, counting down while the map stands still.
    t.add("NextChoiceIn", "float")
    for name in ("CurrentDisplayedPhaseNumber", "CurrentPlayNumber", "CurrentHeartbeatNumber"):
        t.add(name, "int")
    for side in SIDES:
        t.add(side + "TeamGold", "int")
        t.add(side + "TeamDragons", "int")
        t.add(side + "TeamHydra", "bool")
        t.add(side + "TeamTowerKills", "int")
    fighters = PLAYERS + TOWERS + CORES + MONSTERS + WAVES
    for e in fighters:
        t.add(e + "Alpha", "float")
        t.add(e + "Health", "float")
        t.add(e + "DeathAnimPercent", "float")
        for i in [""] + [str(n) for n in range(1, EXTRA_ATTACKS + 1)]:
            # -1 while no attack is under way: an entity that has not fought yet shows no attack effect.
            t.add(e + "CombatFXAnimPercent" + i, "float", default=-1)
            t.add(e + "CombatFXMissedAnimPercent" + i, "float")
            t.add(e + "CombatFXProjectile" + i, "worldPosition")
            t.add(e + "CombatFXTarget" + i, "worldPosition")
    for e in PLAYERS:
        for stat in ("Kills", "Deaths", "Assists", "Gold", "XP", "Power"):
            t.add(e + stat, "int")
        for value in ("WhitePower", "ColorPower", "BorderFlashPower", "TeleportFXAnimPercent", "AllyFXAnimPercent"):
            t.add(e + value, "float")
        t.add(e + "Position", "worldPosition")
        t.add(e + "AllyFXTarget", "worldPosition")
        t.add("MatchTimeline" + e, "worldPosition")
    for e in WAVES:
        t.add(e + "Position", "worldPosition")
    for e in MONSTERS:
        t.add(e + "DeathAnimUIPercent", "float")
        t.add(e + "DeathAnimUIAlpha", "float")
        t.add(e + "DeathSide", "int")
    t.add("FloatTextAlpha{}", "float", FLOAT_TEXT_LAST - FLOAT_TEXT_FIRST + 1, FLOAT_TEXT_FIRST)
    for name in ("PlayLocationOnMapAlpha", "BlueFightUISliderProgress", "RedFightUISliderProgress", "FightUI",
                 "PlayerCheckFailAlpha", "MapCameraOrthoSize", "MapWorldAlpha", "HighlightWorldAlpha",
                 "HighlightMaskAlpha", "HighlightInterstitial", "MatchEndScreen", "MatchEndScreenBanner",
                 "MatchEndScreenBannerBackground", "MatchEndScreenBannerBackgroundDissolve",
                 "PlayListWhiteOverlayAlpha", "PlayListBlackOverlayAlpha", "PlayCanceledAnimation"):
        t.add(name, "float")
    t.add("HighlightLocation", "int")
    t.add("MapCameraPosition", "worldPosition")
    t.add("MatchEndScreenBannerBackgroundRect", "rect")
    t.add("MatchEndScreenAudio", "audio")
    t.add("TutorialSignals", "signal")
    t.add("RefreshDataSignal", "signal")
    return t


def picks_and_bans_timeline():
    t = Timeline("PicksAndBansTimeline")
    t.add("TimeUntilMatchStart", "float")
    t.add("ShowPickAndBans", "bool")
    for name in ("BansTitleAlpha", "PicksTitleAlpha", "PickPreferenceSelection"):
        t.add(name, "float")
    t.add("SummaryTransitionLeft", "rect")
    t.add("SummaryTransitionRight", "rect")
    for slot in PLAYERS:
        t.add(slot + "BansTransitionPosition", "rect")
        for name in ("BanOverlay", "BanChampion", "BanListChampion", "BanSelectionFrame", "PlayerPower",
                     "PickPreferences", "PickChampion", "PickProficiencyFrame", "PickPlayer"):
            t.add(slot + name, "float")
        t.add(slot + "PickRarityGradient", "bool")
        t.add(slot + "PickPlayerSiblingIndex", "int")
    return t


def intro_summary_timeline():
    t = Timeline("IntroSummaryTimeline")
    t.add("ShowMatchIntroSummary", "bool")
    for name in ("SummaryTitleAlpha", "BonusTeamplayLabelAlpha", "BonusConditionLabelAlpha", "BonusFillAlpha",
                 "BonusTeamplayFill", "BonusConditionFill", "BonusAmountTextAlpha", "CompositionVersusTextAlpha",
                 "OddsTeamPowerAlpha", "OddsOddsAlpha", "OddsProgress"):
        t.add(name, "float")
    for name in ("BonusSplitterLeftPosition", "BonusSplitterRightPosition", "CompositionLabelBluePosition",
                 "CompositionLabelRedPosition", "CompositionChampsBluePosition", "CompositionChampsRedPosition",
                 "CompositionVersusTextScale"):
        t.add(name, "rect")
    return t


def play_selection_timeline():
    t = Timeline("PlaySelectionTimeline")
    for name in ("ShowPlaySelect", "TimelineLayoutEnabled", "PowerPlayEnabled"):
        t.add(name, "bool")
    for name in ("FadeMapChampions", "FadeTimelineChampions", "FadeContextGraph", "PowerPlaysView", "FadeTimer",
                 "FadeAspectCardBlue", "FadeAspectCardRed", "FadeTacticCardBlue", "FadeTacticCardRed",
                 "FadeTimelineDottedLine", "FadeTimelineAspects", "FadeInitiativeText", "FadeInitiative",
                 "PlaySelectionDuration", "PlaySelectionTimeLeft", "TimerCounter"):
        t.add(name, "float")
    for name in ("PositionInitiative", "PowerPlayLeftArrow", "PowerPlayRightArrow"):
        t.add(name, "rect")
    for e in PLAYERS:
        t.add("Timeline" + e, "rect")
    return t


def track_names(name, count, first):
    if count <= 0:
        return [name]
    return [name.replace("{}", str(i)) for i in range(first, first + count)]


def main():
    timelines = [main_timeline(), picks_and_bans_timeline(), intro_summary_timeline(), play_selection_timeline()]
    out = ["# Generated by scripts/gen_match_timeline.py; edit the script, not this file.",
           "# The four timelines of the match replay and the variables their value tracks drive.", ""]
    variables = {}
    for tl in timelines:
        out.append(f"{tl.name}:")
        out.append("  TimelineAsset:")
        out.append("    tracks:")
        for name, kind, count, first, default in tl.tracks:
            extra = f", count: {count}, first: {first}" if count else ""
            extra += f", defaults: {{value: {default:g}}}" if default is not None else ""
            out.append(f"      - {{name: \"{name}\", kind: {kind}{extra}}}")
            if kind in VARIABLE_CLASS:
                for n in track_names(name, count, first):
                    v = variable_name(n)
                    if v in SCENE_VARIABLES:
                        continue
                    assert variables.get(v, kind) == kind, v
                    variables[v] = kind
        out.append("")
    out.append("# Driven by the value tracks of the same name; the sections and transitions are the scene's.")
    for v, kind in variables.items():
        out.append(f"{v}: {{{VARIABLE_CLASS[kind]}: {{}}}}")
    (ROOT / "content" / "assets" / "match_timeline.yaml").write_text("\n".join(out) + "\n")

    print(f"{sum(len(t.tracks) for t in timelines)} track declarations, {len(variables)} variables")


if __name__ == "__main__":
    main()
