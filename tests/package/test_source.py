"""The Debian source package as it ships: lintian on it, the identity it
takes from the release identity file, and the native architecture's .debs
built again from it, as a distribution builds them, in a fresh folder."""

import tempfile
import unittest
from pathlib import Path

from artifacts import DEBS, artifact, environment_without, release_identity, run
from test_deb import lintian
from test_release import deb822, first_difference

NATIVE = "amd64"


class SourcePackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dsc = artifact("KVR507_DSC")
        cls.orig, cls.debian_tar = artifact("KVR507_ORIG"), artifact("KVR507_DEBIAN_TAR")

    def test_lintian_reports_nothing_on_the_release(self):
        # The source package with every .deb built of it, as an upload
        # holds them (lintian checks some of the source against the
        # binaries), and the build information.
        debs = [artifact(v) for deb in DEBS.values() for v in (deb.variable, deb.dbgsym)]
        self.assertEqual(lintian(self.dsc, *debs, artifact("KVR507_BUILDINFO")), (0, ""))

    def test_fields_come_from_the_release_identity(self):
        identity = release_identity()
        fields = deb822(self.dsc.read_text())
        self.assertEqual(fields["Format"], ["3.0 (quilt)"])
        self.assertEqual(fields["Maintainer"], [f"{identity['KVR507_PUBLISHER']} "
                                                f"<{identity['KVR507_MAINTAINER_EMAIL']}>"])
        self.assertEqual(fields.get("Homepage", []), [identity["KVR507_HOMEPAGE"]] * bool(
            identity["KVR507_HOMEPAGE"]))
        self.assertEqual(sorted(entry.split()[-1] for entry in fields["Checksums-Sha256"]),
                         sorted([self.orig.name, self.debian_tar.name]))

    def test_dpkg_buildpackage_in_a_fresh_folder_gives_the_same_debs(self):
        shipped = [artifact(DEBS[NATIVE].variable), artifact(DEBS[NATIVE].dbgsym)]
        with tempfile.TemporaryDirectory(prefix="kvr507-rebuild-") as folder:
            tree = Path(folder) / "kvr507"
            run(["dpkg-source", "--extract", str(self.dsc), str(tree)])
            # As a distribution's builder runs it: the time comes from the
            # changelog, the rest of the environment is the builder's own.
            env = dict(environment_without("SOURCE_DATE_EPOCH"), DEB_BUILD_OPTIONS="parallel=4")
            run(["dpkg-buildpackage", "-b", "-us", "-uc"], cwd=tree, env=env, timeout=900)
            for deb in shipped:
                with self.subTest(deb.name):
                    self.assertIsNone(first_difference(deb.name, deb.read_bytes(),
                                                       (Path(folder) / deb.name).read_bytes()))


if __name__ == "__main__":
    unittest.main()
