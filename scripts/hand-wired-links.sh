#!/usr/bin/env bash
# Lists the links in content/assets that content writes out although the link's class has exactly one asset,
# so that auto-linking would find them: one "file:line: Asset.field: $Target" a link, then the count.
# Usage: scripts/hand-wired-links.sh [build folder, default build]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
# The listing test fails while any link is left; its list is what counts here.
{ "$build/tolva_tests" --gtest_also_run_disabled_tests --gtest_filter='AssetLinks.DISABLED_*' 2>/dev/null || true; } |
  sed -n 's/^LINK //p; s/^LINKS /= /p' | python3 -c '
import re, sys, glob, os
root = sys.argv[1]
# Where each asset and each of its fields stands: an asset starts at a line "Name:" without indentation.
where = {}
for path in sorted(glob.glob(os.path.join(root, "content/assets/*.yaml"))):
    asset = None
    for n, line in enumerate(open(path), 1):
        m = re.match(r"([A-Za-z_]\w*):", line)
        if m:
            asset = m.group(1)
            where[(asset, None)] = (path, n)
        if asset:
            for f in re.findall(r"(?:^|[\s{,])([\w.]+): *\$", line):
                where.setdefault((asset, f), (path, n))
count = 0
complete = False
for entry in sys.stdin:
    if entry.startswith("= "):
        complete = True
        continue
    asset, field, target = entry.split()
    path, n = where.get((asset, field), where.get((asset, None), ("?", 0)))
    print(f"{os.path.relpath(path, root)}:{n}: {asset}.{field}: {target}")
    count += 1
if not complete:
    sys.exit("the listing did not finish: run the AssetLinks test to see why")
print(f"{count} hand-wired links that auto-linking finds")
' "$root"
