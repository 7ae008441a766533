"""The release as a whole: SHA256SUMS vouches for every artifact, the build
information names what built them, and builds of the same source under
reprotest, made as other machines would make them, give the same bytes."""

import email.utils
import gzip
import io
import lzma
import os
import re
import shutil
import signal
import subprocess
import tarfile
import tempfile
import unittest
import zipfile
from pathlib import Path

from artifacts import DEBS, HERE, artifact, run

SOURCE = HERE.parents[1]
# What a build gives the same bytes of, and the record of the build.
REPRODUCIBLE = (["KVR507_ORIG", "KVR507_DSC", "KVR507_DEBIAN_TAR"]
                + [variable for deb in DEBS.values() for variable in (deb.variable, deb.dbgsym)]
                + ["KVR507_ZIP", "KVR507_SETUP", "KVR507_EXE_DEBUG"])
ARTIFACTS = REPRODUCIBLE + ["KVR507_BUILDINFO"]


class Checksums(unittest.TestCase):
    def test_sha256sum_checks_every_artifact(self):
        files = [artifact(variable) for variable in ARTIFACTS]
        sums = artifact("KVR507_SHA256SUMS")
        self.assertEqual({f.parent for f in files}, {sums.parent}, "not beside the artifacts")
        result = run(["sha256sum", "--check", "--strict", sums.name], cwd=sums.parent)
        self.assertEqual(sorted(result.stdout.splitlines()), sorted(f"{f.name}: OK" for f in files))


class Licensing(unittest.TestCase):
    def test_reuse_lint_passes_on_the_tree(self):
        # Every file of the source has its copyright and licence
        # (.reuse/dep5 and LICENSES/), also one added since.
        result = run(["reuse", "--root", str(SOURCE), "lint"], check=False)
        self.assertEqual(result.returncode, 0, result.stdout[-4000:] + result.stderr)


def deb822(text):
    """The fields of one paragraph of Debian's control format; a field's
    continuation lines, one a list item, without their indentation."""
    fields, name = {}, None
    for line in text.splitlines():
        if line.startswith(" ") and name:
            fields[name].append(line.strip())
        elif ":" in line:
            name, _, value = line.partition(":")
            fields[name] = [value.strip()] if value.strip() else []
    return fields


def installed_versions():
    """{package: version} of what dpkg has installed, a package of a foreign
    architecture named with it, as .buildinfo files name them."""
    native = run(["dpkg", "--print-architecture"]).stdout.strip()
    listing = run(["dpkg-query", "-W", "-f=${db:Status-Abbrev} ${Package} ${Architecture} "
                   "${Version}\n"]).stdout
    versions = {}
    for status, package, arch, version in (line.split() for line in listing.splitlines()):
        if status.startswith("i"):
            versions[package if arch in (native, "all") else f"{package}:{arch}"] = version
    return versions


def recorded_packages(fields):
    """{package: version} of what a .buildinfo's fields say built it."""
    return dict(re.fullmatch(r"(\S+) \(= (\S+)\),?", entry).groups()
                for entry in fields["Installed-Build-Depends"])


def recorded_checksums(fields):
    """{file name: (sha256, size)} of the files a .buildinfo's fields list."""
    return {name: (sha, int(size)) for sha, size, name in
            (entry.split() for entry in fields["Checksums-Sha256"])}


def checksums(files):
    """{file name: (sha256, size)} of `files`, as they are."""
    return {f.name: (run(["sha256sum", str(f)]).stdout.split()[0], f.stat().st_size)
            for f in files}


def checksums_but_build_information(sums):
    """The lines of the SHA256SUMS file `sums` but the build information's,
    whose bytes are its own build's."""
    buildinfo = artifact("KVR507_BUILDINFO").name
    return [line for line in sums.read_text().splitlines() if not line.endswith(f"  {buildinfo}")]


class BuildInformation(unittest.TestCase):
    """The .buildinfo that ./dist writes: the exact versions of what built the
    release, found installed here, the time it was built for, and the
    artifacts' checksums."""

    @classmethod
    def setUpClass(cls):
        cls.fields = deb822(artifact("KVR507_BUILDINFO").read_text())

    def test_names_the_installed_version_of_every_package_that_built_it(self):
        recorded = recorded_packages(self.fields)
        installed = installed_versions()
        self.assertEqual({p: v for p, v in recorded.items() if installed.get(p) != v}, {},
                         "recorded versions that are not installed here")
        # ./dist's own set and build-essential; and through them the compilers,
        # both architectures' Qt and C libraries, mingw-w64, NSIS.
        wanted = run([str(SOURCE / "tools/install-deps"), "--list", "dist"]).stdout.split()
        wanted += ["build-essential", "libc6-dev", "libc6-dev-arm64-cross", "libqt6core6:arm64",
                   "g++-mingw-w64-i686-posix", "mingw-w64-i686-dev"]
        self.assertEqual([p for p in wanted if p not in recorded], [], "not recorded")

    def test_lists_every_artifact_with_its_checksum(self):
        self.assertEqual(recorded_checksums(self.fields),
                         checksums(artifact(variable) for variable in REPRODUCIBLE))

    def test_records_the_time_of_the_changelog(self):
        with tarfile.open(artifact("KVR507_DEBIAN_TAR")) as archive:
            changelog = archive.extractfile("debian/changelog").read().decode()
        date = email.utils.parsedate_to_datetime(re.search(r"(?m)^ -- .*?  (.+)$", changelog)[1])
        self.assertIn(f'SOURCE_DATE_EPOCH="{int(date.timestamp())}"', self.fields["Environment"])
        deb = artifact(DEBS["amd64"].variable)
        self.assertEqual(self.fields["Version"],
                         [run(["dpkg-deb", "-f", str(deb), "Version"]).stdout.strip()])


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


# Run as root, reprotest's build as another user goes through sudo, which
# the test provides: it runs the command as the user and group that reprotest
# asks for (`sudo -h localhost -E [-u USER] [-g GROUP] COMMAND...`). But for
# disorderfs, the file-order variation, and its unmount: where /dev/fuse is
# root's alone, they run as root, disorderfs serving the other user too.
# The build itself runs into it as well, as the other user: reprotest puts a
# mkdir that goes through sudo first on its PATH; sudo to oneself changes
# nothing.
SUDO = """#!/bin/sh
user= group=
while [ $# -gt 0 ]; do
  case "$1" in
    -h | -u | -g) [ "$1" = -u ] && user=$2; [ "$1" = -g ] && group=$2; shift 2 ;;
    -E) shift ;;
    *) break ;;
  esac
done
case " $* " in
  *" /usr/bin/disorderfs "*) exec "$@" --multi-user=yes -o allow_other ;;
  *" /bin/fusermount "*) exec "$@" ;;
esac
[ "${user:-$(id -un)}:${group:-$(id -gn)}" = "$(id -un):$(id -gn)" ] && exec "$@"
exec setpriv --reuid="${user:-root}" --regid="${group:-$(id -gn "${user:-root}")}" \\
  --init-groups -- "$@"
"""
# A user and group that every Debian system has, for the other build.
OTHER_BUILDER = "nobody:nogroup"


class SecondBuild(unittest.TestCase):
    """./dist twice more under Debian's reprotest, from a copy of the source:
    a build as it is and one with every variation that reprotest has: file
    order (disorderfs), build user, build path, time, time zone, umask,
    locales, home folder, PATH, kernel, CPU count, ASLR, host and domain
    name. The two must give the same bytes, and the same bytes as the
    artifacts tested here; SHA256SUMS too, but for the line of the build
    information, whose date and environment are those of its build."""

    def test_same_bytes_under_reprotest(self):
        firsts = [artifact(variable) for variable in REPRODUCIBLE]
        if os.getuid() != 0:
            self.skipTest("reprotest builds as another user only when run as root")
        with tempfile.TemporaryDirectory(prefix="kvr507-second build-") as folder, \
                tempfile.TemporaryDirectory(prefix="kvr507-reprotest-") as work:
            source = Path(folder) / "the source"
            copy_of_source(source)
            work = Path(work)
            store, tools, log = work / "store", work / "tools", work / "reprotest.log"
            tools.mkdir()
            (tools / "sudo").write_text(SUDO)
            (tools / "sudo").chmod(0o755)
            # reprotest's testbed folder is made in TMPDIR (whose path its
            # protocol cannot take with a space), the other user builds there
            # and makes its temporary files there (dpkg-deb does), as in /tmp.
            work.chmod(0o1777)
            env = dict(os.environ, PATH=f"{tools}:{os.environ['PATH']}", TMPDIR=str(work))
            # SHA256SUMS but for the build information's line, beside the
            # artifacts.
            buildinfo = artifact("KVR507_BUILDINFO").name
            sums = f"grep -v '  {buildinfo}$' build/dist/SHA256SUMS >build/SHA256SUMS.rebuilt"
            patterns = " ".join([*(f"build/dist/{f.name}" for f in firsts),
                                 "build/SHA256SUMS.rebuilt"])
            # The plain build on half the processors, so that the other's
            # count differs.
            cpus = max(1, len(os.sched_getaffinity(0)) // 2)
            argv = ["reprotest", "--min-cpus", str(cpus),
                    "--store-dir", str(store),
                    "--variations",
                    f"+all,user_group.available+={OTHER_BUILDER},domain_host.use_sudo=1",
                    "--build-command",
                    "KVR507_JOBS=$(nproc) ./dist >dist.log 2>&1 || { tail -n 40 dist.log; exit 1; }; "
                    + sums,
                    str(source), patterns]
            self.assertEqual(run_in_session(argv, env, log, timeout=2700), 0,
                             f"reprotest (diffoscope's report first):\n{log.read_text()[:8000]}")
            built = store / "control" / "source-root" / "build" / "dist"
            for first in firsts:
                with self.subTest(first.name):
                    self.assertIsNone(first_difference(first.name, first.read_bytes(),
                                                       (built / first.name).read_bytes()))
            self.assertEqual((built.parent / "SHA256SUMS.rebuilt").read_text().splitlines(),
                             checksums_but_build_information(artifact("KVR507_SHA256SUMS")))


def run_in_session(argv, env, log, timeout):
    """The exit code of `argv`, its output written to `log`. It runs in a
    session of its own, ended when it returns: reprotest's testbed helper
    outlives a reprotest that fails."""
    with open(log, "wb") as output:
        process = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=output,
                                   stderr=subprocess.STDOUT, start_new_session=True)
        try:
            return process.wait(timeout=timeout)
        finally:
            try:
                os.killpg(process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            process.wait()


if __name__ == "__main__":
    unittest.main()
