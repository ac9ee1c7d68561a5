#!/usr/bin/env python3
"""Checks that the code depends downwards only, and that only render/ sees the window system.

    check_layering.py SOURCE_FOLDER [COMPILE_COMMANDS_JSON]

The folders, lowest first: render, spatial, world, characters, app. A folder may include its
own headers and those of the folders below it. Inside render/ the same holds for its parts:
raster, platform, then display and model, then scene and dialog (neither pair includes each
other), then the root objects (render/*.h); render/platform_error.h, the error type, and
render/printable_text.h, how messages show outside text, may be included from anywhere. app,
characters, world and spatial include no SDL, GTK (or GLib, GDK) or X11 header, and with a
compilation database their compile commands have no include path of those either.
The browser's files of a part (render/web/platform/ for render/platform/) count as that part;
the game folders include no emscripten header either.

Each include is judged by the file it reaches, found as the compiler finds it: a quoted name
beside the including file first, then from the source root (every library's include path);
a bracketed one from the source root. So "../characters/man.h" in world/ is refused as
"characters/man.h" is. An include that reaches no file of the tree (a system or generated
header) is judged by its name only, for the window system.

Prints each fault as FILE:LINE: what, and exits with status 1 when there is one.
"""

import json
import pathlib
import re
import shlex
import sys

GAME_FOLDERS = ["spatial", "world", "characters", "app"]
FOLDERS = ["render"] + GAME_FOLDERS  # lowest first

# What each part of render/ may include besides itself; "render" is the root objects.
RENDER_PARTS = {
    "render/raster": set(),
    "render/platform": {"render/raster"},
    "render/display": {"render/platform", "render/raster"},
    "render/model": {"render/platform", "render/raster"},
    "render/scene": {"render/display", "render/model", "render/platform", "render/raster"},
    "render/dialog": {"render/display", "render/platform", "render/raster"},
    "render": {"render/scene", "render/dialog", "render/display", "render/model", "render/platform",
               "render/raster"},
}
ANYWHERE = {"render/platform_error.h", "render/printable_text.h"}

WINDOW_SYSTEM = re.compile(r"^(SDL2?/|SDL[_.]|gtk/|gdk/|gio/|glib[-./]|X11/|emscripten[/.])")
WINDOW_SYSTEM_PATH = re.compile(r"(SDL2|gtk-3\.0|gdk-pixbuf|glib-2\.0|/X11)")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_SUFFIXES = {".cpp", ".h"}


def folder_of(relative):
    """The top folder of a path relative to the source root ("world"), or None."""
    top = relative.split("/", 1)[0]
    return top if top in FOLDERS else None


def render_part(relative):
    """The part of render/ a file belongs to ("render/scene", or "render" for the root objects)."""
    parts = relative.split("/")
    if len(parts) > 3 and parts[1] == "web" and parts[2] != "compat":
        parts = parts[:1] + parts[2:]  # render/web/platform/ is the browser's render/platform/
    return "/".join(parts[:2]) if len(parts) > 2 else "render"


def include_faults(root):
    faults = []
    for folder in FOLDERS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
                continue
            relative = path.relative_to(root).as_posix()
            for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                bracket, included = match.group(1), match.group(2)
                fault = include_fault(relative, bracket, included, reached_file(root, path, bracket, included))
                if fault:
                    faults.append(f"{relative}:{number}: {fault}")
    return faults


def reached_file(root, path, bracket, included):
    """The file of the tree an include reaches, relative to root ("world/item.h"), or None when it
    reaches none: beside the including file first for a quoted name, then from the root."""
    places = ([path.parent] if bracket == '"' else []) + [root]
    for place in places:
        candidate = place / included
        if candidate.is_file():
            try:
                return candidate.resolve().relative_to(root).as_posix()
            except ValueError:
                return None  # outside the tree
    return None


def include_fault(relative, bracket, included, reached):
    """Why the file relative may not include included, which reaches the file reached of the tree
    (None: none of it), or None when it may."""
    folder = folder_of(relative)
    shown = f"<{included}>" if bracket == "<" else f'"{included}"'
    if reached is None:
        if folder in GAME_FOLDERS and WINDOW_SYSTEM.match(included):
            return f"includes {shown}: only render/ includes SDL, GTK, X11 or emscripten headers"
        return None
    if reached != included:
        shown += f" ({reached})"
    target = folder_of(reached)
    if target is None or reached in ANYWHERE:
        return None
    if FOLDERS.index(target) > FOLDERS.index(folder):
        return f"includes {shown}: {folder} lies below {target}"
    if folder == "render" and target == "render":
        own, other = render_part(relative), render_part(reached)
        if other != own and other not in RENDER_PARTS[own]:
            return f'includes {shown}: {own} may include only {", ".join(sorted(RENDER_PARTS[own])) or "itself"}'
    return None


def compile_command_faults(root, database):
    faults = []
    for entry in json.loads(database.read_text(encoding="utf-8")):
        file = pathlib.Path(entry["file"])
        try:
            relative = file.resolve().relative_to(root).as_posix()
        except ValueError:
            continue
        if folder_of(relative) not in GAME_FOLDERS:
            continue
        arguments = entry.get("arguments") or shlex.split(entry["command"])
        paths = []
        for i, argument in enumerate(arguments):
            for flag in ("-I", "-isystem", "-iquote", "-idirafter"):
                if argument == flag and i + 1 < len(arguments):
                    paths.append(arguments[i + 1])
                elif argument.startswith(flag) and len(argument) > len(flag):
                    paths.append(argument[len(flag):])
        for include_path in paths:
            if WINDOW_SYSTEM_PATH.search(include_path):
                faults.append(f"{relative}: compiled with the include path {include_path}: only render/ may see SDL, "
                              f"GTK or X11")
    return faults


def main(arguments):
    if len(arguments) not in (2, 3):
        print("usage: " + __doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    root = pathlib.Path(arguments[1]).resolve()
    missing = [folder for folder in FOLDERS if not (root / folder).is_dir()]
    if missing:
        print(f"check_layering: {root} has no folder {', '.join(missing)}", file=sys.stderr)
        return 2
    faults = include_faults(root)
    if len(arguments) == 3:
        database = pathlib.Path(arguments[2])
        if not database.is_file():
            print(f"check_layering: {database}: no such compilation database", file=sys.stderr)
            return 2
        faults += compile_command_faults(root, database)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
