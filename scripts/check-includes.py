#!/usr/bin/env python3
"""Checks the include layering of src/: every file includes only its own folder
or a lower layer, folders of one rank never include each other (console and
view; the programs), and there is no include cycle between folders or between
units (a header with its own .cpp). OpenGL, GLUT and GLX headers appear only in
the OpenGL drawing target and the desktop program's window; the rest of the
program builds without them.

Usage: check_includes.py [SRC_DIR]   (exit 1 and a list of faults on failure)
"""
import os
import re
import sys

# Bottom to top. Folders on the same rank must not include each other, so no
# program includes another and no program's folder is included from outside it.
RANK = {
    "base": 0, "path": 1, "control": 2, "sim": 3,
    "console": 4, "view": 4,  # the dialogue and the scene, siblings
    "render": 5,              # the drawing targets of the scene
    "app": 6,                 # what the programs share
    "report": 7,              # the exporter's figures and movies
    "api": 8,                 # the C++ interface of one simulation
    "desktop": 9, "web": 9, "export": 9, "python": 9,  # the programs
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
GL_INCLUDE = re.compile(r'^\s*#\s*include\s+<(GL/[^>]+)>')
# The units that may include OpenGL, GLUT or GLX: the OpenGL target and the
# desktop program's GLUT window. The keys, mouse and playback reach their window
# through app/host.h, since the web page's build compiles them too.
GL_UNITS = {"render/gltarget", "desktop/window"}


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "src")
    src = os.path.normpath(src)
    faults = []
    unit_edges = {}    # "folder/stem" -> set of "folder/stem"
    folder_edges = {}  # folder -> set of folders
    for folder in sorted(os.listdir(src)):
        fdir = os.path.join(src, folder)
        if not os.path.isdir(fdir):
            continue
        if folder not in RANK:
            faults.append(f"{folder}/: folder has no layer")
            continue
        for name in sorted(os.listdir(fdir)):
            if not name.endswith((".h", ".cpp")):
                continue
            unit = f"{folder}/{os.path.splitext(name)[0]}"
            with open(os.path.join(fdir, name), encoding="utf-8") as f:
                for lineno, line in enumerate(f, 1):
                    g = GL_INCLUDE.match(line)
                    if g and unit not in GL_UNITS:
                        faults.append(f"{folder}/{name}:{lineno}: includes {g.group(1)} outside the OpenGL target and the desktop window")
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = m.group(1)
                    tfolder = target.split("/")[0] if "/" in target else folder
                    if tfolder not in RANK:
                        faults.append(f"{folder}/{name}:{lineno}: includes {target} of no layer")
                        continue
                    if RANK[tfolder] > RANK[folder]:
                        faults.append(f"{folder}/{name}:{lineno}: includes {target} from a higher layer")
                    elif RANK[tfolder] == RANK[folder] and tfolder != folder:
                        if RANK[folder] == RANK["desktop"]:
                            faults.append(f"{folder}/{name}:{lineno}: includes {target} of another program")
                        else:
                            faults.append(f"{folder}/{name}:{lineno}: includes {target} from a sibling layer")
                    tunit = os.path.splitext(target if "/" in target else f"{folder}/{target}")[0]
                    if tunit != unit:
                        unit_edges.setdefault(unit, set()).add(tunit)
                    if tfolder != folder:
                        folder_edges.setdefault(folder, set()).add(tfolder)
    for kind, edges in (("folders", folder_edges), ("units", unit_edges)):
        cycle = find_cycle(edges)
        if cycle:
            faults.append(f"include cycle between {kind}: " + " ".join(cycle))
    for f in faults:
        print(f)
    if faults:
        return 1
    print(f"include layers: {len(unit_edges)} units checked, no back-reference, no cycle")
    return 0


def find_cycle(edges):
    """The nodes of every include cycle (strongly connected groups of more than
    one node), as lists joined by the caller; None when there is none."""
    index, low, onstack, stack, groups = {}, {}, set(), [], []
    counter = [0]

    def visit(n):
        index[n] = low[n] = counter[0]
        counter[0] += 1
        stack.append(n)
        onstack.add(n)
        for t in sorted(edges.get(n, ())):
            if t not in index:
                visit(t)
                low[n] = min(low[n], low[t])
            elif t in onstack:
                low[n] = min(low[n], index[t])
        if low[n] == index[n]:
            group = []
            while True:
                t = stack.pop()
                onstack.discard(t)
                group.append(t)
                if t == n:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    for n in sorted(edges):
        if n not in index:
            visit(n)
    if not groups:
        return None
    return ["{" + ", ".join(g) + "}" for g in groups]


if __name__ == "__main__":
    sys.exit(main())
