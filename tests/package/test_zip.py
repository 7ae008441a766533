"""The Windows zip as it ships: exactly the program, README.txt, LICENSE.txt
and NOTICES.txt, the texts with CRLF line ends, the program as checked, and
its debug information, shipped beside the zip."""

import re
import shutil
import struct
import tempfile
import unittest
import zipfile
from pathlib import Path

from artifacts import (FUNCTION, FUNCTION_FILE, HERE, VERSION, WINDOWS_FILES as FILES, artifact,
                       environment_without, function_line, hardening_claim, run)
import check_exe  # noqa: E402 (found through artifacts)


def owner(extra):
    """(uid, gid) of a member's Unix owner field (0x7875), (0, 0) without one."""
    at = 0
    while at + 4 <= len(extra):
        kind, size = struct.unpack_from("<HH", extra, at)
        if kind == 0x7875:
            uid_size = extra[at + 5]
            uid = int.from_bytes(extra[at + 6:at + 6 + uid_size], "little")
            gid_size = extra[at + 6 + uid_size]
            gid_at = at + 7 + uid_size
            return uid, int.from_bytes(extra[gid_at:gid_at + gid_size], "little")
        at += 4 + size
    return 0, 0


class WindowsZip(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.path = artifact("KVR507_ZIP")
        cls.zip = zipfile.ZipFile(cls.path)

    @classmethod
    def tearDownClass(cls):
        cls.zip.close()

    def test_name_and_exactly_its_files(self):
        self.assertEqual(self.path.name, f"kvr507-{VERSION}-win32.zip")
        self.assertEqual(sorted(self.zip.namelist()), sorted(FILES))
        self.assertIsNone(self.zip.testzip())

    def test_members_in_name_order_without_their_builders_ids(self):
        # Whatever order the build folder lists them in, and whoever built it.
        self.assertEqual(self.zip.namelist(), sorted(FILES))
        for member in self.zip.infolist():
            with self.subTest(member.filename):
                self.assertEqual(owner(member.extra), (0, 0))

    def test_texts_have_crlf_line_ends(self):
        for name in ("README.txt", "LICENSE.txt", "NOTICES.txt"):
            with self.subTest(name):
                text = self.zip.read(name)
                self.assertTrue(text.endswith(b"\r\n"))
                self.assertEqual(text.count(b"\n"), text.count(b"\r\n"), "a bare LF")
                self.assertEqual(text.count(b"\r"), text.count(b"\r\n"), "a bare CR")
        readme = self.zip.read("README.txt").decode("ascii")
        self.assertTrue(readme.startswith(f"KVR507 {VERSION} for Windows\r\n"))
        self.assertIn("KVR507datafile.txt", readme)
        license_text = (HERE.parent.parent / "LICENSE").read_bytes()
        self.assertEqual(self.zip.read("LICENSE.txt"), license_text.replace(b"\n", b"\r\n"))
        # Which components the notices must name is checked at the link
        # (tests/win32/check_notices.py); here, that they ship.
        notices = (HERE.parents[1] / "packaging/windows-notices.txt").read_bytes()
        self.assertEqual(self.zip.read("NOTICES.txt"), notices.replace(b"\n", b"\r\n"))

    def test_debugger_finds_the_debug_information_that_the_program_names(self):
        line = function_line()
        with tempfile.TemporaryDirectory() as folder:
            program = Path(self.zip.extract("kvr507.exe", folder))
            ask = ["gdb", "-batch", "-nx", "-ex", f"info line {FUNCTION}", str(program)]
            # Only the files here: no debuginfod server is asked.
            env = environment_without("DEBUGINFOD_URLS")
            alone = run(ask, check=False, env=env)
            self.assertIn("No symbol table is loaded", alone.stdout + alone.stderr,
                          "the program is not stripped")
            # gdb follows the program's .gnu_debuglink to the file beside it,
            # which it takes only if its checksum is the one named there.
            shutil.copy(artifact("KVR507_EXE_DEBUG"), folder)
            found = run(ask, env=env)
            self.assertNotIn("does not match", found.stdout + found.stderr)
            self.assertRegex(found.stdout, rf'^Line {line} of "{re.escape(FUNCTION_FILE)}"')

    def test_program_file(self):
        with tempfile.TemporaryDirectory() as folder:
            program = Path(self.zip.extract("kvr507.exe", folder))
            self.assertEqual(check_exe.check(program, VERSION), [])
            # README claims the flags the check requires, and no others.
            claim = hardening_claim("Windows")
            self.assertEqual(set(re.findall(r"`([A-Z_]+)`", claim)), set(check_exe.HARDENING))


if __name__ == "__main__":
    unittest.main()
