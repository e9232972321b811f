#!/usr/bin/env python3
"""Checks every #include of engine/, packages/, game/ and app/ against cmake/modules.cmake.

An include of a project header is allowed when the header's module is the including file's own
module or one that it uses (directly or through the modules those use). An include of a
third-party header is allowed only in a module that lists the library. Anything else (standard
and system headers) is allowed everywhere.

    include_check.py [ROOT]     ROOT defaults to the repository holding this script

Prints one line per refused include, "file:line: why", and exits 1 when there is any.
"""

import os
import re
import sys

SOURCE_TOPS = ("engine", "packages", "game", "app")
SOURCE_EXTENSIONS = (".h", ".hpp", ".cpp", ".cc", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')


def read_calls(text, function):
    """The argument words of every function(...) call in a CMake file, comments dropped."""
    text = re.sub(r"#[^\n]*", "", text)
    return [m.group(1).split() for m in re.finditer(function + r"\(([^)]*)\)", text)]


def sections(words, keywords):
    """Splits ["name", "DIRS", "a", "USES", "b"] into {"DIRS": ["a"], "USES": ["b"]}."""
    out = {k: [] for k in keywords}
    current = None
    for word in words[1:]:
        if word in keywords:
            current = word
        elif current is None:
            raise ValueError("unexpected word %r in the entry of %s" % (word, words[0]))
        else:
            out[current].append(word)
    return out


class Table:
    def __init__(self, text):
        self.libraries = {}  # library -> header prefixes
        for words in read_calls(text, "camber_third_party"):
            self.libraries[words[0]] = sections(words, ("HEADERS",))["HEADERS"]
        self.folders = {}  # folder -> module
        self.uses = {}     # module -> modules it may include, itself included
        self.libs = {}     # module -> libraries it may include
        for words in read_calls(text, "camber_module"):
            name = words[0]
            entry = sections(words, ("DIRS", "USES", "LIBS"))
            reach = {name}
            for used in entry["USES"]:
                if used not in self.uses:
                    raise ValueError("%s uses %s, which is not listed above it" % (name, used))
                reach |= self.uses[used]
            for lib in entry["LIBS"]:
                if lib not in self.libraries:
                    raise ValueError("%s lists the unknown library %s" % (name, lib))
            self.uses[name] = reach
            self.libs[name] = set(entry["LIBS"])
            for folder in entry["DIRS"]:
                self.folders[folder.strip("/")] = name

    def module_of(self, path):
        """The module of the deepest listed folder holding path, or None."""
        best = None
        for folder, name in self.folders.items():
            if path.startswith(folder + "/") and (best is None or len(folder) > len(best[0])):
                best = (folder, name)
        return best[1] if best else None

    def library_of(self, header):
        for lib, prefixes in self.libraries.items():
            for prefix in prefixes:
                if header == prefix or (not prefix.endswith(".h") and header.startswith(prefix)):
                    return lib
        return None


def check(root):
    with open(os.path.join(root, "cmake", "modules.cmake")) as f:
        table = Table(f.read())
    problems = []
    for top in SOURCE_TOPS:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                if not name.endswith(SOURCE_EXTENSIONS):
                    continue
                path = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
                module = table.module_of(path)
                if module is None:
                    problems.append("%s:1: the folder is in no module of cmake/modules.cmake" % path)
                    continue
                with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        header = m.group(2)
                        why = refusal(table, module, header)
                        if why:
                            problems.append("%s:%d: %s" % (path, number, why))
    return problems


def refusal(table, module, header):
    """Why module may not include header, or None when it may."""
    if header.split("/")[0] in SOURCE_TOPS:
        target = table.module_of(header)
        if target is None:
            return "%s is in no module of cmake/modules.cmake" % header
        if target not in table.uses[module]:
            return "%s may not include %s (module %s)" % (module, header, target)
        return None
    lib = table.library_of(header)
    if lib and lib not in table.libs[module]:
        return "%s may not include %s: only modules that list %s in cmake/modules.cmake may" % (
            module, header, lib)
    return None


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.dirname(os.path.dirname(os.path.dirname(
        os.path.abspath(__file__))))
    try:
        problems = check(root)
    except ValueError as error:
        print("cmake/modules.cmake: %s" % error)
        return 1
    for problem in problems:
        print(problem)
    if problems:
        print("%d include(s) break the module table (cmake/modules.cmake)" % len(problems))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
