#!/usr/bin/env python3
"""Holds every include of the product (platform, resources, bridge, desktop, src) to the targets
its own target links: a file may include the headers of its own target and of the targets that
target links, directly or through others, and nothing else, so an include that runs the wrong
way, or across to a target the file's target does not use, fails here even when it would link
by chance. Fails too on a loop among the targets.

    check_layers.py SOURCE_DIR LAYER_MAP

LAYER_MAP is the build's layer-map.json (cmake/LayerMap.cmake). A header belongs to the target
that compiles the source file of the same name beside it, else to the one target of its folder;
a header of none of them to the target of its folder that the folder's other targets link;
an include that names no file of the source tree is looked up in the targets' own include
folders (generated headers), and one found nowhere is left alone (a system header).
"""
import json
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
LAYERS = ("platform", "resources", "bridge", "desktop", "src")


def closure(targets: dict, name: str) -> set:
    seen, todo = set(), [name]
    while todo:
        for linked in targets[todo.pop()]["links"]:
            if linked not in seen and linked in targets:
                seen.add(linked)
                todo.append(linked)
    return seen


def find_loop(targets: dict) -> list | None:
    state, path = {}, []

    def visit(name):
        state[name] = "open"
        path.append(name)
        for linked in targets[name]["links"]:
            if linked not in targets:
                continue
            if state.get(linked) == "open":
                return path[path.index(linked):] + [linked]
            if linked not in state and (loop := visit(linked)):
                return loop
        state[name] = "done"
        path.pop()
        return None

    for name in sorted(targets):
        if name not in state and (loop := visit(name)):
            return loop
    return None


def main() -> int:
    source_dir, map_path = os.path.realpath(sys.argv[1]), sys.argv[2]
    with open(map_path, encoding="utf-8") as f:
        targets = json.load(f)

    by_source, by_folder = {}, {}
    for name, target in targets.items():
        for source in target["sources"]:
            by_source[os.path.realpath(source)] = name
        by_folder.setdefault(os.path.realpath(target["folder"]), []).append(name)

    def owner(path: str) -> str | None:
        stem, _ = os.path.splitext(path)
        for extension in (".cpp", ".c"):
            if stem + extension in by_source:
                return by_source[stem + extension]
        if path in by_source:
            return by_source[path]
        folder = by_folder.get(os.path.dirname(path), [])
        # Of a folder's several targets, a header of none of them belongs to the one the others
        # build on.
        base = [name for name in folder if all(name in reach[other] for other in folder)]
        return base[0] if len(base) == 1 else None

    generated = [(os.path.realpath(folder), name) for name, target in targets.items()
                 for folder in target["includes"]
                 if not os.path.realpath(folder).startswith(source_dir + os.sep) and
                 os.path.realpath(folder) != source_dir]

    def resolve(include: str) -> tuple[str, str | None] | None:
        in_tree = os.path.join(source_dir, include)
        if os.path.isfile(in_tree):
            return in_tree, owner(os.path.realpath(in_tree))
        for folder, name in generated:
            if os.path.isfile(os.path.join(folder, include)):
                return os.path.join(folder, include), name
        return None

    problems = []
    files = []
    reach = {name: closure(targets, name) | {name} for name in targets}
    for layer in LAYERS:
        for root, _, names in os.walk(os.path.join(source_dir, layer)):
            files += [os.path.join(root, n) for n in sorted(names) if n.endswith((".cpp", ".h", ".c"))]
    for path in sorted(files):
        mine = owner(os.path.realpath(path))
        relative = os.path.relpath(path, source_dir)
        if mine is None:
            problems.append(f"{relative}: belongs to no target of the build")
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        for include in INCLUDE.findall(text):
            found = resolve(include)
            if found is None:
                continue
            _, theirs = found
            if theirs is None:
                problems.append(f"{relative}: includes {include}, which belongs to no target of the build")
            elif theirs not in reach[mine]:
                problems.append(f"{relative} ({mine}) includes {include} ({theirs}), which {mine} does not link")

    loop = find_loop(targets)
    if loop:
        problems.append("the targets link in a loop: " + " -> ".join(loop))
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        return 1
    print(f"{len(files)} files of {len(targets)} targets include only what their targets link; no loop")
    return 0


if __name__ == "__main__":
    sys.exit(main())
