#!/usr/bin/env python3
"""Checks that the tree's dependencies point down.

Reads every CMakeLists.txt below the root for the libraries made with
kw_library(NAME [SUBDIRS ...] DEPS ... PRIVATE_DEPS ... TEST_DEPS ...) and the
executables made with add_executable + target_link_libraries of plain names.
A library owns its folder and the SUBDIRS it lists. Then:
  - every `#include "folder/file.h"` of a header owned by another library must
    name a library that the including one links: its DEPS and PRIVATE_DEPS
    and, through them, their DEPS (a test file may also use its TEST_DEPS,
    and the includes of another folder's test aid it includes count as its
    own);
  - the graph of DEPS and PRIVATE_DEPS has no cycle.
Folders with no library of their own (third_party, fuzz, bench) are not read.
Prints each offending include as file:line and exits 1; exits 0 when clean.

Usage: check_layering.py [ROOT]
"""
import os
import re
import sys

# fuzz/ and bench/ link each program through a table of their own.
SKIP_DIRS = {"build", "third_party", "fuzz", "bench", ".git"}
SOURCE_EXT = (".cpp", ".c", ".h")
INCLUDE_RE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
CALL_RE = re.compile(r"\b(kw_library|add_executable|target_link_libraries)\s*\(([^)]*)\)", re.S)
KEYWORDS = {"DEPS", "PRIVATE_DEPS", "TEST_DEPS", "SUBDIRS", "PUBLIC", "PRIVATE", "INTERFACE"}


class Target:
    def __init__(self, name, folder):
        self.name = name
        self.folders = [folder]
        self.deps = []  # linked by the target and by everything that links it
        self.private_deps = []  # linked by the target alone
        self.test_deps = []  # linked by the target's tests
        self.sources = []  # an executable's own files, beside a folder's library
        self.library = False


def strip_comments(text):
    return "\n".join(line.split("#", 1)[0] for line in text.splitlines())


def split_args(args):
    """Splits a call's words into the leading words and the words after each keyword."""
    lead, groups, key = [], {}, None
    for word in args.split():
        if word in KEYWORDS:
            key = word
            groups.setdefault(key, [])
        elif key is None:
            lead.append(word)
        else:
            groups[key].append(word)
    return lead, groups


def read_targets(root):
    targets = {}
    for folder, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if d not in SKIP_DIRS and not d.startswith("."))
        if "CMakeLists.txt" not in files:
            continue
        rel = os.path.relpath(folder, root).replace(os.sep, "/")
        with open(os.path.join(folder, "CMakeLists.txt"), encoding="utf-8") as f:
            text = strip_comments(f.read())
        for call, args in CALL_RE.findall(text):
            lead, groups = split_args(args)
            if not lead or "$" in lead[0]:
                continue
            name = lead[0]
            if call == "kw_library":
                t = targets.setdefault(name, Target(name, rel))
                t.library = True
                t.folders += [rel + "/" + s for s in groups.get("SUBDIRS", [])]
                t.deps += groups.get("DEPS", [])
                t.private_deps += groups.get("PRIVATE_DEPS", [])
                t.test_deps += groups.get("TEST_DEPS", [])
            elif call == "add_executable":
                t = targets.setdefault(name, Target(name, rel))
                t.sources += [rel + "/" + w if rel != "." else w for w in lead[1:] if w.endswith(SOURCE_EXT)]
            elif call == "target_link_libraries" and name in targets:
                t = targets[name]
                t.deps += lead[1:] + groups.get("PUBLIC", [])
                t.private_deps += groups.get("PRIVATE", []) + groups.get("INTERFACE", [])
    return targets


def is_test_file(file):
    """A test, or a header that only tests include (test_device.h, file_test_util.h)."""
    return file.endswith("_test.cpp") or (file.endswith(".h") and "test" in file)


def public_closure(targets, names):
    """The named targets and, through each, the DEPS they pass on."""
    seen, todo = set(), list(names)
    while todo:
        n = todo.pop()
        if n in seen:
            continue
        seen.add(n)
        if n in targets:
            todo += targets[n].deps
    return seen


def find_cycle(targets):
    state, stack = {}, []

    def visit(n):
        state[n] = 1
        stack.append(n)
        t = targets.get(n)
        for d in (t.deps + t.private_deps) if t else []:
            if d not in targets:
                continue
            if state.get(d) == 1:
                return stack[stack.index(d):] + [d]
            if d not in state:
                found = visit(d)
                if found:
                    return found
        stack.pop()
        state[n] = 2
        return None

    for n in sorted(targets):
        if n not in state:
            found = visit(n)
            if found:
                return found
    return None


def check(root):
    targets = read_targets(root)
    # A folder belongs to its library when it has one; an executable made
    # beside it owns just its own sources.
    owner, file_owner = {}, {}
    for t in sorted(targets.values(), key=lambda t: t.library):
        for folder in t.folders:
            owner[folder] = t
        for source in t.sources:
            file_owner[source] = t
    problems = []
    cycle = find_cycle(targets)
    if cycle:
        problems.append("library cycle: " + " -> ".join(cycle))
    cache = {}

    def includes(rel_file):
        """The in-tree includes of a file as (line, path), read once."""
        if rel_file not in cache:
            found = []
            with open(os.path.join(root, rel_file), encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE_RE.match(line)
                    if m and "/" in m.group(1) and os.path.isfile(os.path.join(root, m.group(1))):
                        found.append((number, m.group(1)))
            cache[rel_file] = found
        return cache[rel_file]

    def unlinked(include, links):
        inc_owner = owner.get(os.path.dirname(include))
        return inc_owner if inc_owner is not None and inc_owner.name not in links else None

    for folder, t in sorted(owner.items()):
        path = os.path.join(root, folder)
        lib_links = public_closure(targets, t.deps + t.private_deps) | {t.name}
        test_links = lib_links | public_closure(targets, t.test_deps)
        for file in sorted(os.listdir(path)):
            if not file.endswith(SOURCE_EXT):
                continue
            test = is_test_file(file)
            links = test_links if test else lib_links
            rel_file = folder + "/" + file if folder != "." else file
            exe = file_owner.get(rel_file)
            if exe is not None and exe is not t:
                links = public_closure(targets, exe.deps + exe.private_deps) | {exe.name}
            for number, include in includes(rel_file):
                inc_owner = unlinked(include, links)
                if inc_owner:
                    problems.append(
                        f'{rel_file}:{number}: includes "{include}" of library {inc_owner.name}, '
                        f"which {(exe or t).name} does not link")
                    continue
                # A test aid of another folder brings its own includes along:
                # the test must link their libraries too.
                if not test or not is_test_file(os.path.basename(include)) or os.path.dirname(include) == folder:
                    continue
                for _, inner in includes(include):
                    inner_owner = unlinked(inner, links)
                    if inner_owner:
                        problems.append(
                            f'{rel_file}:{number}: includes "{inner}" of library {inner_owner.name} through '
                            f'"{include}", which the tests of {t.name} do not link')
    return problems


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    problems = check(os.path.abspath(root))
    for p in problems:
        print(p)
    if problems:
        print(f"layering: {len(problems)} problem(s)")
        return 1
    print("layering: every include is backed by a link dependency, and there is no library cycle")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
