#!/usr/bin/env python3
"""Prints which folders of the product include which, from the
#include "folder/.../File.h" lines of its sources, and exits non-zero if
the folders include each other in a cycle or a folder reaches one it must
not (the signal path must build without the plug-in, the presets or the
editor; the plug-in shell without the editor).

    tools/folder-graph/folder_graph.py [repository root]
"""
import os
import re
import sys

PRODUCT = ("processor", "presets", "editor")
SOURCE = (".h", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
# A folder and the folders it must not include, itself or below.
FORBIDDEN = {
    "processor/dsp": ("processor/shell", "presets", "editor"),
    "processor/shell": ("editor",),
}


def folder_graph(root):
    """{folder: {included folder: [(file, included file)]}}"""
    graph = {}
    for top in PRODUCT:
        for here, _, files in os.walk(os.path.join(root, top)):
            for name in files:
                if not name.endswith(SOURCE):
                    continue
                path = os.path.join(here, name)
                source = os.path.relpath(path, root).replace(os.sep, "/")
                folder = os.path.dirname(source)
                graph.setdefault(folder, {})
                with open(path, encoding="utf-8") as f:
                    text = f.read()
                for included in INCLUDE.findall(text):
                    target = os.path.dirname(included)
                    if included.split("/")[0] in PRODUCT and target != folder:
                        graph[folder].setdefault(target, []).append((source, included))
    return graph


def find_cycle(graph):
    """One cycle of folders as a list, or None."""
    state = {}

    def visit(node, path):
        state[node] = "open"
        for nxt in sorted(graph.get(node, {})):
            if state.get(nxt) == "open":
                return path[path.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt, path + [nxt])
                if found:
                    return found
        state[node] = "done"
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node, [node])
            if found:
                return found
    return None


def within(folder, prefix):
    return folder == prefix or folder.startswith(prefix + "/")


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    graph = folder_graph(root)
    for folder in sorted(graph):
        targets = graph[folder]
        print(folder + (" -> " + ", ".join(sorted(targets)) if targets else ""))

    failed = False
    for folder, targets in sorted(graph.items()):
        for banned_from, banned in FORBIDDEN.items():
            if not within(folder, banned_from):
                continue
            for target, lines in sorted(targets.items()):
                if any(within(target, b) for b in banned):
                    for source, included in lines:
                        print(f"{source} must not include {included}", file=sys.stderr)
                    failed = True
    cycle = find_cycle(graph)
    if cycle:
        print("cycle: " + " -> ".join(cycle), file=sys.stderr)
        for a, b in zip(cycle, cycle[1:]):
            source, included = graph[a][b][0]
            print(f"  {source} includes {included}", file=sys.stderr)
        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
