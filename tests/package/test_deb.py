"""The Debian packages as they ship, one per architecture: their fields, their
files, their debug symbols, lintian, what apt makes of them, the validators
of the desktop entry, AppStream data and man page; then the program each
installs, extracted into a private root, end to end (another processor's
under qemu-user)."""

import configparser
import gzip
import io
import itertools
import os
import re
import shutil
import tarfile
import tempfile
import unittest
import xml.etree.ElementTree as ET
from pathlib import Path

from artifacts import (APP_ID, DEB_VERSION, DEBS, FUNCTION, FUNCTION_FILE, HERE, VERSION, artifact,
                       environment_without, function_line, hardening_claim, release_identity, run)
from smoke import run_smoke

ICON_SIZES = [16, 32, 48, 64, 128, 256]
PROGRAM = "usr/bin/kvr507"
# What the menu entry runs: a script that starts the program in the home folder.
START_SCRIPT = "usr/libexec/kvr507/start-in-home"


def expected_files():
    """Every file the package installs, with its mode."""
    files = {
        PROGRAM: 0o755,
        START_SCRIPT: 0o755,
        f"usr/share/applications/{APP_ID}.desktop": 0o644,
        f"usr/share/icons/hicolor/scalable/apps/{APP_ID}.svg": 0o644,
        f"usr/share/metainfo/{APP_ID}.metainfo.xml": 0o644,
        "usr/share/man/man1/kvr507.1.gz": 0o644,
    }
    for size in ICON_SIZES:
        files[f"usr/share/icons/hicolor/{size}x{size}/apps/{APP_ID}.png"] = 0o644
    for name in ("README", "copyright", "changelog.Debian.gz"):
        files[f"usr/share/doc/kvr507/{name}"] = 0o644
    return files


# The control-flow markings hardening-check checks, by the option that skips
# the check: the processors whose programs can carry one, its name in the
# GNU property note of a marked object, and the line of the report on it.
CONTROL_FLOW_MARKINGS = {"--nocfprotection": (("amd64", "i386"), "IBT", "Control flow integrity"),
                         "--nobranchprotection": (("arm64",), "BTI", "Branch Protection")}


def hardening_exceptions(arch):
    """What hardening-check cannot find in the program of `arch`: a
    control-flow marking of another processor (Debian 13's hardening-check
    looks for x86's IBT and arm64's BTI in every program; Debian 12's knows
    only x86's), and its own processor's, which the linker gives a program
    only if its C library's start files carry it too (Debian 12's do not)."""
    known = run(["hardening-check", "--help"], check=False).stdout  # exits 1
    triplet = run(["dpkg-architecture", f"--host-arch={arch}",
                   "-qDEB_HOST_GNU_TYPE"]).stdout.strip()
    exceptions = []
    for option, (processors, mark, _) in CONTROL_FLOW_MARKINGS.items():
        if option not in known:
            continue
        if arch in processors:
            start_file = run([f"{triplet}-gcc", "-print-file-name=Scrt1.o"]).stdout.strip()
            if mark in run(["readelf", "-n", start_file]).stdout:
                continue
        exceptions.append(option)
    return exceptions


def control_flow_line(report, arch):
    """The line of a hardening-check report on the marking of `arch`'s own
    processor; where it has none (Debian 12's knows x86's only), its one
    line on control flow, which then says "no"."""
    for processors, _, line in CONTROL_FLOW_MARKINGS.values():
        if arch in processors and f" {line}: " in report:
            return line
    return "Control flow integrity"


def control_flow_marks(program):
    """The control-flow features the program is marked for (its GNU
    property note: IBT, SHSTK on x86; BTI, PAC on arm64): what the kernel
    enforces."""
    notes = run(["readelf", "-n", str(program)]).stdout
    return set(re.findall(r"\b(IBT|SHSTK|BTI|PAC)\b",
                          "".join(re.findall(r"(?m)(?:x86|AArch64) feature: (.*)$", notes))))


def function_starts(program):
    """The start addresses of the functions of a program, from its unwind
    tables (which stripping keeps)."""
    frames = run(["readelf", "--debug-dump=frames", str(program)]).stdout
    return {int(a, 16) for a in re.findall(r"FDE cie=\w+ pc=([0-9a-f]+)\.\.", frames)}


def landing_marks(program, deb):
    """The addresses of the program's landing marks, the instructions that
    control-flow protection puts where an indirect call may land."""
    code = run([deb.objdump, "-d", "--no-show-raw-insn", str(program)]).stdout
    marks = "|".join(deb.landing_marks)
    return {int(a, 16) for a in re.findall(rf"(?m)^\s*([0-9a-f]+):\s+(?:{marks})\b", code)}


def control_fields(deb):
    """The fields of the package's control file; continuation lines kept."""
    fields, name = {}, None
    for line in run(["dpkg-deb", "-f", str(deb)]).stdout.splitlines():
        if line.startswith(" ") and name:
            fields[name] += "\n" + line
        else:
            name, _, value = line.partition(":")
            fields[name] = value.strip()
    return fields


def build_id(elf):
    """The GNU build id of an ELF file, in hex."""
    return re.search(r"Build ID: ([0-9a-f]+)", run(["readelf", "-n", str(elf)]).stdout).group(1)


def symbol_address(elf, name):
    """The address of the function `name` in the symbol table of `elf`."""
    table = run(["readelf", "-sW", "-C", str(elf)]).stdout
    return int(re.search(rf"(?m)^\s*\d+: ([0-9a-f]+)\s+\d+ FUNC .* {re.escape(name)}\([^)]*\)$",
                         table).group(1), 16)


def extract(deb):
    """A temporary root holding the package's files (dpkg-deb -x)."""
    root = Path(tempfile.mkdtemp(prefix="kvr507-deb-"))
    run(["dpkg-deb", "-x", str(deb), str(root)])
    return root


class DebianPackage(unittest.TestCase):
    """What each architecture's package must hold (a subtest each), and the
    files all share, checked in the first and compared in the others."""

    @classmethod
    def setUpClass(cls):
        cls.debs = {arch: artifact(deb.variable) for arch, deb in DEBS.items()}
        cls.dbgsyms = {arch: artifact(deb.dbgsym) for arch, deb in DEBS.items()}
        cls.roots = {arch: extract(deb) for arch, deb in cls.debs.items()}
        cls.root = next(iter(cls.roots.values()))

    @classmethod
    def tearDownClass(cls):
        for root in cls.roots.values():
            shutil.rmtree(root, ignore_errors=True)

    def test_file_name_and_fields(self):
        for arch, deb in self.debs.items():
            with self.subTest(arch):
                self.assertEqual(deb.name, f"kvr507_{DEB_VERSION}_{arch}.deb")
                fields = control_fields(deb)
                for name, value in (("Package", "kvr507"), ("Version", DEB_VERSION),
                                    ("Architecture", arch), ("Section", "utils"),
                                    ("Priority", "optional")):
                    self.assertEqual(fields.get(name), value, name)
                identity = release_identity()
                self.assertEqual(fields.get("Maintainer"), f"{identity['KVR507_PUBLISHER']} "
                                                           f"<{identity['KVR507_MAINTAINER_EMAIL']}>")
                self.assertEqual(fields.get("Homepage"), identity["KVR507_HOMEPAGE"] or None)
                synopsis, *long_lines = fields.get("Description", "").split("\n")
                self.assertTrue(synopsis, "no short description")
                self.assertGreaterEqual(len(long_lines), 3, "no long description")

    def test_installed_size_is_that_of_the_content(self):
        for arch, root in self.roots.items():
            with self.subTest(arch):
                # As dpkg-gencontrol counts it: each file its size in KiB rounded
                # up, every other entry 1 KiB, the package's root folder and its
                # control folder (DEBIAN) among them; not the blocks of the
                # staging filesystem.
                size = 2 + sum(-(-p.stat().st_size // 1024) if p.is_file() else 1
                               for p in root.rglob("*"))
                self.assertEqual(control_fields(self.debs[arch]).get("Installed-Size"), str(size))

    def test_depends_are_what_dpkg_shlibdeps_finds_and_the_same_for_each(self):
        found_depends = {}
        for arch, deb in self.debs.items():
            with self.subTest(arch):
                # dpkg-shlibdeps wants a source package's control file in its
                # folder, and looks in the libraries of the architecture it is told.
                with tempfile.TemporaryDirectory() as folder:
                    (Path(folder) / "debian").mkdir()
                    (Path(folder) / "debian" / "control").write_text(
                        "Source: kvr507\n\nPackage: kvr507\nArchitecture: any\n")
                    found = run(["dpkg-shlibdeps", "-O", str(self.roots[arch] / PROGRAM)],
                                cwd=folder, env=dict(os.environ, DEB_HOST_ARCH=arch)).stdout
                depends = re.search(r"^shlibs:Depends=(.*)$", found, re.M).group(1)
                print(f"\n{arch} Depends: {depends}")
                self.assertEqual(control_fields(deb).get("Depends"), depends)
                self.assertIn("libqt6widgets6", depends)
                found_depends[arch] = depends
        # One program: a library that only one build needs is one it links
        # without using it.
        self.assertEqual(len(set(found_depends.values())), 1, found_depends)

    def test_contents_are_exactly_the_installed_layout(self):
        for arch, deb in self.debs.items():
            with self.subTest(arch):
                self.check_contents(deb)

    def test_the_files_but_the_program_are_the_same_in_each_package(self):
        for arch, root in self.roots.items():
            with self.subTest(arch):
                self.assertEqual([f for f in expected_files() if f != PROGRAM
                                  and (root / f).read_bytes() != (self.root / f).read_bytes()], [])

    def check_contents(self, deb):
        data = run(["dpkg-deb", "--fsys-tarfile", str(deb)], text=False).stdout
        members = tarfile.open(fileobj=io.BytesIO(data)).getmembers()
        files = {m.name.removeprefix("./"): m.mode for m in members if not m.isdir()}
        folders = {m.name.removeprefix("./").rstrip("/") for m in members if m.isdir()} - {"", "."}
        wanted = expected_files()
        self.assertEqual(sorted(files), sorted(wanted))
        self.assertEqual({f: oct(m) for f, m in files.items()},
                         {f: oct(m) for f, m in wanted.items()})
        parents = {str(p) for f in wanted for p in Path(f).parents if str(p) != "."}
        self.assertEqual(sorted(folders), sorted(parents))
        for member in members:
            self.assertEqual((member.uid, member.gid, member.mode & 0o022 if member.isdir() else 0),
                             (0, 0, 0), member.name)
            self.assertTrue(member.isdir() or member.isfile(), f"{member.name} is a link")

    def test_copyright_names_every_other_projects_file_linked_into_the_program(self):
        # The symbol table of the debug symbols names each file linked in;
        # what is not the project's (its sources, and the Qt resource file
        # they are compiled into) the copyright file must name.
        ours = {p.name for p in (HERE.parents[1] / "src").rglob("*.cpp")}
        for arch, dbgsym in self.dbgsyms.items():
            with self.subTest(arch):
                root = extract(dbgsym)
                try:
                    debug_file = next((root / "usr/lib/debug/.build-id").rglob("*.debug"))
                    table = run(["readelf", "-sW", str(debug_file)]).stdout
                finally:
                    shutil.rmtree(root, ignore_errors=True)
                linked = set(re.findall(r"(?m)^\s*\d+: \S+\s+\d+ FILE\s+\S+\s+\S+\s+\S+ (\S+)$",
                                        table))
                theirs = {f for f in linked if f not in ours and not f.startswith("qrc_")}
                copyright_text = (self.roots[arch] / "usr/share/doc/kvr507/copyright").read_text()
                self.assertTrue(theirs, "no start files: the symbol table was not read")
                self.assertEqual({f for f in theirs if f not in copyright_text}, set())

    def test_lintian_reports_nothing(self):
        for arch, deb in self.debs.items():
            with self.subTest(arch):
                # The package and its debug symbols together, as one build's:
                # the latter's documentation folder is a link to the former's.
                self.assertEqual(lintian(deb, self.dbgsyms[arch]), (0, ""))

    def test_debug_symbols_are_found_by_the_programs_build_id(self):
        line = function_line()
        for arch, dbgsym in self.dbgsyms.items():
            with self.subTest(arch):
                self.assertEqual(control_fields(dbgsym).get("Version"), DEB_VERSION)
                root = extract(dbgsym)
                try:
                    program = self.roots[arch] / PROGRAM
                    program_id = build_id(program)
                    debug_files = [str(p.relative_to(root)) for p in root.rglob("*") if p.is_file()]
                    self.assertEqual(debug_files, [f"usr/lib/debug/.build-id/{program_id[:2]}/"
                                                   f"{program_id[2:]}.debug"])
                    debug_file = root / debug_files[0]
                    self.assertEqual(build_id(debug_file), program_id)
                    # elfutils, as a debugger does, finds the debug file by the
                    # stripped program's build id, and names the function and
                    # the line that begin at its address.
                    address = symbol_address(debug_file, FUNCTION)
                    found = run(["eu-addr2line", "-e", str(program), "-f", "-C",
                                 f"--debuginfo-path={root / 'usr/lib/debug'}", hex(address)],
                                env=environment_without("DEBUGINFOD_URLS")).stdout
                    self.assertRegex(found, rf"^{re.escape(FUNCTION)}\(.*\n.*/"
                                            rf"{re.escape(Path(FUNCTION_FILE).name)}:{line}\b")
                finally:
                    shutil.rmtree(root, ignore_errors=True)

    def test_program_is_hardened(self):
        for arch, root in self.roots.items():
            with self.subTest(arch):
                program = root / PROGRAM
                result = run(["hardening-check", *hardening_exceptions(arch), str(program)],
                             check=False)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                # Built for control-flow protection, whatever the start files
                # allow: most functions begin with the landing mark (not those
                # whose address is never taken).
                starts, marked = function_starts(program), landing_marks(program, DEBS[arch])
                self.assertGreater(len(starts & marked), len(starts) // 2,
                                   "built without control-flow protection")

    def test_readme_says_what_the_hardening_holds(self):
        # Instrumented always (test_program_is_hardened); enforced only where
        # the program is marked, and then hardening-check finds it too.
        claim = hardening_claim("Linux")
        for arch, root in self.roots.items():
            with self.subTest(arch):
                program = root / PROGRAM
                marked = bool(control_flow_marks(program))
                self.assertEqual("**not marked**" not in claim, marked, claim)
                report = run(["hardening-check", str(program)], check=False).stdout
                line = re.escape(control_flow_line(report, arch))
                self.assertRegex(report, rf"{line}: yes" if marked else rf"{line}: no\b")
                # README quotes each line of the report, its verdict's first word.
                for check, verdict in re.findall(r"(?m)^ ([^:\n]+): (\w+)", report):
                    self.assertIn(f'"{check}: {verdict}"', claim)

    def test_recommends_the_wayland_platform_plugin(self):
        for arch, deb in self.debs.items():
            with self.subTest(arch):
                self.assertEqual(control_fields(deb).get("Recommends"), "qt6-wayland")

    def test_apt_resolves_its_dependencies(self):
        for arch, deb in self.debs.items():
            with self.subTest(arch):
                # A simulation only: it changes nothing on the machine.
                result = run(["apt-get", "install", "--simulate", str(deb.resolve())], timeout=600)
                name, version = rf"kvr507(:{arch})?", re.escape(DEB_VERSION)
                self.assertRegex(result.stdout,
                                 rf"Inst {name} \(?{version}"
                                 rf"|{name} is already the newest version \({version}\)")

    def test_desktop_entry_and_appstream_data_validate(self):
        desktop = self.root / f"usr/share/applications/{APP_ID}.desktop"
        metainfo = self.root / f"usr/share/metainfo/{APP_ID}.metainfo.xml"
        result = run(["desktop-file-validate", str(desktop)])
        self.assertEqual(result.stdout + result.stderr, "")
        result = run(["appstreamcli", "validate", "--no-net", "--no-color", str(metainfo)])
        self.assertNotRegex(result.stdout, r"(?m)^[EW]:")

        component = ET.parse(metainfo).getroot()
        identity = release_identity()
        self.assertEqual(APP_ID, identity["KVR507_APP_ID"])
        self.assertEqual(component.findtext("id"), APP_ID)
        self.assertEqual((component.findtext("name"), component.findtext("developer/name")),
                         (identity["KVR507_NAME"], identity["KVR507_PUBLISHER"]))
        homepage = component.find("url[@type='homepage']")
        self.assertEqual(None if homepage is None else homepage.text,
                         identity["KVR507_HOMEPAGE"] or None)
        self.assertEqual(component.findtext("launchable"), desktop.name)
        self.assertEqual([r.get("version") for r in component.iter("release")], [VERSION])
        # A placeholder address is one a networked validation reports as missing.
        self.assertNotRegex(metainfo.read_text(), r"https?://([^/\s]*\.)?example\.(org|com|net)\b")
        entry = read_entry(desktop)
        self.assertEqual(entry["Icon"], APP_ID)

    def test_menu_entry_runs_the_start_script_without_quoting(self):
        # Launchers read quoting and variables in Exec each their own way:
        # a plain path is the one value they all read alike.
        entry = read_entry(self.root / f"usr/share/applications/{APP_ID}.desktop")
        self.assertEqual((entry["Exec"], entry["TryExec"]), (f"/{START_SCRIPT}",) * 2)
        script = (self.root / START_SCRIPT).read_text()
        self.assertTrue(script.startswith("#!/bin/sh\n"), script)
        self.assertRegex(script, rf'(?m)^cd "\$HOME" \|\| exit 1\nexec /{PROGRAM}$')

    def test_readme_is_for_users(self):
        readme = (self.root / "usr/share/doc/kvr507/README").read_text()
        for told in ("KVR507datafile.txt", "home folder", "desktop menu", "apt remove kvr507"):
            self.assertIn(told, readme)
        # Nothing of building, and no pointer to a file the package lacks.
        self.assertNotRegex(readme, r"(?i)cmake|\./(test|dist|run)\b|\bbuild/|\]\(|\.md\b")
        self.assertIn("file copyright", readme)

    def test_man_page_formats_without_warnings(self):
        page = self.root / "usr/share/man/man1/kvr507.1.gz"
        env = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8")
        result = run(["man", "--warnings", "-E", "UTF-8", "-l", str(page)], env=env)
        self.assertEqual(result.stderr, "")
        for section in ("NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "FILES"):
            self.assertRegex(result.stdout, rf"(?m)^{section}$")
        self.assertIn(f"KVR507 {VERSION}", result.stdout)
        self.assertIn("KVR507datafile.txt", result.stdout)
        self.assertRegex(run(["lexgrog", str(page)]).stdout, r'"kvr507 - \S')

    def test_changelog_carries_the_version(self):
        changelog = gzip.decompress(
            (self.root / "usr/share/doc/kvr507/changelog.Debian.gz").read_bytes())
        self.assertTrue(changelog.decode().startswith(f"kvr507 ({DEB_VERSION}) "))


class ExtractedProgram(unittest.TestCase):
    """The program file of each package, run where dpkg-deb -x put it; the
    menu entry, the same in all, from the native one."""

    @classmethod
    def setUpClass(cls):
        cls.roots = {arch: extract(artifact(deb.variable)) for arch, deb in DEBS.items()}
        cls.root = cls.roots["amd64"]

    @classmethod
    def tearDownClass(cls):
        for root in cls.roots.values():
            shutil.rmtree(root, ignore_errors=True)

    def test_smoke_scenarios(self):
        for arch, deb in DEBS.items():
            with self.subTest(arch):
                result = run_smoke(deb.runner + [self.roots[arch] / PROGRAM])
                self.assertEqual(result.returncode, 0, result.stdout)

    def test_wayland_fallback_with_the_recommended_plugin(self):
        installed = run(["dpkg-query", "-W", "-f=${Status}", "qt6-wayland"], check=False).stdout
        self.assertEqual(installed, "install ok installed", "qt6-wayland is not installed")
        result = run_smoke([self.root / PROGRAM], ["test_wayland"])
        self.assertEqual(result.returncode, 0, result.stdout)

    def test_menu_entry_starts_it_in_the_home_folder_from_each_launcher(self):
        self.map_menu_entry_into_root()
        for launcher, home_name in itertools.product(LAUNCHERS, ("home", "my home")):
            with self.subTest(launcher=launcher, home=home_name):
                self.start_from_menu(LAUNCHERS[launcher], home_name)

    def map_menu_entry_into_root(self):
        """The shipped entry and start script, with the installed paths they
        name pointed into the extracted root; byte for byte the same else."""
        entry = self.root / f"usr/share/applications/{APP_ID}.desktop"
        for shipped, names in ((entry, START_SCRIPT), (self.root / START_SCRIPT, PROGRAM)):
            installed = f"/{names}".encode()
            data = shipped.read_bytes()
            self.assertIn(installed, data, f"{shipped.name} does not name its installed path")
            shipped.write_bytes(data.replace(installed, str(self.root).encode() + installed))

    def start_from_menu(self, launcher_argv, home_name):
        """Starts the menu entry with a launcher, from a working folder that
        holds a data file of its own, and checks that the program reads the
        one in HOME."""
        from desktop import Desktop, WindowOwner, wait_until
        from program import Process
        from screens import DATA_FILE, MAIN, copy_readings, framed

        with tempfile.TemporaryDirectory() as folder, Desktop() as desktop:
            home, elsewhere = Path(folder) / home_name, Path(folder) / "elsewhere"
            for place in (home, elsewhere):
                place.mkdir()
                (place / DATA_FILE).write_bytes(place.name.encode() + b"\n")
            runtime = Path(folder) / "runtime"
            runtime.mkdir(0o700)
            env = desktop.env()
            for name in ("DBUS_SESSION_BUS_ADDRESS", "XDG_CONFIG_DIRS"):
                env.pop(name, None)
            # The launchers find the entry in the root's data folder; whatever
            # they or the program keep goes into the temporary folder.
            env.update(HOME=str(home), XDG_DATA_DIRS=str(self.root / "usr/share"),
                       XDG_DATA_HOME=str(home / ".local/share"),
                       XDG_CONFIG_HOME=str(home / ".config"), XDG_CACHE_HOME=str(home / ".cache"),
                       XDG_RUNTIME_DIR=str(runtime))
            # The launcher returns once it has started the program, which
            # writes into the launcher's log.
            process = Process(launcher_argv(self.root), elsewhere, env)
            # Started by the launcher: a process of ours only by its class.
            program = WindowOwner(Path(PROGRAM).name)
            try:
                self.assertEqual(process.wait_exit(60), 0, process.output())

                def probe():
                    lines = copy_readings(desktop, program) or []
                    return framed(home_name) in lines, lines
                wait_until(probe, 60, f"the reading of {home_name!r}'s data file; "
                                      f"the launcher's log: {process.output()!r}")
                desktop.close(MAIN, program)
                desktop.wait_gone(MAIN, program)
            finally:
                process.kill()


# lintian, reporting every tag, info and pedantic ones included. But one:
# the package is not in Debian, so its first changelog entry closes no bug
# asking for it; a Debian maintainer's would.
LINTIAN = ["lintian", "--fail-on", "error,warning,info,pedantic", "--tag-display-limit", "0",
           "--display-info", "--pedantic", "--suppress-tags", "initial-upload-closes-no-bugs"]


def lintian(*paths):
    """lintian's exit code and the tags it reports on packages (LINTIAN)."""
    result = run([*LINTIAN, *map(str, paths)], check=False, timeout=600)
    return result.returncode, result.stdout.strip()


def read_entry(path):
    """The keys of a desktop entry's main group."""
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(path)
    return entry["Desktop Entry"]


# Real launchers of desktop entries, given the extracted root: dex and
# IceWM's menu launcher run the entry's file, gtk-launch (GLib's reader)
# finds it by its id in XDG_DATA_DIRS.
LAUNCHERS = {
    "dex": lambda root: ["dex", str(root / f"usr/share/applications/{APP_ID}.desktop")],
    "gtk-launch": lambda root: ["gtk-launch", APP_ID],
    "icewm-menu-fdo": lambda root: ["icewm-menu-fdo",
                                    str(root / f"usr/share/applications/{APP_ID}.desktop")],
}


if __name__ == "__main__":
    unittest.main()
