#!/usr/bin/env python3
"""Checks that the third-party notices of the Windows program name every
component linked into it statically: the linker's map of kvr507.exe lists
each archive member and object it took; everything not built here must
belong to a component of COMPONENTS, and each component used must be named
in the notices. A library added to the link without its notice fails here.

As a command: check_notices.py LINK_MAP NOTICES."""
import re
import sys
from pathlib import Path

# The name the notices give a component, and the files of the toolchain that
# are part of it (file names, as the map shows them).
COMPONENTS = {
    "winpthreads": [r"libpthread\.a", r"libwinpthread\.a"],
    "libgcc": [r"libgcc\.a", r"libgcc_eh\.a", r"crtbegin\.o", r"crtend\.o"],
    "libstdc++": [r"libstdc\+\+\.a"],
    "libssp": [r"libssp\.a", r"libssp_nonshared\.a"],
    # The start-up code, the C runtime's additions and the import libraries
    # of the Windows DLLs, all of mingw-w64's own folder of libraries.
    "mingw-w64 runtime": [r"crt2\.o", r"libmingw32\.a", r"libmingwex\.a", r"libmoldname\.a",
                          r"lib(kernel32|user32|gdi32|comctl32|comdlg32|advapi32|shell32|ole32"
                          r"|oleaut32|uuid|winspool|msvcrt)\.a"],
}


def linked_files(link_map):
    """The archives and objects whose code the map shows in the program."""
    text = Path(link_map).read_text()
    members = re.findall(r"(?m)^(\S+\.a)\(", text)
    objects = re.findall(r"(?m)^LOAD (\S+\.o)$", text)
    return {Path(p) for p in members + objects}


def problems(link_map, notices):
    notices_text = Path(notices).read_text()
    found, unknown = set(), set()
    for path in linked_files(link_map):
        if not path.is_absolute():
            continue  # KVR507's own code, named from the build folder
        names = [name for name, files in COMPONENTS.items()
                 if any(re.fullmatch(f, path.name) for f in files)]
        found.update(names) if names else unknown.add(str(path))
    result = [f"{p}: linked in, but of no component the notices know" for p in sorted(unknown)]
    result += [f"{name} is linked in, but the notices do not name it"
               for name in sorted(found) if name not in notices_text]
    if not found:
        result.append("the map shows no third-party code at all: is it the map of a static link?")
    return result


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: check_notices.py LINK_MAP NOTICES")
    found = problems(*sys.argv[1:])
    for problem in found:
        print(problem, file=sys.stderr)
    sys.exit(1 if found else 0)


if __name__ == "__main__":
    main()
