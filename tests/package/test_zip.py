"""The Windows zip as it ships: exactly the program, README.txt and
LICENSE.txt, the texts with CRLF line ends, the program as checked."""

import tempfile
import unittest
import zipfile
from pathlib import Path

from artifacts import HERE, VERSION, artifact
import check_exe  # noqa: E402 (found through artifacts)

FILES = ["kvr507.exe", "README.txt", "LICENSE.txt"]


class WindowsZip(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.path = artifact("KVR507_ZIP")
        cls.zip = zipfile.ZipFile(cls.path)

    @classmethod
    def tearDownClass(cls):
        cls.zip.close()

    def test_name_and_exactly_three_files(self):
        self.assertEqual(self.path.name, f"kvr507-{VERSION}-win32.zip")
        self.assertEqual(sorted(self.zip.namelist()), sorted(FILES))
        self.assertIsNone(self.zip.testzip())

    def test_texts_have_crlf_line_ends(self):
        for name in ("README.txt", "LICENSE.txt"):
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

    def test_program_file(self):
        with tempfile.TemporaryDirectory() as folder:
            program = Path(self.zip.extract("kvr507.exe", folder))
            self.assertEqual(check_exe.check(program, VERSION), [])


if __name__ == "__main__":
    unittest.main()
