"""The Japanese documents: docs/ja/theory.md keeps docs/theory.md's sections and
numbers, every relative link and picture of docs/ja/ resolves, and every
exporter and module command docs/ja/README.md shows gives the output shown.

Run with pytest; AGVSIM_BUILD names the build tree (default build/)."""
import os
import re
import subprocess
import tempfile

import pytest

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
BUILD = os.path.abspath(os.environ.get("AGVSIM_BUILD", os.path.join(ROOT, "build")))
JA = os.path.join(ROOT, "docs", "ja")


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def blocks(text):
    """the fenced blocks of a markdown text: (info string, lines, the line before it)"""
    found, lines, i = [], text.split("\n"), 0
    while i < len(lines):
        m = re.match(r"^```(\S*)\s*$", lines[i])
        if not m:
            i += 1
            continue
        j = i + 1
        while j < len(lines) and lines[j] != "```":
            j += 1
        before = next((l for l in reversed(lines[:i]) if l.strip()), "")
        found.append((m.group(1), lines[i + 1:j], before, i))
        i = j + 1
    return found


def prose(text):
    """the lines outside fenced blocks"""
    out, inside = [], False
    for line in text.split("\n"):
        if line.startswith("```"):
            inside = not inside
        elif not inside:
            out.append(line)
    return out


# --- kept in step -------------------------------------------------------------

def headings(text):
    levels = [len(m.group(1)) for m in (re.match(r"^(#{1,6}) ", l) for l in prose(text)) if m]
    return [levels.count(n) for n in range(1, 7)]


# a number, not a digit of a name ("2DW1C") nor one of a Japanese word ("2次関数")
NUMBER = re.compile(r"(?<![\w.])[−-]?\d+(?:\.\d+)?(?:e[−-]?\d+)?(?![\w\u3040-\u30ff\u4e00-\u9fff])")


def numbers(text):
    """the numbers of the tables (row by row) and of the fenced blocks, in order"""
    table = [NUMBER.findall(l) for l in prose(text) if l.startswith("|")]
    fenced = [NUMBER.findall(l) for _, lines, _, _ in blocks(text) for l in lines]
    return [n for n in table if n], [n for n in fenced if n]


def test_the_japanese_theory_has_the_english_sections():
    en, ja = read(os.path.join(ROOT, "docs", "theory.md")), read(os.path.join(JA, "theory.md"))
    assert headings(ja) == headings(en), "headings per level: English %s, Japanese %s" % (headings(en), headings(ja))


def test_the_japanese_theory_has_the_english_numbers():
    en, ja = read(os.path.join(ROOT, "docs", "theory.md")), read(os.path.join(JA, "theory.md"))
    for kind, e, j in zip(("table rows", "fenced blocks"), numbers(en), numbers(ja)):
        for k, (a, b) in enumerate(zip(e, j)):
            assert a == b, "%s, row %d with numbers: English %s, Japanese %s" % (kind, k + 1, a, b)
        assert len(e) == len(j), "%s with numbers: English %d, Japanese %d" % (kind, len(e), len(j))


# --- links --------------------------------------------------------------------

LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)\)")


@pytest.mark.parametrize("name", sorted(f for f in os.listdir(JA) if f.endswith(".md")))
def test_every_relative_link_and_picture_resolves(name):
    for line in prose(read(os.path.join(JA, name))):
        for target in LINK.findall(line):
            if re.match(r"[a-z]+:", target) or target.startswith("#"):
                continue
            path = os.path.normpath(os.path.join(JA, target.split("#")[0]))
            assert os.path.exists(path), "%s: %s does not resolve" % (name, target)


def test_the_english_and_japanese_readmes_link_to_each_other():
    assert "(docs/ja/README.md)" in read(os.path.join(ROOT, "README.md"))
    assert "(../../README.md)" in read(os.path.join(JA, "README.md"))
    assert "(ja/theory.md)" in read(os.path.join(ROOT, "docs", "theory.md"))


# --- the commands of the Japanese README ---------------------------------------

def environment():
    env = {k: v for k, v in os.environ.items()
           if k not in ("LANG", "LC_ALL", "LC_MESSAGES", "AGVSIM_LANG", "DISPLAY", "PYTHONPATH")}
    env["AGVSIM_THREADS"] = env.get("AGVSIM_THREADS", "2")
    return env


def local(command):
    """the command as it runs here: build/ and examples/ of the source tree"""
    command = re.sub(r"(?<![\w/.-])build/", BUILD + "/", command)
    return re.sub(r"(?<![\w/.-])examples/", os.path.join(ROOT, "examples") + "/", command)


def matches(expected, got):
    """expected lines against got; a line '...' stands for any lines"""
    if not expected:
        return not got
    if expected[0] == "...":
        return any(matches(expected[1:], got[k:]) for k in range(len(got) + 1))
    return bool(got) and expected[0] == got[0] and matches(expected[1:], got[1:])


def run(command, cwd):
    r = subprocess.run(["bash", "-c", local(command)], cwd=cwd, env=environment(), capture_output=True, text=True,
                       timeout=120)
    return r.returncode, [l.rstrip() for l in r.stdout.rstrip("\n").split("\n")] if r.stdout else [], r.stderr


def module_built():
    return os.path.isdir(os.path.join(BUILD, "python", "agvsim"))


def console_cases():
    cases = []
    for info, lines, _, at in blocks(read(os.path.join(JA, "README.md"))):
        if info != "console":
            continue
        current = None
        for line in lines:
            if line.startswith("$ "):
                current = [line[2:], []]
                cases.append(pytest.param(*current, id="line %d" % (at + 1)))
            elif current is not None:
                current[1].append(line.rstrip())
    return cases


@pytest.mark.parametrize("command, expected", console_cases())
def test_every_command_gives_the_output_shown(command, expected):
    if "python" in command and not module_built():
        pytest.skip("the Python module is not built")
    with tempfile.TemporaryDirectory() as cwd:
        status, got, err = run(command, cwd)
        assert status == 0, "%s: status %d: %s" % (command, status, err[-500:])
        assert matches(expected, got), "%s printed:\n%s" % (command, "\n".join(got))
        for name in re.findall(r"--plot (\S+)", command):
            assert os.path.getsize(os.path.join(cwd, name)) > 0, name


def test_every_python_example_with_its_output_prints_it():
    found = 0
    shown = blocks(read(os.path.join(JA, "README.md")))
    for (info, code, _, _), (next_info, output, _, _) in zip(shown, shown[1:]):
        if info != "python" or next_info != "text":
            continue
        if not module_built():
            pytest.skip("the Python module is not built")
        found += 1
        with tempfile.TemporaryDirectory() as cwd:
            env = environment()
            env["PYTHONPATH"] = os.path.join(BUILD, "python")
            r = subprocess.run(["/usr/bin/python3", "-c", "\n".join(code)], cwd=cwd, env=env, capture_output=True,
                               text=True, timeout=120)
            assert r.returncode == 0, r.stderr[-500:]
            assert [l.rstrip() for l in r.stdout.rstrip("\n").split("\n")] == output
    assert found >= 1


# the answers of the first run, after the prompts they answer
FIRST_RUN = ((" Input I= ", "1"), ("A L n=", "1 2 2"), ("fn(0.2Hz～4Hz)=", "1"))


def test_the_first_run_is_the_dialogue_as_the_terminal_shows_it():
    shown = [lines for info, lines, _, _ in blocks(read(os.path.join(JA, "README.md")))
             if info == "text" and lines and lines[0] == "移動ロボット(AGV)の走行のフィードバック制御"]
    assert len(shown) == 1
    script = "".join(a + "\n" for _, a in FIRST_RUN) + "\n"
    r = subprocess.run([os.path.join(BUILD, "agvsim")], input=script, env=environment(), capture_output=True,
                       text=True, timeout=120)
    text = r.stdout
    # at a terminal each answer stands after its prompt, with the Enter that ends it
    for prompt, answer in FIRST_RUN:
        at = text.index(prompt) + len(prompt)
        text = text[:at] + answer + "\n" + text[at:]
    assert [l.rstrip() for l in text.strip("\n").split("\n")] == shown[0]
