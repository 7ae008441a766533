"""The release as ./dist signs it when it is given keys: throwaway keys made
in a temporary folder (an OpenPGP key in a GnuPG home of its own, a
self-signed code-signing certificate), two signed builds of a copy of the
source, and a rebuild without keys that attaches the first one's
signatures. gpgv accepts SHA256SUMS.asc, osslsigncode all three Windows
programs (the uninstaller as the signed setup installs it, under wine); the
build information records the signed programs; the two signed builds are
the same bytes, and the unsigned build with the release's signatures
attached is the release, but for the build information (and the checksum
and signature over it), whose bytes are its own build's.

Signed with a timestamp from a timestamp authority of the test's own, on the
loopback address: osslsigncode reports the timestamp, the signature still
verifies once its certificate has expired (one made without a timestamp does
not), and attaching it gives the signed bytes. Keys that cannot sign stop
./dist before it builds anything, with what to do."""

import http.server
import os
import shutil
import struct
import subprocess
import tempfile
import threading
import time
import unittest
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


class TimestampAuthority:
    """An RFC 3161 timestamp authority on the loopback address: openssl ts
    answers each request, with a self-signed certificate of its own."""

    CONFIG = """[tsa]
default_tsa = tsa_config
[tsa_config]
serial = {folder}/serial
signer_digest = sha256
default_policy = 1.2.3.4.1
digests = sha256, sha384, sha512
ess_cert_id_alg = sha256
"""

    def __init__(self, folder):
        folder.mkdir()
        self.certificate, key = folder / "tsa.pem", folder / "tsa-key.pem"
        config = folder / "tsa.cnf"
        (folder / "serial").write_text("01\n")
        config.write_text(self.CONFIG.format(folder=folder))
        run(["openssl", "req", "-x509", "-newkey", "rsa:3072", "-nodes", "-days", "36500",
             "-subj", "/CN=KVR507 test timestamps",
             "-addext", "extendedKeyUsage=critical,timeStamping",
             "-keyout", str(key), "-out", str(self.certificate)])
        reply = ["openssl", "ts", "-reply", "-config", str(config), "-inkey", str(key),
                 "-signer", str(self.certificate)]

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_POST(self):
                query = self.rfile.read(int(self.headers["Content-Length"]))
                with tempfile.TemporaryDirectory(dir=folder) as work:
                    (Path(work) / "query").write_bytes(query)
                    run([*reply, "-queryfile", f"{work}/query", "-out", f"{work}/reply"])
                    answer = (Path(work) / "reply").read_bytes()
                self.send_response(200)
                self.send_header("Content-Type", "application/timestamp-reply")
                self.send_header("Content-Length", str(len(answer)))
                self.end_headers()
                self.wfile.write(answer)

            def log_message(self, *args):
                pass

        self.server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
        self.url = f"http://127.0.0.1:{self.server.server_port}/"
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def stop(self):
        self.server.shutdown()
        self.server.server_close()


def sign_program(program, variables):
    """packaging/sign on one program, as the Windows build calls it."""
    env = {k: v for k, v in os.environ.items() if not k.startswith(("KVR507_SIGN", "KVR507_GPG"))}
    env.update(variables)
    run([str(SOURCE / "packaging" / "sign"), "exe", str(program), "kvr507.exe"], env=env)


class Timestamps(unittest.TestCase):
    DAY = 86400

    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory(prefix="kvr507-timestamps-")
        work = Path(cls.work.name)
        try:
            cls.authority = TimestampAuthority(work / "authority")
            # A certificate that expires tomorrow: verified ten days on, it has expired.
            cls.certificate, key = work / "signer.pem", work / "signer-key.pem"
            run(["openssl", "req", "-x509", "-newkey", "rsa:3072", "-nodes", "-days", "1",
                 "-subj", "/CN=KVR507 test signer", "-addext", "extendedKeyUsage=codeSigning",
                 "-keyout", str(key), "-out", str(cls.certificate)])
            cls.now = int(time.time())
            keys = {"KVR507_SIGN_CERT": str(cls.certificate), "KVR507_SIGN_KEY": str(key),
                    "SOURCE_DATE_EPOCH": str(cls.now)}
            cls.unsigned = program_of(artifact("KVR507_ZIP"), work / "unsigned")
            cls.stamped, cls.plain = work / "stamped.exe", work / "plain.exe"
            for program, more in ((cls.stamped, {"KVR507_TIMESTAMP_URL": cls.authority.url}),
                                  (cls.plain, {})):
                shutil.copy(cls.unsigned, program)
                signatures = work / f"{program.stem} signatures"
                sign_program(program, {**keys, **more, "KVR507_SIGNATURES_OUT": str(signatures)})
            cls.signatures = work / "stamped signatures"
        except BaseException:
            cls.tearDownClass()
            raise

    @classmethod
    def tearDownClass(cls):
        if hasattr(cls, "authority"):
            cls.authority.stop()
        cls.work.cleanup()

    def verify(self, program, at):
        return run(["osslsigncode", "verify", "-CAfile", str(self.certificate),
                    "-TSA-CAfile", str(self.authority.certificate), "-time", str(at),
                    "-in", str(program)], check=False)

    def test_the_timestamp_outlives_the_certificate(self):
        for at, program, holds in ((self.now, self.stamped, True),
                                   (self.now, self.plain, True),
                                   (self.now + 10 * self.DAY, self.stamped, True),
                                   (self.now + 10 * self.DAY, self.plain, False)):
            with self.subTest(program=program.name, days_on=(at - self.now) // self.DAY):
                result = self.verify(program, at)
                verified = "Signature verification: ok" in result.stdout
                self.assertEqual((result.returncode == 0, verified), (holds, holds),
                                 result.stdout + result.stderr)
                self.assertEqual("Timestamp Server Signature verification: ok" in result.stdout,
                                 program == self.stamped, result.stdout)

    def test_attaching_a_timestamped_signature_gives_the_signed_bytes(self):
        with tempfile.TemporaryDirectory() as folder:
            program = Path(folder) / "kvr507.exe"
            shutil.copy(self.unsigned, program)
            sign_program(program, {"KVR507_SIGNATURES": str(self.signatures)})
            self.assertEqual(program.read_bytes(), self.stamped.read_bytes())


class KeyChecks(unittest.TestCase):
    """./dist given keys that cannot sign: it stops before it builds, saying
    which key and what to do."""

    def test_keys_that_cannot_sign_stop_dist_before_the_build(self):
        with tempfile.TemporaryDirectory(prefix="kvr507-key-checks-") as folder:
            folder = Path(folder)
            source = folder / "source"
            copy_of_source(source)
            gnupg = folder / "gnupg"
            gnupg.mkdir(mode=0o700)
            gpg = ["gpg", "--homedir", str(gnupg), "--batch", "--passphrase", ""]
            # Made now, and so after the release's time below.
            run([*gpg, "--quick-gen-key", "KVR507 new key <new@kvr507.invalid>", "rsa3072",
                 "sign", "never"])
            certificate, key = folder / "signer.pem", folder / "signer-key.pem"
            run(["openssl", "req", "-x509", "-newkey", "rsa:3072", "-days", "30",
                 "-passout", "pass:right", "-subj", "/CN=KVR507 test signer",
                 "-keyout", str(key), "-out", str(certificate)])
            passphrase = folder / "passphrase"
            passphrase.write_text("wrong\n")
            try:
                for variables, says in (
                        ({"GNUPGHOME": str(gnupg), "KVR507_GPG_KEY": "new@kvr507.invalid",
                          "SOURCE_DATE_EPOCH": "1577836800"}, "--faked-system-time"),
                        ({"KVR507_SIGN_CERT": str(folder / "missing.pem"),
                          "KVR507_SIGN_KEY": str(key)}, "no certificate"),
                        ({"KVR507_SIGN_CERT": str(certificate), "KVR507_SIGN_KEY": str(key),
                          "KVR507_SIGN_PASS_FILE": str(passphrase)}, "wrong passphrase")):
                    with self.subTest(says):
                        env = {k: v for k, v in os.environ.items()
                               if not k.startswith(("KVR507_SIGN", "KVR507_GPG"))}
                        result = run(["./dist"], cwd=source, env={**env, **variables}, check=False)
                        self.assertNotEqual(result.returncode, 0, result.stdout)
                        self.assertIn(says, result.stderr)
                        self.assertFalse((source / "build").exists(),
                                         "./dist built before it failed")
            finally:
                end_gpg_agent(str(gnupg))


if __name__ == "__main__":
    unittest.main()
