"""The release scripts on their own, at unit speed and without ./dist:
packaging/sign with throwaway keys on a small Windows program, and
packaging/source-package on a small git tree of the packaging files. The
build's tests run these; the tests of what ./dist ships are beside them."""

import email.utils
import gzip
import io
import os
import re
import shutil
import struct
import tarfile
import tempfile
import unittest
from pathlib import Path

from artifacts import run
from test_release import SOURCE
from test_signing import end_gpg_agent, make_keys

SIGN = SOURCE / "packaging/sign"
# Far from now and from the commit's time, so that neither passes for it;
# after the throwaway keys' time, which a signature may not precede.
EPOCH = 1_700_000_000


def small_program():
    """The bytes of a 32-bit Windows console program that only returns: the
    headers and one section, as much as the signing tools read."""
    dos = b"MZ" + bytes(0x3A) + struct.pack("<I", 0x40)
    coff = struct.pack("<HHIIIHH", 0x14C, 1, 0, 0, 0, 0xE0, 0x0102)
    optional = struct.pack("<HBBIIIIIIIIIHHHHHHIIIIHHIIIIII", 0x10B, 2, 0, 0x200, 0, 0, 0x1000,
                           0x1000, 0x2000, 0x400000, 0x1000, 0x200, 4, 0, 0, 0, 4, 0, 0, 0x2000,
                           0x200, 0, 3, 0, 0x100000, 0x1000, 0x100000, 0x1000, 0, 16)
    section = struct.pack("<8sIIIIIIHHI", b".text", 1, 0x1000, 0x200, 0x200, 0, 0, 0, 0,
                          0x60000020)
    headers = dos + b"PE\0\0" + coff + optional + bytes(16 * 8) + section
    return headers.ljust(0x200, b"\0") + b"\xC3".ljust(0x200, b"\0")  # ret


def environment(**variables):
    """The tests' environment without any keys of the caller's, and `variables`."""
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(("KVR507_SIGN", "KVR507_GPG")) and k != "SOURCE_DATE_EPOCH"}
    env.update(variables)
    return env


class Sign(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory(prefix="kvr507-sign-")
        cls.keys, cls.keyring, cls.certificate = make_keys(Path(cls.work.name) / "keys")

    @classmethod
    def tearDownClass(cls):
        end_gpg_agent(cls.keys["GNUPGHOME"])
        cls.work.cleanup()

    def setUp(self):
        folder = tempfile.TemporaryDirectory(prefix="kvr507-sign-case-")
        self.addCleanup(folder.cleanup)
        self.folder = Path(folder.name)
        self.program = self.folder / "kvr507.exe"
        self.program.write_bytes(small_program())

    def sign(self, *argv, **variables):
        return run([str(SIGN), *argv], check=False, env=environment(**variables))

    def signing_keys(self):
        return {"KVR507_SIGN_CERT": self.keys["KVR507_SIGN_CERT"],
                "KVR507_SIGN_KEY": self.keys["KVR507_SIGN_KEY"],
                "KVR507_SIGNATURES_OUT": str(self.folder / "signatures"),
                "SOURCE_DATE_EPOCH": str(EPOCH)}

    def verify(self, program):
        return run(["osslsigncode", "verify", "-CAfile", str(self.certificate),
                    "-in", str(program)], check=False)

    def assert_left_alone(self, before):
        self.assertEqual(self.program.read_bytes(), before)
        self.assertEqual(sorted(p.name for p in self.folder.iterdir()), ["kvr507.exe"])

    def test_keys_sign_the_program_in_place_and_a_rebuild_attaches_its_signature(self):
        unsigned = self.program.read_bytes()
        result = self.sign("exe", str(self.program), "kvr507.exe", **self.signing_keys())
        self.assertEqual(result.returncode, 0, result.stderr)
        verdict = self.verify(self.program)
        self.assertEqual(verdict.returncode, 0, verdict.stdout + verdict.stderr)
        signature = self.folder / "signatures/kvr507.exe"
        self.assertEqual(sorted(p.name for p in self.folder.iterdir()),
                         ["kvr507.exe", "signatures"])
        signed = self.program.read_bytes()

        # The same keys at the same time give the same bytes.
        self.program.write_bytes(unsigned)
        self.sign("exe", str(self.program), "kvr507.exe", **self.signing_keys())
        self.assertEqual(self.program.read_bytes(), signed)

        # Without keys, the signature attached to the unsigned program gives
        # the signed one.
        self.program.write_bytes(unsigned)
        kept = self.folder / "kept"
        signature.parent.rename(kept)
        result = self.sign("exe", str(self.program), "kvr507.exe", KVR507_SIGNATURES=str(kept))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(self.program.read_bytes(), signed)
        self.assertEqual(sorted(p.name for p in self.folder.iterdir()), ["kept", "kvr507.exe"])

    def test_without_keys_the_program_is_left_as_it_is(self):
        before = self.program.read_bytes()
        result = self.sign("exe", str(self.program), "kvr507.exe")
        self.assertEqual((result.returncode, result.stdout, result.stderr), (0, "", ""))
        self.assert_left_alone(before)

    def test_what_cannot_sign_fails_with_a_message_and_leaves_the_program(self):
        # A signature of other bytes: another program's.
        other = tempfile.TemporaryDirectory(prefix="kvr507-sign-other-")
        self.addCleanup(other.cleanup)
        changed = Path(other.name) / "kvr507.exe"
        changed.write_bytes(small_program().replace(b"\xC3", b"\x90\xC3", 1))
        signatures = Path(other.name) / "signatures"
        keys = dict(self.signing_keys(), KVR507_SIGNATURES_OUT=str(signatures))
        self.assertEqual(self.sign("exe", str(changed), "kvr507.exe", **keys).returncode, 0)

        keys = self.signing_keys()

        def without(name):
            return {k: v for k, v in keys.items() if k != name}

        cases = [
            ("a certificate without its key", without("KVR507_SIGN_KEY"),
             "KVR507_SIGN_CERT is set, KVR507_SIGN_KEY is not"),
            ("keys without the time", without("SOURCE_DATE_EPOCH"),
             "SOURCE_DATE_EPOCH is not set"),
            ("keys without a folder for the signature", without("KVR507_SIGNATURES_OUT"),
             "KVR507_SIGNATURES_OUT is not set"),
            ("a key that is none", dict(keys, KVR507_SIGN_KEY=str(changed)),
             "cannot sign kvr507.exe"),
            ("another program's signature", {"KVR507_SIGNATURES": str(signatures)},
             "does not fit this build's"),
            ("no signature of the program", {"KVR507_SIGNATURES": str(self.folder / "none")},
             "no signature of kvr507.exe in"),
        ]
        before = self.program.read_bytes()
        for name, variables, message in cases:
            with self.subTest(name):
                result = self.sign("exe", str(self.program), "kvr507.exe", **variables)
                self.assertEqual(result.returncode, 1)
                self.assertIn(message, result.stderr)
                self.assert_left_alone(before)

    def test_the_key_signs_the_checksums(self):
        sums = self.folder / "SHA256SUMS"
        sums.write_text("0" * 64 + "  kvr507.exe\n")
        result = self.sign("checksums", str(sums), GNUPGHOME=self.keys["GNUPGHOME"],
                           KVR507_GPG_KEY=self.keys["KVR507_GPG_KEY"],
                           SOURCE_DATE_EPOCH=str(EPOCH))
        self.assertEqual(result.returncode, 0, result.stderr)
        check = run(["gpgv", "--status-fd", "1", "--keyring", str(self.keyring), f"{sums}.asc",
                     str(sums)], check=False, env=environment(GNUPGHOME=self.keys["GNUPGHOME"]))
        self.assertEqual(check.returncode, 0, check.stderr)
        # Signed at the release's time, not at the signing's.
        valid = next(line.split() for line in check.stdout.splitlines()
                     if line.startswith("[GNUPG:] VALIDSIG "))
        self.assertEqual(valid[4], str(EPOCH))


class SourcePackage(unittest.TestCase):
    """packaging/source-package in a git tree of its own: the packaging
    files of this source, one commit made long before EPOCH."""

    FILES = ["CMakeLists.txt", "LICENSE", "packaging/source-package", "packaging/release.env",
             "packaging/debian"]

    def setUp(self):
        folder = tempfile.TemporaryDirectory(prefix="kvr507-source-package-")
        self.addCleanup(folder.cleanup)
        self.tree, self.out = Path(folder.name) / "tree", Path(folder.name) / "out"
        for name in self.FILES:
            if (SOURCE / name).is_dir():
                shutil.copytree(SOURCE / name, self.tree / name)
            else:
                (self.tree / name).parent.mkdir(parents=True, exist_ok=True)
                shutil.copy2(SOURCE / name, self.tree / name)
        self.git("init", "--quiet")
        self.git("add", ".")
        self.git("commit", "--quiet", "-m", "packaging")
        self.version = re.search(r"(?m)^project\(KVR507 VERSION (\S+)",
                                 (self.tree / "CMakeLists.txt").read_text())[1]

    def git(self, *argv):
        identity = {f"GIT_{who}_{what}": value for who in ("AUTHOR", "COMMITTER")
                    for what, value in (("NAME", "test"), ("EMAIL", "test@kvr507.invalid"),
                                        ("DATE", "@1000000000 +0000"))}
        return run(["git", "-c", "commit.gpgsign=false", *argv], cwd=self.tree,
                   env=environment(**identity)).stdout

    def source_package(self):
        result = run([str(self.tree / "packaging/source-package"), str(self.out)], check=False,
                     env=environment(SOURCE_DATE_EPOCH=str(EPOCH)))
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def orig(self):
        data = (self.out / f"kvr507_{self.version}.orig.tar.gz").read_bytes()
        return tarfile.open(fileobj=io.BytesIO(gzip.decompress(data)))

    def test_the_changelog_is_dated_at_the_release_time(self):
        self.source_package()
        changelog = (self.out / f"kvr507-{self.version}/debian/changelog").read_text()
        self.assertRegex(changelog, rf"^kvr507 \({re.escape(self.version)}-\d+\) ")
        trailer = re.search(r"(?m)^ -- .*?  (.+)$", changelog)[1]
        self.assertEqual(trailer, email.utils.formatdate(EPOCH, usegmt=True).replace("GMT",
                                                                                        "+0000"))
        self.assertTrue((self.out / f"kvr507_{self.version}-1.dsc").is_file())

    def test_changes_not_committed_are_packaged_at_the_release_time_files_not_tracked_are_not(self):
        (self.tree / "LICENSE").write_text("changed\n")
        (self.tree / "build.log").write_text("not tracked\n")
        status = self.git("status", "--porcelain")
        self.source_package()
        with self.orig() as archive:
            members = {m.name: m for m in archive.getmembers()}
            prefix = f"kvr507-{self.version}/"
            self.assertEqual(archive.extractfile(prefix + "LICENSE").read(), b"changed\n")
            self.assertNotIn(prefix + "build.log", members)
            self.assertEqual({m.mtime for m in members.values()}, {EPOCH})
        # The real index and HEAD are as they were.
        self.assertEqual(self.git("status", "--porcelain"), status)
        self.assertEqual(self.git("rev-list", "--count", "HEAD").strip(), "1")


if __name__ == "__main__":
    unittest.main()
