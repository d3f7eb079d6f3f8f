#!/usr/bin/env python3
"""The include check on small trees of its own: each case is a README row or
two and a source file, with the verdict the check must give."""
import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).parent))
import check_includes  # noqa: E402

TABLE = """# A project

## Layout

| Folder | What lives there | May include |
|---|---|---|
| `src/editor/` | the program | `src/devices/`, `src/spritefile/` |
| `src/devices/` | the devices | `src/platform/` |
| `src/spritefile/` | files | nothing but its own files |
| `src/platform/` | the interface | nothing but its own files |
| `src/platform/sdl/` | a host | `src/platform/`, SDL |
| `src/platform/web/` | a host | `src/platform/`, Emscripten (only the `web_` files) |
| `src/app/` | the mains | `src/editor/`, `src/platform/sdl/` |
| `src/app/web/` | the page's main | `src/app/`, `src/platform/web/`, `tools/`, Emscripten |
| `tools/` | tools | anything |
| `tests/` | tests, not read | whatever you like |

## Next
"""

# Files every tree has, so that the includes below find what they name.
PRESENT = ["src/editor/program.h", "src/devices/screen.h", "src/spritefile/sprite_file.h",
           "src/platform/host.h", "src/platform/sdl/sdl_host.h", "src/platform/web/web_host.h",
           "src/app/main_entry.h", "tools/sprite/sprite_tool.h"]

# (what the case shows, file, its text, the part of the one problem expected
# or None for a file that breaks nothing)
CASES = [
    ("the editor uses the devices and its own files", "src/editor/a.cpp",
     '#include "editor/program.h"\n#include "devices/screen.h"\n#include <vector>\n', None),
    ("the platform includes the editor", "src/platform/b.cpp",
     '#include "platform/host.h"\n#include "editor/program.h"\n', "src/platform/ may not include src/editor/"),
    ("the devices include a host: a subfolder with its own row is not the platform's",
     "src/devices/c.cpp", '#include "platform/sdl/sdl_host.h"\n', "may not include src/platform/sdl/"),
    ("the devices use SDL", "src/devices/d.cpp", "#include <SDL.h>\n", "src/devices/ may not use SDL"),
    ("SDL for the SDL host", "src/platform/sdl/e.cpp", "#include <SDL.h>\n#include <unistd.h>\n", None),
    ("Emscripten in the SDL main's folder", "src/app/f.cpp", "#include <emscripten.h>\n",
     "src/app/ may not use Emscripten"),
    ("Emscripten, a tool and a host for the page's main", "src/app/web/g.cpp",
     '#include <emscripten.h>\n#include "sprite_tool.h"\n#include "platform/web/web_host.h"\n'
     '#include "app/main_entry.h"\n', None),
    ("a tool's header found through its include directory, from a host", "src/platform/web/h.cpp",
     '#include "sprite_tool.h"\n', "src/platform/web/ may not include tools/"),
    ("angle brackets name a folder of the tree too", "src/platform/i.cpp", "#include <editor/program.h>\n",
     "may not include src/editor/"),
    ("a folder without a row", "src/newroom/j.cpp", "#include <vector>\n", "has no row"),
    ("a name that is no file of the tree", "src/editor/k.cpp", '#include "editor/missing.h"\n',
     "names no single file"),
    ("an include commented out counts for nothing", "src/platform/l.cpp", '// #include "editor/program.h"\n', None),
    ("the tools may include anything", "tools/sprite/m.cpp", '#include "editor/program.h"\n#include <SDL.h>\n',
     None),
]


def make_tree(root, readme, files):
    (root / "README.md").write_text(readme, encoding="utf-8")
    for path, text in files.items():
        p = root / path
        p.parent.mkdir(parents=True, exist_ok=True)
        p.write_text(text, encoding="utf-8")


class IncludeCheck(unittest.TestCase):
    def test_cases(self):
        for what, path, text, expected in CASES:
            with self.subTest(what), tempfile.TemporaryDirectory() as d:
                root = pathlib.Path(d)
                make_tree(root, TABLE, {**{p: "" for p in PRESENT}, path: text})
                problems = check_includes.check(root)
                if expected is None:
                    self.assertEqual(problems, [])
                else:
                    self.assertEqual(len(problems), 1, problems)
                    self.assertIn(path, problems[0])
                    self.assertIn(expected, problems[0])

    def test_a_row_naming_a_folder_without_a_row_is_refused(self):
        with tempfile.TemporaryDirectory() as d:
            root = pathlib.Path(d)
            make_tree(root, TABLE.replace("`src/platform/`, SDL", "`src/platfrom/`, SDL"), {})
            with self.assertRaisesRegex(check_includes.LayoutError, "src/platfrom/"):
                check_includes.check(root)

    def test_a_row_naming_an_unknown_library_is_refused(self):
        with tempfile.TemporaryDirectory() as d:
            root = pathlib.Path(d)
            make_tree(root, TABLE.replace("`src/platform/`, SDL", "`src/platform/`, Qt"), {})
            with self.assertRaisesRegex(check_includes.LayoutError, "Qt"):
                check_includes.check(root)


if __name__ == "__main__":
    unittest.main()
