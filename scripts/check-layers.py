#!/usr/bin/env python3
"""Fails when the subsystem folders include each other in a cycle.

Every top-level folder of the source tree (tests, bench, scripts and build
folders aside) is one subsystem. A line `#include "other/..."` in any of its
.h or .cpp files is an edge to `other`. The folders must form layers, each
including only its own and lower ones, so the graph must have no cycle.
On success the folders are printed lowest first; on failure one cycle is
printed with the include lines that make it.

    python3 scripts/check-layers.py [ROOT]
"""

import os
import re
import sys

SKIPPED = {"tests", "bench", "scripts"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([A-Za-z0-9_]+)/[^"]+"', re.MULTILINE)


def subsystems(root):
    for name in sorted(os.listdir(root)):
        path = os.path.join(root, name)
        if name in SKIPPED or name.startswith((".", "build")) or not os.path.isdir(path):
            continue
        yield name


def include_edges(root):
    """folder -> {included folder -> [the include lines that make the edge]}"""
    folders = set(subsystems(root))
    edges = {folder: {} for folder in folders}
    for folder in folders:
        for dirpath, _, files in os.walk(os.path.join(root, folder)):
            for file in sorted(files):
                if not file.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(dirpath, file)
                with open(path, encoding="utf-8", errors="replace") as source:
                    text = source.read()
                for match in INCLUDE.finditer(text):
                    target = match.group(1)
                    if target != folder and target in folders:
                        where = os.path.relpath(path, root)
                        edges[folder].setdefault(target, []).append(f"{where}: {match.group(0).strip()}")
    return edges


def find_cycle(edges):
    """One cycle as a list of folders (first repeated at the end), or None."""
    WHITE, GREY, BLACK = 0, 1, 2
    colour = {folder: WHITE for folder in edges}
    stack = []

    def visit(folder):
        colour[folder] = GREY
        stack.append(folder)
        for target in sorted(edges[folder]):
            if colour[target] == GREY:
                return stack[stack.index(target):] + [target]
            if colour[target] == WHITE:
                found = visit(target)
                if found:
                    return found
        stack.pop()
        colour[folder] = BLACK
        return None

    for folder in sorted(edges):
        if colour[folder] == WHITE:
            found = visit(folder)
            if found:
                return found
    return None


def layer_order(edges):
    """The folders lowest first (each after every folder it includes)."""
    order, placed = [], set()
    while len(order) < len(edges):
        ready = sorted(f for f in edges if f not in placed and set(edges[f]) <= placed)
        order.extend(ready)
        placed.update(ready)
    return order


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    edges = include_edges(root)
    cycle = find_cycle(edges)
    if cycle:
        print("Include cycle between folders: " + " -> ".join(cycle), file=sys.stderr)
        for source, target in zip(cycle, cycle[1:]):
            for line in edges[source][target]:
                print(f"  {source} -> {target}  {line}", file=sys.stderr)
        print("A folder may include only its own and lower folders; move the piece down or "
              "let the program wire it from above.", file=sys.stderr)
        return 1
    print("Folder layers, lowest first: " + " < ".join(layer_order(edges)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
