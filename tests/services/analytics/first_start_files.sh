#!/usr/bin/env bash
# The analytics files of a fresh start: nothing before the player's consent; after it each attribution event once,
# and no advertising id, auth id, session id or gift code in the clear: first_start_files.sh TOLVA.
set -euo pipefail
tolva=$1
here=$(cd "$(dirname "$0")" && pwd)
data=$(mktemp -d "${TMPDIR:-/tmp}/tolva-first-start.XXXXXX")
trap 'rm -rf "$data"' EXIT
mkdir -p "$data/server"
printf '%s\n' '{"codes":[{"code":"GIFT-27","rewards":[{"effectType":"CURRENCY","subType":"HC","value":40}]}]}' \
  > "$data/server/redeem_codes.json"
cd "$data"
"$tolva" --headless --data-dir "$data" --size 540x1080 --tutorial-done --script "$here/first_start_before_consent.script"
python3 - "$data" before <<'PY'
import json, pathlib, sys
data = pathlib.Path(sys.argv[1])
events = data / "analytics" / "events.jsonl"
text = events.read_text() if events.exists() else ""
assert "attribution" not in text, "an attribution event before consent"
settings = json.loads((data / "settings.json").read_text()) if (data / "settings.json").exists() else {}
assert not any(k.startswith("Tolva/Attribution/") for k in settings), "the attribution service ran before consent"
PY
"$tolva" --headless --data-dir "$data" --size 540x1080 --tutorial-done --script "$here/first_start.script"
python3 - "$data" <<'PY'
import json, pathlib, re, sys
data = pathlib.Path(sys.argv[1])
lines = [json.loads(l) for l in (data / "analytics" / "events.jsonl").read_text().splitlines() if l.strip()]
names = [l["event"] for l in lines]
for name in ("first_start_install_attribution", "marketing_user_attribution"):
    assert names.count(name) == 1, f"{name} {names.count(name)} times"
assert "code_redeem_attempt" in names, "the redeem was not reported"
settings = json.loads((data / "settings.json").read_text())
auth = settings["prod_authId"]
text = "".join(p.read_text(errors="replace") for p in (data / "analytics").rglob("*") if p.is_file())
assert auth and auth not in text, "the auth id in the clear"
assert "GIFT-27" not in text, "the gift code in the clear"
assert not re.search(r"[0-9a-f]{64}", text), "a session id in the clear"
for l in lines:
    ad = l["params"].get("advertising_id")
    assert not ad, f"an advertising id in {l['event']}"
print("attribution events once, after consent; nothing secret in the clear")
PY
