"""The release as a whole: SHA256SUMS vouches for the four artifacts, and a
second build of the same source, made as another machine would make it,
gives the same bytes."""

import gzip
import io
import lzma
import os
import shutil
import tarfile
import tempfile
import unittest
import zipfile
from pathlib import Path

from artifacts import DEBS, HERE, artifact, run

SOURCE = HERE.parents[1]
ARTIFACTS = [deb.variable for deb in DEBS.values()] + ["KVR507_ZIP", "KVR507_SETUP"]


class Checksums(unittest.TestCase):
    def test_sha256sum_checks_every_artifact(self):
        files = [artifact(variable) for variable in ARTIFACTS]
        sums = artifact("KVR507_SHA256SUMS")
        self.assertEqual({f.parent for f in files}, {sums.parent}, "not beside the artifacts")
        result = run(["sha256sum", "--check", "--strict", sums.name], cwd=sums.parent)
        self.assertEqual(sorted(result.stdout.splitlines()), sorted(f"{f.name}: OK" for f in files))


def copy_of_source(folder):
    """`folder` made a copy of the source as it is: a clone of its commit,
    with the changes not yet committed laid over it."""
    commit = run(["git", "rev-parse", "HEAD"], cwd=SOURCE).stdout.strip()
    run(["git", "clone", "--quiet", "--no-checkout", str(SOURCE), str(folder)])
    run(["git", "checkout", "--quiet", "--detach", commit], cwd=folder)
    changed = run(["git", "diff", "--name-only", "-z", "HEAD"], cwd=SOURCE).stdout
    new = run(["git", "ls-files", "-z", "--others", "--exclude-standard"], cwd=SOURCE).stdout
    for name in filter(None, (changed + new).split("\0")):
        original, copy = SOURCE / name, Path(folder) / name
        if original.exists():
            copy.parent.mkdir(parents=True, exist_ok=True)
            shutil.copy(original, copy)
        else:
            copy.unlink(missing_ok=True)


def ar_members(data):
    """[(name, (time, uid, gid, mode), content)] of an ar archive (a .deb)."""
    if not data.startswith(b"!<arch>\n"):
        raise AssertionError("not an ar archive")
    members, at = [], 8
    while at < len(data):
        header = data[at:at + 60].decode("ascii")
        size = int(header[48:58])
        fields = tuple(header[a:b].strip() for a, b in ((16, 28), (28, 34), (34, 40), (40, 48)))
        members.append((header[:16].strip().rstrip("/"), fields, data[at + 60:at + 60 + size]))
        at += 60 + size + size % 2
    return members


def tar_members(name, data):
    """[(name, (mode, uid, gid, user, group, time, type), content)] of a
    compressed tar archive."""
    data = lzma.decompress(data) if name.endswith(".xz") else gzip.decompress(data)
    with tarfile.open(fileobj=io.BytesIO(data)) as archive:
        return [(m.name, (oct(m.mode), m.uid, m.gid, m.uname, m.gname, m.mtime, m.type),
                 archive.extractfile(m).read() if m.isfile() else b"")
                for m in archive.getmembers()]


def zip_members(data):
    """[(name, (time, attributes, extra fields, method), content)] of a zip."""
    with zipfile.ZipFile(io.BytesIO(data)) as archive:
        return [(i.filename, (i.date_time, hex(i.external_attr), i.extra, i.compress_type),
                 archive.read(i)) for i in archive.infolist()]


def first_difference(name, first, second):
    """Where two builds of the artifact `name` part first, or None: the
    member and what of it differs, down into the tar archives of a .deb."""
    if first == second:
        return None
    if name.endswith(".deb"):
        return f"{name}: {member_difference(ar_members(first), ar_members(second))}"
    if name.endswith(".zip"):
        return f"{name}: {member_difference(zip_members(first), zip_members(second))}"
    offset = next((i for i, (a, b) in enumerate(zip(first, second)) if a != b),
                  min(len(first), len(second)))
    return f"{name}: the bytes differ from offset {offset:#x}"


def member_difference(ours, theirs):
    names, other_names = [m[0] for m in ours], [m[0] for m in theirs]
    if names != other_names:
        return f"the members {names} and {other_names}"
    for (name, attributes, content), (_, other_attributes, other_content) in zip(ours, theirs):
        if content != other_content and name.startswith(("data.tar", "control.tar")):
            inner = member_difference(tar_members(name, content), tar_members(name, other_content))
            return f"{name}: {inner}"
        if content != other_content:
            return f"{name}: the content differs"
        if attributes != other_attributes:
            return f"{name}: {attributes} and {other_attributes}"
    return "the bytes between the members differ"


class SecondBuild(unittest.TestCase):
    """./dist again in a copy of the source in another folder (a space in its
    path), with another umask, two days later by the clock (faketime) and in
    another time zone."""

    def test_same_bytes(self):
        firsts = [artifact(variable) for variable in ARTIFACTS]
        umask = os.umask(0o077)
        try:
            with tempfile.TemporaryDirectory(prefix="kvr507-second build-") as folder:
                source = Path(folder) / "the source"
                copy_of_source(source)
                env = dict(os.environ, TZ="Pacific/Kiritimati")
                run(["faketime", "-f", "+2d", "./dist"], cwd=source, env=env, timeout=1800)
                for first in firsts:
                    with self.subTest(first.name):
                        second = source / "build" / "dist" / first.name
                        self.assertIsNone(first_difference(first.name, first.read_bytes(),
                                                           second.read_bytes()))
                self.assertEqual((source / "build/dist/SHA256SUMS").read_bytes(),
                                 artifact("KVR507_SHA256SUMS").read_bytes())
        finally:
            os.umask(umask)


if __name__ == "__main__":
    unittest.main()
