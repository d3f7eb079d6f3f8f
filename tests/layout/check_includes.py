#!/usr/bin/env python3
"""Holds every #include under src/ and tools/ to the README's layout table.

The table under the README's "## Layout" heading has one row a folder; its
last column names what the files of that folder may include: other folders
of the table (in backticks, as `src/devices/`), the libraries below by
name, "nothing but its own files" (a remark in brackets allows nothing), or "anything" for a folder that is not
checked (rows outside src/ and tools/ are not read). A file belongs to the deepest folder of the table that holds it; a
folder named in the last column covers the files of its subfolders that have
no row of their own. The C and C++ libraries and the system's own headers
are open to every folder.

  check_includes.py SOURCE_DIR    prints each forbidden include; exit 1 if any
"""
import pathlib
import re
import sys

# The libraries the table may name, by the headers that belong to them.
LIBRARIES = {
    "SDL": re.compile(r"^(SDL2?/|SDL[_.])"),
    "Emscripten": re.compile(r"^emscripten([/.])"),
    "libpng": re.compile(r"^png(conf)?\.h$"),
    "zlib": re.compile(r"^zlib\.h$"),
    "X11": re.compile(r"^X11/"),
    "GoogleTest": re.compile(r"^(gtest|gmock)/"),
    "Google Benchmark": re.compile(r"^benchmark/"),
}
SCANNED = ("src", "tools")
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".c"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
UNCHECKED = "anything"
OWN_ONLY = "nothing but its own files"


class LayoutError(Exception):
    pass


def read_table(readme_text):
    """{folder: allowed} from the layout table; allowed is None for an
    unchecked folder, else a set of folders and library names."""
    section = re.search(r"^## Layout\s*$(.*?)(?=^## |\Z)", readme_text, re.M | re.S)
    if not section:
        raise LayoutError("the README has no '## Layout' section")
    rows = {}
    for line in section.group(1).splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) < 3 or not cells[0].startswith("`"):
            continue
        folder = cells[0].strip("`")
        if not folder.startswith(tuple(top + "/" for top in SCANNED)):
            continue  # data, tests, benchmarks: their own rules
        last = cells[-1]
        if last == UNCHECKED:
            rows[folder] = None
            continue
        last = re.sub(r"\([^)]*\)", "", last)  # a remark in brackets allows nothing
        allowed = set(re.findall(r"`([^`]+/)`", last))
        rest = re.sub(r"`[^`]+/`", "", last)
        for name in LIBRARIES:
            if re.search(r"(^|[\s,])" + re.escape(name) + r"($|[\s,])", rest):
                allowed.add(name)
                rest = rest.replace(name, "")
        rest = re.sub(r"\band\b", "", rest.replace(OWN_ONLY, "")).strip(" ,;.")
        if rest:
            raise LayoutError(f"the row of {folder} names what the check does not know: {rest!r}")
        rows[folder] = allowed
    if not rows:
        raise LayoutError("the layout table has no rows")
    for folder, allowed in rows.items():
        for entry in allowed or ():
            if entry not in LIBRARIES and entry not in rows:
                raise LayoutError(f"the row of {folder} names {entry}, which has no row of its own")
    return rows


def folder_of(path, rows):
    """The deepest folder of the table holding `path` (relative, posix)."""
    best = None
    for folder in rows:
        if path.startswith(folder) and (best is None or len(folder) > len(best)):
            best = folder
    return best


def resolve(root, including, name, quoted, by_name):
    """The included file relative to root, None for a header of the system."""
    candidates = []
    if quoted:
        candidates.append(including.parent / name)
    candidates.append(root / "src" / name)
    for c in candidates:
        if c.is_file():
            return c.resolve().relative_to(root.resolve()).as_posix()
    if not quoted:
        return None
    # A name found through an include directory of another folder (a
    # tool's own folder): the one file of that name in the scanned tree.
    found = by_name.get(pathlib.PurePosixPath(name).name, [])
    matches = [f for f in found if f.endswith("/" + name)]
    if len(matches) == 1:
        return matches[0]
    raise LayoutError(f'"{name}" names no single file of the tree ({len(matches)} found)')


def library_of(name):
    for library, pattern in LIBRARIES.items():
        if pattern.search(name):
            return library
    return None


def check(root):
    """The forbidden includes under root, one line each."""
    root = pathlib.Path(root)
    rows = read_table((root / "README.md").read_text(encoding="utf-8"))
    files = sorted(p for top in SCANNED for p in (root / top).rglob("*")
                   if p.is_file() and p.suffix in SOURCE_SUFFIXES)
    by_name = {}
    for f in files:
        by_name.setdefault(f.name, []).append(f.relative_to(root).as_posix())
    problems = []
    for f in files:
        relative = f.relative_to(root).as_posix()
        own = folder_of(relative, rows)
        if own is None:
            problems.append(f"{relative}: its folder has no row in the README's layout table")
            continue
        allowed = rows[own]
        if allowed is None:
            continue
        for number, line in enumerate(f.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            quoted, name = m.group(1) == '"', m.group(2)
            closing = '"' if quoted else ">"
            where = f"{relative}:{number}: #include {m.group(1)}{name}{closing}"
            try:
                target = resolve(root, f, name, quoted, by_name)
            except LayoutError as e:
                problems.append(f"{where}: {e}")
                continue
            if target is None:
                library = library_of(name)
                if library is not None and library not in allowed:
                    problems.append(f"{where}: {own} may not use {library}")
                continue
            theirs = folder_of(target, rows)
            if theirs != own and theirs not in allowed:
                problems.append(f"{where}: {own} may not include {theirs or target}")
    return problems


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__)
    try:
        problems = check(argv[1])
    except LayoutError as e:
        print(f"check_includes: {e}")
        return 1
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) break the README's layout table")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
