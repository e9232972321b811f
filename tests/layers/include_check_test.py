#!/usr/bin/env python3
"""Runs include_check.py on small trees: a clean one passes, each planted include fails with its
file and line, and a folder listed in the table but absent is fine."""

import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "include_check.py")

TABLE = """
camber_third_party(sdl2 HEADERS SDL.h SDL_)
camber_module(base    DIRS engine/core)
camber_module(render  DIRS engine/render  USES base)
camber_module(gl      DIRS engine/render/gl USES render)
camber_module(window  DIRS engine/window  USES gl
                      LIBS sdl2)
camber_module(planned DIRS engine/planned USES base)
camber_module(game    DIRS game/data      USES window)
"""

CLEAN = {
    "engine/core/a.h": "#pragma once\n#include <vector>\n",
    "engine/render/b.h": '#include "engine/core/a.h"\n',
    "engine/render/gl/c.cpp": '#include "engine/render/b.h"\n#include "engine/render/gl/c.h"\n',
    "engine/window/w.cpp": "#include <SDL.h>\n#include <SDL_ttf.h>\n",
    "game/data/g.cpp": '#include "engine/core/a.h"\n#include "engine/render/gl/c.h"\n',
}

# (file, planted text on its second line, what the report must contain)
PLANTED = [
    ("engine/core/a.h", '#include "engine/render/b.h"', "engine/core/a.h:2:"),        # up a layer
    ("engine/render/b.h", '#include "engine/render/gl/c.h"', "engine/render/b.h:2:"),   # into a deeper folder
    ("engine/render/b.h", "#include <SDL.h>", "engine/render/b.h:2:"),                  # a library it does not own
    ("game/data/g.cpp", "  #  include <SDL_mixer.h>", "game/data/g.cpp:2:"),            # owned by a lower module
    ("engine/core/a.h", '#include "game/data/x.h"', "engine/core/a.h:2:"),              # engine reaching the game
    ("engine/core/a.h", '#include "game/other/x.h"', "engine/core/a.h:2:"),             # a folder in no module
]


def make_tree(root, files):
    os.makedirs(os.path.join(root, "cmake"))
    with open(os.path.join(root, "cmake", "modules.cmake"), "w") as f:
        f.write(TABLE)
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)


def run(root):
    done = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
    return done.returncode, done.stdout


def main():
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        root = os.path.join(tmp, "clean")
        make_tree(root, CLEAN)
        code, out = run(root)
        if code != 0:
            failures.append("the clean tree was refused:\n" + out)
        for i, (path, planted, expected) in enumerate(PLANTED):
            root = os.path.join(tmp, "planted%d" % i)
            files = dict(CLEAN)
            lines = files[path].splitlines()
            files[path] = "\n".join(lines[:1] + [planted] + lines[1:]) + "\n"
            make_tree(root, files)
            code, out = run(root)
            if code != 1 or expected not in out:
                failures.append("%s in %s: expected exit 1 naming %s, got %d:\n%s"
                                % (planted, path, expected, code, out))
    for failure in failures:
        print(failure)
    print("%d of %d trees checked as expected" % (1 + len(PLANTED) - len(failures), 1 + len(PLANTED)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
