"""scripts/check-includes over small trees: what it refuses and what it lets through."""

import importlib.machinery
import importlib.util
import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "scripts", "check-includes")
loader = importlib.machinery.SourceFileLoader("check_includes", SCRIPT)
spec = importlib.util.spec_from_loader("check_includes", loader)
check = importlib.util.module_from_spec(spec)
loader.exec_module(check)

LIBRARIES = {
    "platform": "ludora_platform",
    "service": "ludora_service",
    "components": "ludora_components",
    "reader/views": "ludora_reader_views",
    "app": "ludora_app",
}


def table(order):
    rows = "".join(f"| `src/{folder}/` | `{target}` | things |\n" for folder, target in order)
    return "| folder | target | holds |\n|---|---|---|\n" + rows


class Tree:
    """A throw-away repository: a library per folder of LIBRARIES, files as given."""

    def __init__(self, files, libraries=LIBRARIES, doc=None):
        self.dir = tempfile.TemporaryDirectory()
        root = self.dir.name
        for folder, target in libraries.items():
            self.write(f"src/{folder}/CMakeLists.txt", f"ludora_library({target} LIBS Qt6::Core)\n")
        self.write("docs/architecture.md", doc if doc is not None else table(libraries.items()))
        for path, text in files.items():
            self.write(path, text)
        self.root = root

    def write(self, path, text):
        full = os.path.join(self.dir.name, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)


def includes(*names):
    return "#pragma once\n" + "".join(f'#include "{name}"\n' for name in names)


class CheckIncludes(unittest.TestCase):
    def problems(self, files, units=False, **tree):
        t = Tree(files, **tree)
        try:
            return check.problems_in(t.root, units)
        finally:
            t.dir.cleanup()

    def test_a_tree_that_follows_the_layers_passes(self):
        files = {
            "src/service/Api.h": includes("platform/Keys.h"),
            "src/platform/Keys.h": includes(),
            "src/components/Card.h": includes("service/Api.h", "components/Palette.h"),
            "src/components/Palette.h": includes("service/Api.h"),
            "src/components/Card.cpp": includes("components/Card.h", "<QWidget>"),
            # a folder of its own library's subfolder, and one of app's
            "src/reader/views/menus/More.h": includes("reader/views/Stage.h", "components/Card.h"),
            "src/reader/views/Stage.h": includes(),
            "src/app/window/Main.h": includes("app/State.h", "reader/views/menus/More.h"),
            "src/app/State.h": includes(),
        }
        self.assertEqual(self.problems(files), [])

    def test_arrows_up_the_layers_are_named(self):
        cases = [
            # (file, what it includes, what the line names)
            ("src/service/Api.h", "components/Card.h", "ludora_service includes components/Card.h of ludora_components"),
            ("src/components/Card.cpp", "app/window/Main.h", "ludora_components includes app/window/Main.h of ludora_app"),
            ("src/reader/views/menus/More.cpp", "app/State.h", "ludora_reader_views includes app/State.h of ludora_app"),
        ]
        for path, target, named in cases:
            with self.subTest(path=path, target=target):
                files = {
                    path: includes(target),
                    "src/components/Card.h": includes(),
                    "src/app/window/Main.h": includes(),
                    "src/app/State.h": includes(),
                }
                found = self.problems(files)
                self.assertEqual(len(found), 1, found)
                self.assertIn(named, found[0])
                self.assertTrue(found[0].startswith(path + ":"), found[0])

    def test_headers_that_reach_themselves_are_a_circle(self):
        cases = [
            ("two headers", {"src/components/A.h": includes("components/B.h"),
                             "src/components/B.h": includes("components/A.h")}),
            ("three headers, one by a plain name", {
                "src/app/window/A.h": includes("app/B.h"),
                "src/app/B.h": includes("app/shells/C.h"),
                "src/app/shells/C.h": includes("../window/A.h")}),
        ]
        for name, files in cases:
            with self.subTest(name):
                found = self.problems(files)
                self.assertEqual(len(found), 1, found)
                self.assertIn(": circle ", found[0])
                for path in files:
                    self.assertIn(path[len("src/"):], found[0])

    def test_sources_including_each_others_headers_are_a_circle_only_by_units(self):
        files = {
            "src/components/Hero.h": includes(),
            "src/components/Hero.cpp": includes("components/Hero.h", "components/View.h"),
            "src/components/View.h": includes(),
            "src/components/View.cpp": includes("components/View.h", "components/Hero.h"),
        }
        self.assertEqual(self.problems(files), [])
        found = self.problems(files, units=True)
        self.assertEqual(len(found), 1, found)
        self.assertIn("components/Hero -> components/View -> components/Hero", found[0])

    def test_a_library_without_a_layer_and_a_table_out_of_order_are_refused(self):
        extra = dict(LIBRARIES, newthing="ludora_newthing")
        found = self.problems({}, libraries=extra)
        self.assertEqual(len(found), 1, found)
        self.assertIn("ludora_newthing has no place in LAYERS", found[0])

        swapped = list(LIBRARIES.items())
        swapped[1], swapped[2] = swapped[2], swapped[1]
        found = self.problems({}, doc=table(swapped))
        self.assertEqual(len(found), 1, found)
        self.assertIn("docs/architecture.md", found[0])


if __name__ == "__main__":
    sys.exit(unittest.main())
