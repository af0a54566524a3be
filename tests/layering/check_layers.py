#!/usr/bin/env python3
"""Fails when an include under src/ goes up the layers or sideways, or reaches a test double.

The arrows: platform <- core <- link <- report <- chart <- the function folders and storage (side
by side) <- main <- app. A folder may include its own files and those of any folder on a lower
layer; of the folders side by side only protein may include another one, quant. The test doubles
that platform keeps for the tests are included by no program code but their own.

Usage: check_layers.py <src folder>    checks the tree and names every include that breaks a rule
       check_layers.py --self-test     checks the checker on a small tree of its own
"""
import os
import re
import sys
import tempfile

FUNCTIONS = ["photometry", "spectrum", "quant", "protein", "kinetic", "timescan"]
LAYERS = [["platform"], ["core"], ["link"], ["report"], ["chart"], FUNCTIONS + ["storage"], ["main"], ["app"]]
SIDEWAYS_ALLOWED = {("protein", "quant")}

# Includes that break the arrows today and are put up with until the named work removes them, as
# (including folder, included folder): reason. An entry that no longer occurs fails the check, so
# the list only shrinks. Empty: no include breaks the arrows. (The storage frame reaches each
# function's batch rows through its registration, declared in core, not by an include.)
KNOWN_EXCEPTIONS = {}

# Test doubles: only the tests use them.
TEST_DOUBLES = {"platform/recording_surface.h", "platform/scripted_prompts.h"}

LAYER_OF = {folder: n for n, folders in enumerate(LAYERS) for folder in folders}
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"([^"]+)"', re.MULTILINE)


def allowed(source, target):
    if source == target or (source, target) in SIDEWAYS_ALLOWED:
        return True
    return LAYER_OF[target] < LAYER_OF[source]


def folder_of(path, src):
    rel = os.path.relpath(path, src)
    return None if rel.startswith("..") or os.sep not in rel else rel.split(os.sep)[0]


def check(src, exceptions):
    """Returns (problems, excepted): the lines that fail, and the excepted includes by pair."""
    src = os.path.abspath(src)
    problems = []
    excepted = {}
    for folder in sorted(os.listdir(src)):
        if os.path.isdir(os.path.join(src, folder)) and folder not in LAYER_OF:
            problems.append(f"src/{folder}: on no layer; add it to LAYERS in tests/layering/check_layers.py")
    for root, dirs, files in os.walk(src):
        dirs.sort()
        source = folder_of(os.path.join(root, "x"), src)
        if source not in LAYER_OF:
            continue
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(root, name)
            with open(path, encoding="utf-8") as f:
                text = f.read()
            for match in INCLUDE.finditer(text):
                include = match.group(1)
                # Where the compiler finds it: beside the file first, then below src/.
                candidates = [os.path.normpath(os.path.join(root, include)), os.path.join(src, include)]
                found = next((c for c in candidates if os.path.isfile(c)), None)
                line = text.count("\n", 0, match.start()) + 1
                where = f"src/{os.path.relpath(path, src)}:{line}: #include \"{include}\""
                double = os.path.relpath(found, src) if found else None
                if double in TEST_DOUBLES and os.path.splitext(double)[0] != os.path.splitext(
                        os.path.relpath(path, src))[0]:
                    problems.append(f"{where}: program code may not use a test double")
                target = folder_of(found, src) if found else None
                if target is None or target not in LAYER_OF or allowed(source, target):
                    continue
                if (source, target) in exceptions:
                    excepted.setdefault((source, target), []).append(where)
                else:
                    direction = "sideways" if LAYER_OF[source] == LAYER_OF[target] else "up the layers"
                    problems.append(f"{where}: {source} may not include {target} ({direction})")
    for source, target in exceptions:
        if (source, target) not in excepted:
            problems.append(f"known exception {source} -> {target} no longer occurs: remove it from the list")
    return problems, excepted


def self_test():
    files = {
        "platform/a.h": "",
        "platform/recording_surface.h": "",
        "platform/recording_surface.cpp": '#include "recording_surface.h"\n',
        "report/frame.cpp": '#include "platform/recording_surface.h"\n',
        "core/b.h": '#include "platform/a.h"\n',
        "link/c.h": '#include "core/b.h"\n#include "main/m.h"\n',  # up
        "spectrum/s.h": '#include "chart/g.h"\n#include "../photometry/p.h"\n',  # sideways, relative
        "photometry/p.h": '#include "p2.h"\n',
        "photometry/p2.h": "",
        "chart/g.h": '#include "report/r.h"\n',
        "report/r.h": "",
        "quant/q.h": "",
        "protein/pr.h": '#include "quant/q.h"\n',  # allowed sideways
        "storage/st.cpp": '  #  include "spectrum/s.h"\n#include <QString>\n#include "moc_st.cpp"\n',
        "main/m.h": '#include "storage/st.h"\n#include "spectrum/s.h"\n',
        "storage/st.h": "",
        "app/main.cpp": '#include "main/m.h"\n',
    }
    expected = [
        'src/report/frame.cpp:1: #include "platform/recording_surface.h": program code may not use a test double',
        'src/link/c.h:2: #include "main/m.h": link may not include main (up the layers)',
        'src/spectrum/s.h:2: #include "../photometry/p.h": spectrum may not include photometry (sideways)',
        'src/storage/st.cpp:1: #include "spectrum/s.h": storage may not include spectrum (sideways)',
    ]
    with tempfile.TemporaryDirectory() as tmp:
        for name, text in files.items():
            os.makedirs(os.path.join(tmp, os.path.dirname(name)), exist_ok=True)
            with open(os.path.join(tmp, name), "w", encoding="utf-8") as f:
                f.write(text)
        cases = []
        problems, _ = check(tmp, {})
        cases.append(("every broken arrow is named, nothing else", sorted(problems) == sorted(expected), problems))
        problems, excepted = check(tmp, {("storage", "spectrum"): "", ("core", "link"): ""})
        cases.append(("an exception passes its includes and fails when stale",
                      sorted(problems) == sorted(expected[:3] + [
                          "known exception core -> link no longer occurs: remove it from the list"])
                      and excepted == {("storage", "spectrum"): [expected[3].rsplit(": storage", 1)[0]]},
                      problems))
        os.makedirs(os.path.join(tmp, "widgets"))
        problems, _ = check(tmp, {})
        cases.append(("a folder on no layer fails", any("src/widgets: on no layer" in p for p in problems), problems))
    failed = [c for c in cases if not c[1]]
    for name, _, got in failed:
        print(f"FAILED: {name}; got:")
        for p in got:
            print(f"  {p}")
    print(f"{len(cases) - len(failed)} passed, {len(failed)} failed")
    return 1 if failed else 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    problems, excepted = check(sys.argv[1], KNOWN_EXCEPTIONS)
    for (source, target), places in sorted(excepted.items()):
        print(f"known exception {source} -> {target} ({KNOWN_EXCEPTIONS[(source, target)]}):")
        for where in places:
            print(f"  {where}")
    for problem in problems:
        print(f"FAILED: {problem}")
    print(f"{0 if problems else 1} passed, {1 if problems else 0} failed")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
