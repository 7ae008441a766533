#!/usr/bin/env python3
"""Checks the Windows program file: a 32-bit GUI program that imports only
Windows system DLLs and carries the icon group MAINICON, the manifest (with
per-monitor DPI awareness and the supported Windows versions) and a version
resource whose numbers, texts and manifest version agree (and equal VERSION
when it is given); hardened: the DLL characteristics of HARDENING (objdump
-p), no frame-based exception handler (which NO_SEH forbids) and, where the
file still has its symbols, the stack protector.

As a module: check(path, version) lists the problems; Pe reads program files.
As a command: check_exe.py PROGRAM.exe [VERSION]."""
import re
import struct
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

# advapi32: the stack protector seeds its guard from the system's random source.
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "comctl32.dll", "msvcrt.dll",
               "advapi32.dll"}
ICON_SIZES = [256, 128, 64, 48, 32, 16]
RT_ICON, RT_VERSION, RT_GROUP_ICON, RT_MANIFEST = 3, 16, 14, 24
# Windows 7, 8, 8.1 and 10/11.
SUPPORTED_OS = {"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
                "{1f676c76-80e1-4239-95bb-83d0f6d0da78}", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"}
# Per-monitor v2 where Windows knows it, the older declarations elsewhere.
DPI_SETTINGS = {
    "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}dpiAwareness": "PerMonitorV2,PerMonitor",
    "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}dpiAware": "true/pm",
}
# ASLR, DEP; no SEH handler in the image: its exceptions unwind with DWARF
# tables, and nothing in it puts a handler on the thread's frame chain (a
# write to %fs:0), which check() looks for; and no compatibility shims for
# Remote Desktop sessions.
HARDENING = ["DYNAMIC_BASE", "NX_COMPAT", "NO_SEH", "TERMINAL_SERVICE_AWARE"]
OBJDUMP = "i686-w64-mingw32-objdump"
VERSION_TEXTS = ["FileVersion", "ProductVersion", "ProductName", "FileDescription",
                 "OriginalFilename", "LegalCopyright"]


class Pe:
    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise ValueError("not an MZ program file")
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("no PE header")
        self.machine, sections, _, _, _, optional_size, _ = struct.unpack_from("<HHIIIHH", data, pe + 4)
        optional = pe + 24
        self.magic = struct.unpack_from("<H", data, optional)[0]
        self.subsystem = struct.unpack_from("<H", data, optional + 68)[0]
        self.directories = [struct.unpack_from("<II", data, optional + 96 + 8 * i) for i in range(16)]
        self.sections = []
        for i in range(sections):
            entry = optional + optional_size + 40 * i
            size, address, raw_size, raw = struct.unpack_from("<IIII", data, entry + 8)
            self.sections.append((address, max(size, raw_size), raw))

    def offset(self, rva):
        for address, size, raw in self.sections:
            if address <= rva < address + size:
                return rva - address + raw
        raise ValueError(f"address {rva:#x} outside every section")

    def c_string(self, rva):
        start = self.offset(rva)
        return self.data[start:self.data.index(b"\0", start)].decode("ascii")

    def imports(self):
        rva = self.directories[1][0]
        names = []
        while True:
            entry = struct.unpack_from("<5I", self.data, self.offset(rva))
            if entry[3] == 0:
                return names
            names.append(self.c_string(entry[3]))
            rva += 20

    def resources(self):
        """{(type, name): bytes of the first language}; names are ids or strings."""
        if self.directories[2][0] == 0:
            return {}
        base = self.offset(self.directories[2][0])

        def entries(directory):
            named, ids = struct.unpack_from("<HH", self.data, base + directory + 12)
            for i in range(named + ids):
                key, value = struct.unpack_from("<II", self.data, base + directory + 16 + 8 * i)
                if key & 0x80000000:
                    at = base + (key & 0x7FFFFFFF)
                    length = struct.unpack_from("<H", self.data, at)[0]
                    key = self.data[at + 2:at + 2 + 2 * length].decode("utf-16-le")
                yield key, value

        found = {}
        for kind, names in entries(0):
            for name, languages in entries(names & 0x7FFFFFFF):
                _, leaf = next(entries(languages & 0x7FFFFFFF))
                rva, size = struct.unpack_from("<II", self.data, base + leaf)
                found[(kind, name)] = self.data[self.offset(rva):self.offset(rva) + size]
        return found


def version_block(data, at=0):
    """(key, value, children) of one block of a version resource."""
    length, value_length, text = struct.unpack_from("<HHH", data, at)
    end = at + length
    key_end = at + 6
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[at + 6:key_end].decode("utf-16-le")
    value_at = (key_end + 2 + 3) & ~3
    value = data[value_at:value_at + value_length * (2 if text else 1)]
    children = []
    child = (value_at + len(value) + 3) & ~3
    while child < end:
        children.append(version_block(data, child))
        child = (child + struct.unpack_from("<H", data, child)[0] + 3) & ~3
    return key, value, children


def version_problems(resource, manifest, expected):
    """What is wrong with the version resource; `expected` is a version text or None."""
    key, fixed, children = version_block(resource)
    if key != "VS_VERSION_INFO" or struct.unpack_from("<I", fixed)[0] != 0xFEEF04BD:
        return ["the version resource has no fixed file information"]
    numbers = struct.unpack_from("<4I", fixed, 8)
    file_version, product_version = [
        ".".join(str(n) for n in (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF))
        for ms, ls in (numbers[:2], numbers[2:])]
    problems = []
    if product_version != file_version:
        problems.append(f"product version {product_version} differs from file version {file_version}")
    if expected is not None and file_version != expected + ".0":
        problems.append(f"file version {file_version}, not {expected}.0")
    tables = [table for name, _, blocks in children if name == "StringFileInfo" for table in blocks]
    if len(tables) != 1:
        return problems + [f"{len(tables)} string tables in the version resource, not 1"]
    texts = {name: value.decode("utf-16-le").rstrip("\0") for name, value, _ in tables[0][2]}
    for name in VERSION_TEXTS:
        if not texts.get(name):
            problems.append(f"the version resource has no {name}")
    for name in ("FileVersion", "ProductVersion"):
        if texts.get(name) and texts[name] + ".0" != file_version:
            problems.append(f"{name} {texts[name]!r} disagrees with the file version {file_version}")
    for name, wanted in (("ProductName", "KVR507"), ("OriginalFilename", "kvr507.exe")):
        if texts.get(name) and texts[name] != wanted:
            problems.append(f"{name} is {texts[name]!r}, not {wanted!r}")
    translations = [value for name, _, blocks in children if name == "VarFileInfo"
                    for _, value, _ in blocks]
    language, codepage = struct.unpack_from("<HH", translations[0]) if translations else (0, 0)
    if f"{language:04X}{codepage:04X}" != tables[0][0].upper():
        problems.append(f"the translation {language:04X}{codepage:04X} does not name "
                        f"the string table {tables[0][0]}")
    if f'name="KVR507" version="{file_version}"' not in manifest:
        problems.append(f"the manifest's assembly version is not {file_version}")
    return problems


def manifest_problems(manifest):
    """What the manifest lacks of the supported Windows versions and DPI awareness."""
    try:
        root = ElementTree.fromstring(manifest)
    except ElementTree.ParseError as error:
        return [f"the manifest is no XML document: {error}"]
    problems = []
    compatibility = "{urn:schemas-microsoft-com:compatibility.v1}"
    found = {os.get("Id", "").lower() for os in root.findall(
        f"{compatibility}compatibility/{compatibility}application/{compatibility}supportedOS")}
    if found != SUPPORTED_OS:
        problems.append(f"the manifest supports the Windows ids {sorted(found)}, "
                        f"not {sorted(SUPPORTED_OS)}")
    settings = root.findall("{urn:schemas-microsoft-com:asm.v3}application/"
                            "{urn:schemas-microsoft-com:asm.v3}windowsSettings/*")
    for tag, wanted in DPI_SETTINGS.items():
        values = ["".join((setting.text or "").split()) for setting in settings if setting.tag == tag]
        if values != [wanted]:
            problems.append(f"the manifest's {tag} is {values}, not [{wanted!r}]")
    return problems


def objdump(option, path):
    return subprocess.run([OBJDUMP, option, str(path)], check=True, capture_output=True,
                          text=True).stdout


def dll_characteristics(path):
    """The names objdump -p lists under DllCharacteristics."""
    lines = objdump("-p", path).splitlines()
    start = next(i for i, line in enumerate(lines) if line.startswith("DllCharacteristics"))
    names = []
    for line in lines[start + 1:]:
        if not line.startswith("\t\t"):
            return names
        names.append(line.strip())
    return names


def hardening_problems(path):
    problems = [f"not {flag}" for flag in HARDENING if flag not in dll_characteristics(path)]
    registrations = [line.strip() for line in objdump("-d", path).splitlines()
                     if re.search(r"%fs:0x0\b", line)]
    if registrations:
        problems.append(f"touches the frame chain of exception handlers, {registrations[0]!r}, "
                        "though NO_SEH says it has none")
    symbols = objdump("-t", path)
    if "[  0]" in symbols and "___stack_chk_fail" not in symbols:
        problems.append("built without the stack protector (no ___stack_chk_fail)")
    return problems


def check(path, expected_version=None):
    with open(path, "rb") as f:
        pe = Pe(f.read())
    problems = []
    if pe.machine != 0x14C or pe.magic != 0x10B:
        problems.append(f"not PE32 for Intel 80386 (machine {pe.machine:#x}, magic {pe.magic:#x})")
    if pe.subsystem != 2:
        problems.append(f"subsystem {pe.subsystem}, not the Windows GUI (2)")
    for dll in pe.imports():
        if dll.lower() not in SYSTEM_DLLS:
            problems.append(f"imports {dll}, which is no Windows system DLL")

    resources = pe.resources()
    group = resources.get((RT_GROUP_ICON, "MAINICON"))
    if group is None:
        problems.append("no icon group MAINICON")
    else:
        count = struct.unpack_from("<H", group, 4)[0]
        images = [struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i) for i in range(count)]
        sizes = [width or 256 for width, *_ in images]
        if sizes != ICON_SIZES:
            problems.append(f"MAINICON has the sizes {sizes}, not {ICON_SIZES}")
        for width, _, _, _, _, bits, _, icon_id in images:
            if bits != 32:
                problems.append(f"MAINICON image of {width or 256} pixels has {bits} bits a pixel")
            if (RT_ICON, icon_id) not in resources:
                problems.append(f"MAINICON names the missing icon {icon_id}")
    manifest = resources.get((RT_MANIFEST, 1), b"").decode("utf-8", "replace")
    for wanted in ('name="Microsoft.Windows.Common-Controls"', 'version="6.0.0.0"',
                   'publicKeyToken="6595b64144ccf1df"', 'level="asInvoker"'):
        if wanted not in manifest:
            problems.append(f"the manifest (RT_MANIFEST 1) lacks {wanted}")
    problems += manifest_problems(manifest)
    version = resources.get((RT_VERSION, 1))
    if version is None:
        problems.append("no version resource (VERSIONINFO 1)")
    else:
        problems += version_problems(version, manifest, expected_version)
    return problems + hardening_problems(path)


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit("usage: check_exe.py PROGRAM.exe [VERSION]")
    try:
        problems = check(*sys.argv[1:])
    except (OSError, ValueError, struct.error, subprocess.CalledProcessError) as error:
        problems = [f"cannot read it: {error}"]
    for problem in problems:
        print(f"{sys.argv[1]}: {problem}", file=sys.stderr)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
