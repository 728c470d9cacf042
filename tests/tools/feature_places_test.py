#!/usr/bin/env python3
"""scripts/feature_places.py on a small tree: a feature's screen root, its way in and the names a feature that uses
it says pass; every other file that names it is listed."""
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "feature_places.py")

TREE = {
    "src/features/foo/foo_system.h": "class FooSystem : public Asset {};\n",
    "src/features/bar/USES": "# The other features whose files this one includes, one a line.\nfoo\n",
    "src/features/bar/bar.cpp": "// Waits for FooSystem.\n",
    "src/app/boot.h": "Handle<FooSystem> _foo;\n",
    "content/assets/foo/foo.yaml": """\
        FooNav: {NavigationScreen: {template: FooRoot, parent: $HomeNav}}
        FooCount: {IntGlobalVariable: {}}
        """,
    "content/templates/foo/foo.yaml": """\
        FooScreen: {column: {}}
        FooCard: {column: {}}
        """,
    "content/templates/main.yaml": """\
        FooRoot:
          ScreenRoot: {_onOpen: [{call: $FooSystem.Refresh}]}
          children:
            - {use: FooScreen}
        OtherRoot:
          children:
            - {use: FooCard}
        """,
    "content/scenes/Main.yaml": """\
        - name: Bar
          children:
            - name: Foo
              screen: $FooNav
              onClick:
                - {call: $FooSystem.Open}
            - {name: Other, onClick: [{call: $FooSystem.Open}]}
        """,
    "content/templates/home.yaml": """\
        HomeBody:
          children:
            - {name: Card, use: FooCard}
            - {name: Count, TextFromInt: {_source: $FooCount}}
        """,
}


class FeaturePlaces(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        for path, text in TREE.items():
            full = os.path.join(self.dir.name, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(textwrap.dedent(text))

    def tearDown(self):
        self.dir.cleanup()

    def run_script(self, *args):
        return subprocess.run([sys.executable, SCRIPT, *args, self.dir.name], capture_output=True, text=True,
                              check=True).stdout

    def test_lists_what_names_a_feature_beyond_its_root_its_way_in_and_its_users(self):
        out = self.run_script()
        self.assertIn("foo: 4 file(s) outside its places", out)
        listed = {line.strip().split(":")[0]: line.split(": ", 1)[1] for line in out.splitlines()
                  if line.startswith("  content/") or line.startswith("  src/")}
        self.assertEqual(listed, {
            "content/templates/home.yaml": "FooCount",  # not the card's mount
            "content/templates/main.yaml": "FooCard",  # a root the feature's screen does not name
            "content/scenes/Main.yaml": "FooSystem",  # the object beside the way in
            "src/app/boot.h": "FooSystem",
        })

    def test_counts_add_up_over_the_features(self):
        self.assertEqual(self.run_script("--counts").splitlines()[-1], "all: 4")


if __name__ == "__main__":
    unittest.main()
