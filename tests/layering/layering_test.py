#!/usr/bin/env python3
"""tools/check_layering.py on small source trees: which includes and include paths it refuses.

    layering_test.py SOURCE_FOLDER
"""

import json
import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

SOURCE = pathlib.Path(sys.argv[1]).resolve() if len(sys.argv) > 1 else None
FOLDERS = ["app", "characters", "world", "spatial", "render/raster", "render/platform", "render/display",
           "render/model", "render/scene", "render/dialog"]
TOP_FOLDERS = {name.split("/")[0] for name in FOLDERS}


def make_tree(root, files):
    """The project's folders below root, holding files ({path: text})."""
    for name in FOLDERS:
        (root / name).mkdir(parents=True)
    for name, text in files.items():
        (root / name).parent.mkdir(parents=True, exist_ok=True)
        (root / name).write_text(text)


def check(files, database=None):
    """Runs the check on a tree holding files; returns (status, output)."""
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        make_tree(root, files)
        arguments = [sys.executable, str(SOURCE / "tools" / "check_layering.py"), str(root)]
        if database is not None:
            commands = [{"directory": str(root), "file": str(root / name), "command": command}
                        for name, command in database.items()]
            (root / "compile_commands.json").write_text(json.dumps(commands))
            arguments.append(str(root / "compile_commands.json"))
        run = subprocess.run(arguments, capture_output=True, text=True, timeout=60)
        return run.returncode, run.stdout + run.stderr


def reached(name, line):
    """The tree file an include line of the file name names (beside it for "./" and "../"), when
    that is one of the project's, else None: the check judges includes by the files they reach."""
    included = line.split('"')[1] if '"' in line else line.split("<")[1].rstrip(">")
    if included.startswith("."):
        return os.path.normpath(os.path.join(os.path.dirname(name), included))
    return included if included.split("/")[0] in TOP_FOLDERS else None


class Includes(unittest.TestCase):
    def test_each_include(self):
        cases = [
            # file, include line, refused
            ("app/a.cpp", '#include "characters/man.h"', False),
            ("characters/a.cpp", '#include "world/item.h"', False),
            ("world/a.cpp", '#include "render/scene/frame.h"', False),
            ("spatial/a.h", '#include "render/d3drmm.h"', False),
            ("world/a.cpp", '#include "world/b.h"', False),
            ("world/a.cpp", "#include <glm/vec3.hpp>", False),
            ("render/raster/a.cpp", '#include "render/platform_error.h"', False),
            ("render/scene/a.cpp", '#include "render/display/surface.h"', False),
            ("render/d3drmm.cpp", '#include "render/dialog/b.h"', False),
            ("render/platform/a.cpp", "#include <SDL.h>", False),
            ("render/dialog/a.cpp", "#include <gtk/gtk.h>", False),
            ("world/a.cpp", '#include "characters/man.h"', True),
            ("spatial/a.h", '#include "world/item.h"', True),
            ("render/scene/a.cpp", '#include "spatial/functions.h"', True),
            ("characters/a.cpp", '  #  include "app/frm_main.h"', True),
            ("render/raster/a.cpp", '#include "render/scene/frame.h"', True),
            ("render/scene/a.cpp", '#include "render/dialog/b.h"', True),
            ("render/display/a.cpp", '#include "render/d3drmm.h"', True),
            ("render/model/a.cpp", '#include "render/platform/b.h"', False),
            ("render/scene/a.cpp", '#include "render/model/b.h"', False),
            ("render/model/a.cpp", '#include "render/scene/frame.h"', True),
            ("render/model/a.cpp", '#include "render/display/surface.h"', True),
            ("render/display/a.cpp", '#include "render/model/b.h"', True),
            # Relative and bracketed names are judged by the file they reach.
            ("world/a.cpp", '#include "../characters/man.h"', True),
            ("world/a.cpp", '#include "./b.h"', False),
            ("world/a.cpp", '#include "../spatial/functions.h"', False),
            ("render/scene/a.cpp", '#include "../display/surface.h"', False),
            ("render/raster/a.cpp", '#include "../scene/frame.h"', True),
            ("render/scene/a.cpp", '#include "../../app/frm_main.h"', True),
            ("spatial/a.cpp", "#include <world/item.h>", True),
            ("app/a.cpp", "#include <SDL.h>", True),
            ("characters/a.h", "#include <SDL2/SDL_image.h>", True),
            ("world/a.cpp", "#include <gtk/gtk.h>", True),
            ("spatial/a.cpp", "#include <glib-unix.h>", True),
            ("app/a.cpp", "#include <X11/Xlib.h>", True),
            ("world/a.cpp", '#include "SDL.h"', True),
        ]
        for name, line, refused in cases:
            with self.subTest(file=name, line=line):
                files = {name: "// a file\n" + line + "\n"}
                target = reached(name, line)
                if target is not None:
                    files[target] = "// the included file\n"
                status, output = check(files)
                self.assertEqual(status, 1 if refused else 0, output)
                if refused:
                    self.assertIn(name + ":2: ", output)


    def test_an_include_is_judged_by_the_file_beside_it_first(self):
        # "world/item.h" from world/a.cpp reaches world/world/item.h when that exists, as the
        # compiler finds it; render/scene/b.h reached by "b.h" is the scene's own header.
        status, output = check({"world/a.cpp": '#include "characters/man.h"\n', "world/characters/man.h": "",
                                "characters/man.h": "", "render/scene/a.cpp": '#include "b.h"\n',
                                "render/scene/b.h": "", "render/b.h": ""})
        self.assertEqual(status, 0, output)

    def test_the_fault_names_the_file_reached(self):
        status, output = check({"world/a.cpp": '#include "../characters/man.h"\n', "characters/man.h": ""})
        self.assertEqual(status, 1, output)
        self.assertIn('world/a.cpp:1: includes "../characters/man.h" (characters/man.h): world lies below characters',
                      output)


class IncludePaths(unittest.TestCase):
    def test_window_system_paths_of_game_files(self):
        files = {"world/a.cpp": "", "render/platform/b.cpp": ""}
        cases = [
            ("-I/usr/include/SDL2", "world/a.cpp", True),
            ("-isystem /usr/include/gtk-3.0", "world/a.cpp", True),
            ("-I /usr/include/glib-2.0", "world/a.cpp", True),
            ("-I/usr/include/SDL2", "render/platform/b.cpp", False),
            ("-I/src -isystem /usr/include/glm", "world/a.cpp", False),
        ]
        for flags, name, refused in cases:
            with self.subTest(flags=flags, file=name):
                status, output = check(files, {name: f"c++ {flags} -c {name}"})
                self.assertEqual(status, 1 if refused else 0, output)

    def test_a_missing_database_is_an_error_naming_it(self):
        with tempfile.TemporaryDirectory() as folder:
            root = pathlib.Path(folder)
            make_tree(root, {})
            run = subprocess.run([sys.executable, str(SOURCE / "tools" / "check_layering.py"), str(root),
                                  str(root / "none.json")], capture_output=True, text=True, timeout=60)
            self.assertEqual(run.returncode, 2)
            self.assertIn("none.json: no such compilation database", run.stderr)


if __name__ == "__main__":
    if SOURCE is None:
        sys.exit("usage: layering_test.py SOURCE_FOLDER")
    unittest.main(argv=[sys.argv[0]])
