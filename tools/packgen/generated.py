"""Pack files that a generator writes from other pack sources (clozepack.py, combopack.py):
writing them, and telling which of them a fresh run would change."""
import glob
import os
import sys


def _current(pack, rel):
    try:
        with open(os.path.join(pack, rel), encoding="utf-8") as f:
            return f.read()
    except OSError:
        return None


def _leftovers(pack, files, pattern):
    """Files matching pattern (relative to pack) that the generator no longer makes."""
    found = {os.path.relpath(p, pack) for p in glob.glob(os.path.join(pack, pattern))}
    return sorted(found - set(files))


def stale(pack, files, pattern):
    """(path, why) of each generated file that differs from files (path -> text)."""
    out = []
    for rel, text in sorted(files.items()):
        now = _current(pack, rel)
        if now is None:
            out.append((rel, "missing"))
        elif now != text:
            out.append((rel, "differs"))
    out += [(rel, "no longer generated") for rel in _leftovers(pack, files, pattern)]
    return out


def report_stale(pack, files, pattern, tool):
    """Prints each stale file; the exit status: 1 when there is one."""
    found = stale(pack, files, pattern)
    for rel, why in found:
        print(f"{os.path.join(pack, rel)}: stale ({why})", file=sys.stderr)
    if found:
        print(f"run /usr/bin/python3 tools/packgen/{tool} --pack {pack}", file=sys.stderr)
        return 1
    return 0


def write_all(pack, files, pattern):
    """Writes files and removes the leftovers of modules that are gone."""
    for rel, text in files.items():
        with open(os.path.join(pack, rel), "w", encoding="utf-8") as f:
            f.write(text)
    for rel in _leftovers(pack, files, pattern):
        os.remove(os.path.join(pack, rel))
