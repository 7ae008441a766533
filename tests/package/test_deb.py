"""The Debian package as it ships: its fields, its files, lintian, what apt
makes of it, the validators of its desktop entry, AppStream data and man page;
then the program it installs, extracted into a private root, end to end."""

import configparser
import gzip
import io
import os
import re
import shutil
import tarfile
import tempfile
import unittest
import xml.etree.ElementTree as ET
from pathlib import Path

from artifacts import APP_ID, VERSION, artifact, run
from smoke import run_smoke

ICON_SIZES = [16, 32, 48, 64, 128, 256]


def expected_files():
    """Every file the package installs, with its mode."""
    files = {
        "usr/bin/kvr507": 0o755,
        f"usr/share/applications/{APP_ID}.desktop": 0o644,
        f"usr/share/icons/hicolor/scalable/apps/{APP_ID}.svg": 0o644,
        f"usr/share/metainfo/{APP_ID}.metainfo.xml": 0o644,
        "usr/share/man/man1/kvr507.1.gz": 0o644,
    }
    for size in ICON_SIZES:
        files[f"usr/share/icons/hicolor/{size}x{size}/apps/{APP_ID}.png"] = 0o644
    for name in ("README.md", "LICENSE", "copyright", "changelog.gz"):
        files[f"usr/share/doc/kvr507/{name}"] = 0o644
    return files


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


def extract(deb):
    """A temporary root holding the package's files (dpkg-deb -x)."""
    root = Path(tempfile.mkdtemp(prefix="kvr507-deb-"))
    run(["dpkg-deb", "-x", str(deb), str(root)])
    return root


class DebianPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.deb = artifact("KVR507_DEB")
        cls.root = extract(cls.deb)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.root, ignore_errors=True)

    def test_file_name_and_fields(self):
        self.assertEqual(self.deb.name, f"kvr507_{VERSION}_amd64.deb")
        fields = control_fields(self.deb)
        for name, value in (("Package", "kvr507"), ("Version", VERSION),
                            ("Architecture", "amd64"), ("Section", "utils"),
                            ("Priority", "optional")):
            self.assertEqual(fields.get(name), value, name)
        self.assertRegex(fields.get("Maintainer", ""), r"^[^<>]+ <[^@<>\s]+@[^@<>\s]+>$")
        synopsis, *long_lines = fields.get("Description", "").split("\n")
        self.assertTrue(synopsis, "no short description")
        self.assertGreaterEqual(len(long_lines), 3, "no long description")

    def test_depends_are_what_dpkg_shlibdeps_finds(self):
        # dpkg-shlibdeps wants a source package's control file in its folder.
        with tempfile.TemporaryDirectory() as folder:
            (Path(folder) / "debian").mkdir()
            (Path(folder) / "debian" / "control").write_text(
                "Source: kvr507\n\nPackage: kvr507\nArchitecture: any\n")
            found = run(["dpkg-shlibdeps", "-O", str(self.root / "usr/bin/kvr507")],
                        cwd=folder).stdout
        depends = re.search(r"^shlibs:Depends=(.*)$", found, re.M).group(1)
        self.assertEqual(control_fields(self.deb).get("Depends"), depends)
        self.assertIn("libqt6widgets6", depends)

    def test_contents_are_exactly_the_installed_layout(self):
        data = run(["dpkg-deb", "--fsys-tarfile", str(self.deb)], text=False).stdout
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

    def test_lintian_reports_no_error(self):
        result = run(["lintian", "--fail-on", "error", "--tag-display-limit", "0", "--display-info",
                      str(self.deb)], check=False, timeout=600)
        tags = result.stdout.strip()
        print(f"\nlintian: {tags or 'no tags'}")
        self.assertEqual(result.returncode, 0, f"{tags}\n{result.stderr}")
        self.assertNotRegex(tags, r"(?m)^E:")

    def test_apt_resolves_its_dependencies(self):
        # A simulation only: it changes nothing on the machine.
        result = run(["apt-get", "install", "--simulate", str(self.deb.resolve())], timeout=600)
        self.assertRegex(result.stdout, rf"Inst kvr507 \(?{re.escape(VERSION)}"
                                        rf"|kvr507 is already the newest version \({re.escape(VERSION)}\)")

    def test_desktop_entry_and_appstream_data_validate(self):
        desktop = self.root / f"usr/share/applications/{APP_ID}.desktop"
        metainfo = self.root / f"usr/share/metainfo/{APP_ID}.metainfo.xml"
        result = run(["desktop-file-validate", str(desktop)])
        self.assertEqual(result.stdout + result.stderr, "")
        result = run(["appstreamcli", "validate", "--no-net", "--no-color", str(metainfo)])
        self.assertNotRegex(result.stdout, r"(?m)^[EW]:")

        component = ET.parse(metainfo).getroot()
        self.assertEqual(component.findtext("id"), APP_ID)
        self.assertEqual(component.findtext("launchable"), desktop.name)
        self.assertEqual([r.get("version") for r in component.iter("release")], [VERSION])
        entry = configparser.ConfigParser(interpolation=None)
        entry.read(desktop)
        self.assertEqual(entry["Desktop Entry"]["Icon"], APP_ID)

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
        changelog = gzip.decompress((self.root / "usr/share/doc/kvr507/changelog.gz").read_bytes())
        self.assertTrue(changelog.decode().startswith(f"kvr507 ({VERSION}) "))


class ExtractedProgram(unittest.TestCase):
    """The program file of the package, run where dpkg-deb -x put it."""

    @classmethod
    def setUpClass(cls):
        cls.root = extract(artifact("KVR507_DEB"))
        cls.program = cls.root / "usr/bin/kvr507"

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.root, ignore_errors=True)

    def test_smoke_scenarios(self):
        result = run_smoke([self.program])
        self.assertEqual(result.returncode, 0, result.stdout)

    def test_menu_entry_runs_it_in_the_home_folder(self):
        from desktop import Desktop, wait_until
        from program import Process
        from screens import DATA_FILE, MAIN, copy_readings, framed

        entry = configparser.ConfigParser(interpolation=None)
        entry.read(self.root / f"usr/share/applications/{APP_ID}.desktop")
        argv = exec_argv(entry["Desktop Entry"]["Exec"])
        with tempfile.TemporaryDirectory() as home, tempfile.TemporaryDirectory() as elsewhere:
            # A launcher started in another folder, which holds a data file too.
            (Path(home) / DATA_FILE).write_bytes(b"home\n")
            (Path(elsewhere) / DATA_FILE).write_bytes(b"elsewhere\n")
            with Desktop() as desktop:
                env = desktop.env()
                env.update(HOME=home, PATH=f"{self.program.parent}{os.pathsep}{env['PATH']}")
                process = Process(argv, elsewhere, env)
                try:
                    def probe():
                        lines = copy_readings(desktop) or []
                        return framed("home") in lines, lines
                    wait_until(probe, 60, "the reading of the home folder's data file")
                    desktop.close(MAIN)
                    self.assertEqual(process.wait_exit(), 0, process.output())
                finally:
                    process.kill()


def exec_argv(value):
    """The argument vector of a desktop entry's Exec value: the string escapes
    first, then the quoting rules of desktop entries."""
    value = re.sub(r"\\(.)", lambda m: {"s": " ", "n": "\n", "t": "\t", "r": "\r"}
                   .get(m.group(1), m.group(1)), value)
    argv, current, in_argument, quoted, i = [], [], False, False, 0
    while i < len(value):
        c = value[i]
        if quoted and c == "\\" and value[i + 1:i + 2] in ('"', "`", "$", "\\"):
            current.append(value[i + 1])
            i += 1
        elif c == '"':
            quoted, in_argument = not quoted, True
        elif c == " " and not quoted:
            if in_argument:
                argv.append("".join(current))
            current, in_argument = [], False
        else:
            current.append(c)
            in_argument = True
        i += 1
    if quoted:
        raise ValueError(f"unterminated quote in Exec={value}")
    if in_argument:
        argv.append("".join(current))
    return argv


if __name__ == "__main__":
    unittest.main()
