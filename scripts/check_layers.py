#!/usr/bin/env python3
"""Checks that no source file includes a folder of a higher layer.

Reads every #include "..." in the code folders and fails, naming file, line
and include, when a file includes a folder its own folder may not use. The
table below is the layer map of ARCHITECTURE.md; it follows the libraries'
links in the CMakeLists (a folder may include what its library links).

Also fails when ARCHITECTURE.md names a code folder that does not exist, or
leaves out a folder of the table, so that the map stays true to the tree.

Usage: check_layers.py [--root DIR] [--map FILE]
"""

import argparse
import os
import re
import sys

# Each code folder and the folders it may include besides itself, lowest
# layer first. A subfolder not listed belongs to its nearest listed parent.
BASE = ["resources"]
ALLOWED = {
    "resources": [],
    "platform": BASE,
    "common": BASE + ["platform"],
    "common/qt": BASE + ["platform", "common"],
    "store": BASE + ["platform", "common"],
    "freeze": BASE + ["platform", "common", "store"],
    "analyze": BASE + ["platform", "common", "store", "freeze"],
    "uninstall": BASE + ["platform", "common", "store", "freeze", "analyze"],
    "uninstall/windows": BASE + ["platform", "common", "common/qt", "store", "freeze",
                                 "analyze", "uninstall"],
    # The main program: printing (documents and the printout, no widgets),
    # the command line (tidewl, no Qt) over it, the windows over both.
    "shell/printing": BASE + ["platform", "common", "common/qt", "store", "freeze", "analyze",
                              "uninstall"],
    "shell/command_line": BASE + ["platform", "common", "store", "freeze", "analyze", "uninstall",
                                  "shell/printing"],
    "shell/windows": BASE + ["platform", "common", "common/qt", "store", "freeze", "analyze",
                             "uninstall", "uninstall/windows", "shell/printing", "shell/command_line"],
    # The setup program is a program of its own: no store, freeze, analyze,
    # uninstall or shell.
    "setup": BASE + ["platform", "common"],
    "setup/window": BASE + ["platform", "common", "common/qt", "setup"],
}

# Folders whose code tidewl runs without loading a Qt library: no Qt header.
NO_QT = ["shell/command_line"]
QT_INCLUDE = re.compile(r"^\s*#\s*include\s*<(Q[A-Za-z]+(?:/[A-Za-z]+)?)>")

# Program entry files that put a program together from the layers: they sit
# in a lower folder but may include what the given folder may.
PROGRAM_FILES = {
    "setup/install_main.cpp": "setup/window",
}

# Not part of the layers: they may include anything.
EXEMPT = ["tests", "bench", "tools", "packaging", "scripts", "docs", "cmake", "build"]

SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc", ".c")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
# A folder in the map's folder table: a row that starts with `name/`.
MAP_FOLDER = re.compile(r"^\|\s*`([A-Za-z0-9_./-]+)/`")


def layer_of(path):
    """The listed folder a repository path belongs to, or None."""
    folder = os.path.dirname(path)
    while folder:
        if folder in ALLOWED:
            return folder
        parent = os.path.dirname(folder)
        if parent == folder:  # "/" of an absolute path
            break
        folder = parent
    return None


def is_exempt(path):
    top = path.split("/", 1)[0]
    return top in EXEMPT or top.startswith("build")


def included_path(root, source, include):
    """The repository path an include names: next to the including file if
    it is there, else from the repository root."""
    beside = os.path.normpath(os.path.join(os.path.dirname(source), include))
    if os.path.isfile(os.path.join(root, beside)):
        return beside.replace(os.sep, "/")
    return os.path.normpath(include).replace(os.sep, "/")


def check_includes(root):
    problems = []
    for folder, subfolders, files in os.walk(root):
        at_top = os.path.samefile(folder, root)
        subfolders[:] = sorted(d for d in subfolders
                               if not d.startswith(".") and not (at_top and is_exempt(d)))
        for name in sorted(files):
            if not name.endswith(SOURCE_ENDINGS):
                continue
            source = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
            if "/" not in source or is_exempt(source):
                continue
            own = layer_of(source)
            if own is None:
                problems.append(f"{source}: folder {os.path.dirname(source)}/ is in no layer; "
                                "add it to the table in scripts/check_layers.py and to ARCHITECTURE.md")
                continue
            rights = PROGRAM_FILES.get(source, own)
            allowed = {own, rights, *ALLOWED[rights]}
            with open(os.path.join(root, source), encoding="utf-8", errors="replace") as text:
                for number, line in enumerate(text, 1):
                    qt = QT_INCLUDE.match(line)
                    if qt and own in NO_QT:
                        problems.append(f"{source}:{number}: includes <{qt.group(1)}>: {own}/ uses no Qt")
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    target = layer_of(included_path(root, source, match.group(1)))
                    if target is not None and target not in allowed:
                        problems.append(f'{source}:{number}: includes "{match.group(1)}": '
                                        f"{own}/ may not include {target}/ (a higher layer "
                                        "or another program)")
    return problems


def check_map(root, map_file):
    path = os.path.join(root, map_file)
    try:
        with open(path, encoding="utf-8") as text:
            lines = text.read().splitlines()
    except OSError as error:
        return [f"{map_file}: cannot be read: {error.strerror}"]
    problems = []
    named = set()
    for number, line in enumerate(lines, 1):
        match = MAP_FOLDER.match(line)
        if not match:
            continue
        folder = match.group(1)
        named.add(folder)
        if not os.path.isdir(os.path.join(root, folder)):
            problems.append(f"{map_file}:{number}: names folder {folder}/, which does not exist")
    for folder in ALLOWED:
        if folder not in named:
            problems.append(f"{map_file}: the folder table leaves out {folder}/")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), ".."),
                        help="the repository (default: the one holding this script)")
    parser.add_argument("--map", default="ARCHITECTURE.md",
                        help="the map, relative to the root (default: ARCHITECTURE.md)")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    problems = check_includes(root) + check_map(root, args.map)
    for problem in problems:
        print(problem)
    if problems:
        print(f"include layers: {len(problems)} problem(s)")
        return 1
    print("include layers: no file includes a higher layer")
    return 0


if __name__ == "__main__":
    sys.exit(main())
