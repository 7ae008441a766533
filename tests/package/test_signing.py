"""The release as ./dist signs it when it is given keys: throwaway keys made
in a temporary folder (an OpenPGP key in a GnuPG home of its own, a
self-signed code-signing certificate), two signed builds of a copy of the
source, and a rebuild without keys that attaches the first one's
signatures. gpgv accepts SHA256SUMS.asc, osslsigncode all three Windows
programs (the uninstaller as the signed setup installs it, under wine); the
build information records the signed programs; the two signed builds are
the same bytes, and the unsigned build with the release's signatures
attached is the release, but for the build information (and the checksum
and signature over it), whose bytes are its own build's."""

import os
import shutil
import struct
import subprocess
import tempfile
import zipfile
from pathlib import Path

from artifacts import artifact, run
from test_release import (REPRODUCIBLE, SOURCE, checksums, checksums_but_build_information,
                          copy_of_source, deb822, recorded_checksums, recorded_packages)
from test_setup import SetupCase

# Before every release this test signs: the signatures' time is the release's,
# and a signature older than its key is refused.
KEY_TIME = "20200101T000000"
# What signing changes: the Windows programs.
SIGNED = ["KVR507_ZIP", "KVR507_SETUP"]


def make_keys(folder):
    """The variables that give ./dist throwaway keys made in `folder`, and
    the public halves: (environment, OpenPGP keyring, certificate)."""
    gnupg = folder / "gnupg"
    gnupg.mkdir(mode=0o700, parents=True)
    gpg = ["gpg", "--homedir", str(gnupg), "--batch"]
    run([*gpg, "--passphrase", "", "--faked-system-time", KEY_TIME, "--quick-gen-key",
         "KVR507 test release <release@kvr507.invalid>", "rsa3072", "sign", "never"])
    fingerprint = next(line.split(":")[9] for line in
                       run([*gpg, "--with-colons", "--list-keys"]).stdout.splitlines()
                       if line.startswith("fpr:"))
    keyring = folder / "release.gpg"
    keyring.write_bytes(run([*gpg, "--export", fingerprint], text=False).stdout)
    certificate, key = folder / "signer.pem", folder / "signer-key.pem"
    run(["openssl", "req", "-x509", "-newkey", "rsa:3072", "-nodes", "-days", "36500",
         "-subj", "/CN=KVR507 test signer", "-addext", "keyUsage=digitalSignature",
         "-addext", "extendedKeyUsage=codeSigning",
         "-keyout", str(key), "-out", str(certificate)])
    env = {"GNUPGHOME": str(gnupg), "KVR507_GPG_KEY": fingerprint,
           "KVR507_SIGN_CERT": str(certificate), "KVR507_SIGN_KEY": str(key)}
    return env, keyring, certificate


def end_gpg_agent(gnupg):
    subprocess.run(["gpgconf", "--homedir", gnupg, "--kill", "all"], timeout=60,
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def without_keys(**variables):
    """The environment less any keys or signatures of the caller's, and
    `variables`."""
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(("KVR507_SIGN", "KVR507_GPG"))}
    env.update(variables)
    return env


def dist(source, variables, into):
    """./dist in `source` with `variables` (keys, or a release's signatures),
    its build/dist copied to `into`."""
    env = without_keys(**variables, KVR507_JOBS=os.environ.get("KVR507_JOBS", "4"))
    result = run(["./dist"], cwd=source, env=env, check=False, timeout=2400)
    if result.returncode != 0:
        raise AssertionError(f"./dist failed ({result.returncode}):\n"
                             f"{(result.stdout + result.stderr)[-6000:]}")
    shutil.copytree(source / "build" / "dist", into)
    return into


def files(folder):
    """{name: bytes} of every file under `folder`."""
    return {str(p.relative_to(folder)): p.read_bytes() for p in sorted(folder.rglob("*"))
            if p.is_file()}


def program_of(zip_path, folder):
    with zipfile.ZipFile(zip_path) as shipped:
        return Path(shipped.extract("kvr507.exe", folder))


class SignedRelease(SetupCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.work = tempfile.TemporaryDirectory(prefix="kvr507-signing-")
        work = Path(cls.work.name)
        try:
            keys, cls.keyring, cls.certificate = make_keys(work / "keys")
            cls.gnupg = keys["GNUPGHOME"]
            source = work / "source"
            copy_of_source(source)
            cls.signed = dist(source, keys, work / "signed")
            cls.signed_again = dist(source, keys, work / "signed again")
            cls.rebuilt = dist(source, {"KVR507_SIGNATURES": str(cls.signed / "signatures")},
                               work / "rebuilt")
        except BaseException:
            cls.tearDownClass()
            raise
        cls.setup = cls.signed / artifact("KVR507_SETUP").name

    @classmethod
    def tearDownClass(cls):
        if hasattr(cls, "gnupg"):
            end_gpg_agent(cls.gnupg)
        cls.work.cleanup()
        super().tearDownClass()

    def verify(self, program):
        """osslsigncode's verdict on a program, against the test's certificate."""
        result = run(["osslsigncode", "verify", "-CAfile", str(self.certificate),
                      "-in", str(program)], check=False)
        self.assertEqual(result.returncode, 0, f"{program.name}: {result.stdout}{result.stderr}")
        self.assertIn("Signature verification: ok", result.stdout)

    def gpgv(self, signature, signed):
        # The test's GnuPG home, so that gpgv finds nothing of the user's.
        return run(["gpgv", "--keyring", str(self.keyring), str(signature), str(signed)],
                   env=dict(os.environ, GNUPGHOME=self.gnupg), check=False)

    def test_gpgv_accepts_the_checksums_signature(self):
        signature = self.signed / "SHA256SUMS.asc"
        self.assertTrue(signature.read_text().startswith("-----BEGIN PGP SIGNATURE-----\n"))
        result = self.gpgv(signature, self.signed / "SHA256SUMS")
        self.assertEqual(result.returncode, 0, result.stderr)
        run(["sha256sum", "--check", "--strict", "SHA256SUMS"], cwd=self.signed)
        # A changed SHA256SUMS is refused.
        changed = Path(self.work.name) / "SHA256SUMS"
        changed.write_bytes((self.signed / "SHA256SUMS").read_bytes().replace(b"  ", b"  x", 1))
        result = self.gpgv(signature, changed)
        self.assertNotEqual(result.returncode, 0)

    def test_osslsigncode_accepts_the_three_programs(self):
        with tempfile.TemporaryDirectory() as folder:
            self.verify(program_of(self.signed / artifact("KVR507_ZIP").name, folder))
        self.verify(self.setup)
        # The uninstaller exists once the setup has written it.
        self.install()
        self.wait_for_wine()
        installed = self.unix_path(self.uninstall_values()["InstallLocation"])
        for name in ("uninstall.exe", "kvr507.exe"):
            with self.subTest(name):
                self.verify(installed / name)
        # Signed, the uninstaller still does its work.
        self.quiet_uninstall()
        self.assertFalse(installed.exists(), "the install folder is left")

    def unix_path(self, windows_path):
        return Path(self.wine("winepath", "-u", windows_path).stdout.strip())

    def test_build_information_records_the_signed_programs_and_the_signing_tools(self):
        fields = deb822((self.signed / artifact("KVR507_BUILDINFO").name).read_text())
        self.assertEqual(recorded_checksums(fields),
                         checksums(self.signed / artifact(variable).name
                                   for variable in REPRODUCIBLE))
        sign = run([str(SOURCE / "tools/install-deps"), "--list", "sign"]).stdout.split()
        self.assertEqual([p for p in sign if p not in recorded_packages(fields)], [])

    def test_two_signed_builds_are_identical(self):
        first, second = files(self.signed), files(self.signed_again)
        self.assertEqual(sorted(first), sorted(second))
        # But for each build's record, its checksum and the signature over it.
        record = {artifact("KVR507_BUILDINFO").name, "SHA256SUMS", "SHA256SUMS.asc"}
        self.assertEqual([name for name in first if name not in record
                          and first[name] != second[name]], [])
        self.assertEqual(checksums_but_build_information(self.signed / "SHA256SUMS"),
                         checksums_but_build_information(self.signed_again / "SHA256SUMS"))
        self.assertEqual(self.gpgv(self.signed_again / "SHA256SUMS.asc",
                                   self.signed_again / "SHA256SUMS").returncode, 0)
        self.assertEqual(sorted(name for name in first if name.startswith("signatures/")),
                         ["signatures/kvr507.exe", "signatures/setup.exe",
                          "signatures/uninstall.exe"])

    def test_unsigned_build_with_the_signatures_attached_is_the_release(self):
        # The rebuild without keys, the release's signatures attached.
        for variable in REPRODUCIBLE:
            name = artifact(variable).name
            with self.subTest(name):
                self.assertEqual((self.rebuilt / name).read_bytes(),
                                 (self.signed / name).read_bytes())
        self.assertEqual(checksums_but_build_information(self.rebuilt / "SHA256SUMS"),
                         checksums_but_build_information(self.signed / "SHA256SUMS"))
        # The unsigned artifacts under test: but for the Windows programs
        # they are the release's, and their kvr507.exe with its signature
        # attached is the release's.
        for variable in set(REPRODUCIBLE) - set(SIGNED):
            with self.subTest(artifact(variable).name):
                self.assertEqual(artifact(variable).read_bytes(),
                                 (self.signed / artifact(variable).name).read_bytes())
        with tempfile.TemporaryDirectory() as folder:
            unsigned = program_of(artifact("KVR507_ZIP"), Path(folder) / "unsigned")
            released = program_of(self.signed / artifact("KVR507_ZIP").name,
                                  Path(folder) / "released")
            # The kept signature (DER), and the same in the form osslsigncode
            # 2.5 extracts (inside its WIN_CERTIFICATE header, zeros to 8-byte
            # alignment), attached by the installed osslsigncode, whichever
            # version that is.
            kept = (self.signed / "signatures/kvr507.exe").read_bytes()
            self.assertEqual(kept[0], 0x30, "the kept signature is not DER")
            entry = -(-(8 + len(kept)) // 8) * 8
            forms = {"kept": kept, "2.5": struct.pack("<IHH", entry, 0x200, 2) + kept
                     + bytes(entry - 8 - len(kept))}
            for form, signature in forms.items():
                with self.subTest(form):
                    signatures = Path(folder) / form
                    signatures.mkdir()
                    (signatures / "kvr507.exe").write_bytes(signature)
                    attached = Path(folder) / f"{form}.exe"
                    shutil.copy(unsigned, attached)
                    run([str(SOURCE / "packaging/sign"), "exe", str(attached), "kvr507.exe"],
                        env=without_keys(KVR507_SIGNATURES=str(signatures)))
                    self.assertEqual(attached.read_bytes(), released.read_bytes())
            # Removing the signature gives the unsigned bytes but for what the
            # signature table needed: zeros up to a multiple of 8 bytes, and
            # the PE checksum, which counts them.
            removed = Path(folder) / "removed.exe"
            run(["osslsigncode", "remove-signature", "-in", str(released), "-out", str(removed)])
            ours, theirs = unsigned.read_bytes(), removed.read_bytes()
            checksum = struct.unpack_from("<I", ours, 0x3C)[0] + 88

            def without_checksum(data):
                return data[:checksum] + data[checksum + 4:]
            self.assertEqual(without_checksum(theirs[:len(ours)]), without_checksum(ours))
            self.assertEqual(theirs[len(ours):], bytes(-len(ours) % 8))


if __name__ == "__main__":
    import unittest
    unittest.main()
