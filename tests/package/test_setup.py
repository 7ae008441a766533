"""The Windows setup program as it ships, under wine in a fresh private
prefix: a silent install puts the program, its Start-menu shortcut and its
uninstall key in place; the program runs from the shortcut in the profile
folder and passes the smoke scenarios; the silent uninstall, run as the
uninstall key says, removes all of it and nothing else. The pages of the
interactive setup, from its script."""

import re
import struct
import subprocess
import unittest
import zipfile
from pathlib import Path, PureWindowsPath

from artifacts import PUBLISHER, VERSION, artifact, run
from smoke import run_smoke

import check_exe
from desktop import Desktop, wait_until
from program import WinePrefix
from screens import DATA_FILE, MAIN, copy_readings, framed

UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\KVR507"
RT_ICON, RT_GROUP_ICON = 3, 14


def shortcut(path):
    """(target, working folder, icon location) of a Windows shortcut (.lnk)."""
    data = Path(path).read_bytes()
    if struct.unpack_from("<I", data, 0)[0] != 0x4C:
        raise AssertionError(f"{path} is no shell link")
    flags = struct.unpack_from("<I", data, 20)[0]
    at, target = 0x4C, None
    if flags & 0x1:  # an item id list
        at += 2 + struct.unpack_from("<H", data, at)[0]
    if flags & 0x2:  # link info, with the target's local path
        size, _, info_flags, _, base = struct.unpack_from("<5I", data, at)
        if info_flags & 0x1:
            target = data[at + base:data.index(b"\0", at + base)].decode("cp1252")
        at += size
    strings = {}
    for bit, name in ((0x4, "name"), (0x8, "relative"), (0x10, "folder"),
                      (0x20, "arguments"), (0x40, "icon")):
        if flags & bit:
            count = struct.unpack_from("<H", data, at)[0]
            size = count * 2 if flags & 0x80 else count
            text = data[at + 2:at + 2 + size].decode("utf-16-le" if flags & 0x80 else "cp1252")
            strings[name] = text.rstrip("\0")
            at += 2 + size
    return target, strings.get("folder"), strings.get("icon")


def icon_images(pe):
    """The images of every icon group of a program file, sorted."""
    resources = pe.resources()
    images = []
    for (kind, _), group in resources.items():
        if kind == RT_GROUP_ICON:
            count = struct.unpack_from("<H", group, 4)[0]
            ids = [struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)[-1] for i in range(count)]
            images += [resources[(RT_ICON, i)] for i in ids]
    return sorted(images)


def ico_images(path):
    data = Path(path).read_bytes()
    count = struct.unpack_from("<H", data, 4)[0]
    entries = [struct.unpack_from("<II", data, 6 + 16 * i + 8) for i in range(count)]
    return sorted(data[offset:offset + size] for size, offset in entries)


def tree(folder):
    return {str(p.relative_to(folder)) for p in Path(folder).rglob("*")}


class WindowsSetup(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.setup = artifact("KVR507_SETUP")
        cls.desktop = Desktop().start()
        try:
            cls.wine_prefix = WinePrefix(cls.desktop.env(), "kvr507-setup-wine-")
        except BaseException:
            cls.desktop.stop()
            raise
        cls.prefix, cls.env = cls.wine_prefix.path, cls.wine_prefix.env

    @classmethod
    def tearDownClass(cls):
        cls.wine_prefix.remove()
        cls.desktop.stop()

    @classmethod
    def wine(cls, *argv, check=True):
        return run(argv, env=cls.env, check=check, cwd=cls.prefix)

    @classmethod
    def wait_for_wine(cls):
        """Until every program of the prefix has ended (an NSIS uninstaller
        hands over to a copy of itself and returns at once)."""
        run(["wineserver", "-w"], env=cls.env, timeout=180)

    def folder(self, variable):
        """(Windows path, Unix path) of a folder named by an environment variable."""
        windows = self.wine("wine", "cmd", "/c", "echo", f"%{variable}%").stdout.strip()
        unix = Path(self.wine("winepath", "-u", windows).stdout.strip()).resolve()
        return PureWindowsPath(windows), unix

    def uninstall_values(self):
        """The values of the uninstall key, or None when there is no key."""
        result = self.wine("wine", "reg", "query", UNINSTALL_KEY, check=False)
        if result.returncode != 0:
            return None
        values = {}
        for line in result.stdout.splitlines():
            parts = line.strip().split(None, 2)
            if len(parts) == 3 and parts[1].startswith("REG_"):
                values[parts[0]] = parts[2]
        return values

    def test_install_run_uninstall(self):
        profile, profile_unix = self.folder("USERPROFILE")
        local_app_data, local_app_data_unix = self.folder("LOCALAPPDATA")
        app_data, app_data_unix = self.folder("APPDATA")
        temp_unix = self.folder("TEMP")[1]
        install_dir = local_app_data / "Programs" / "KVR507"
        install_unix = local_app_data_unix / "Programs" / "KVR507"
        program = str(install_dir / "kvr507.exe")
        link_name = "Microsoft/Windows/Start Menu/Programs/KVR507.lnk"
        link = app_data_unix / link_name
        # The user's own data file in the profile folder: the program started
        # from the shortcut reads it, the uninstaller keeps it.
        data = b"from the profile folder\n"
        (profile_unix / DATA_FILE).write_bytes(data)
        drive = (self.prefix / "drive_c").resolve()
        before = tree(drive)
        self.assertIsNone(self.uninstall_values())

        self.assertEqual(self.setup.name, f"kvr507-{VERSION}-setup.exe")
        self.wine("wine", str(self.setup), "/S")
        self.wait_for_wine()

        with self.subTest("files, shortcut and key in place"):
            self.assertEqual(sorted(p.name for p in install_unix.iterdir()),
                             ["kvr507.exe", "uninstall.exe"])
            with zipfile.ZipFile(artifact("KVR507_ZIP")) as shipped:
                self.assertEqual((install_unix / "kvr507.exe").read_bytes(),
                                 shipped.read("kvr507.exe"), "not the program of the zip")
            target, folder, icon = shortcut(link)
            self.assertEqual((target.lower(), folder.lower(), icon.lower()),
                             (program.lower(), str(profile).lower(), program.lower()))
            values = self.uninstall_values()
            self.assertRegex(values.pop("EstimatedSize", ""), r"^0x[0-9a-f]+$")
            uninstaller = f'"{install_dir / "uninstall.exe"}"'
            self.assertEqual(values, {
                "DisplayName": "KVR507", "DisplayVersion": VERSION,
                "DisplayIcon": program + ",0", "Publisher": PUBLISHER,
                "InstallLocation": str(install_dir),
                "UninstallString": uninstaller, "QuietUninstallString": uninstaller + " /S",
                "NoModify": "0x1", "NoRepair": "0x1"})

        with self.subTest("installer and uninstaller carry the program's icon"):
            pe = check_exe.Pe
            icon = ico_images(Path(__file__).resolve().parents[2] / "resources/kvr507.ico")
            for exe in (self.setup, install_unix / "uninstall.exe"):
                self.assertEqual(icon_images(pe(exe.read_bytes())), icon, exe.name)

        with self.subTest("started from the Start menu, it reads the profile's data file"):
            # start.exe opens the shortcut as the Start menu does, and returns.
            subprocess.run(["wine", "start", str(app_data / link_name)], env=self.env,
                           cwd=self.prefix, check=True, timeout=120, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                def probe():
                    lines = copy_readings(self.desktop) or []
                    return framed(data.decode().strip()) in lines, lines
                wait_until(probe, 90, "the reading of the profile folder's data file")
                self.desktop.close(MAIN)
                self.wait_for_wine()
            finally:
                # Whatever went wrong, the program must not hold its file open
                # for the uninstaller.
                subprocess.run(["wineserver", "-k"], env=self.env, timeout=60)

        with self.subTest("the installed program passes the smoke scenarios"):
            result = run_smoke(["wine", install_unix / "kvr507.exe"])
            self.assertEqual(result.returncode, 0, result.stdout)

        # As Windows runs it: the quiet command line of the uninstall key.
        executable, arguments = self.uninstall_values()["QuietUninstallString"][1:].split('" ', 1)
        self.wine("wine", executable, *arguments.split())
        self.wait_for_wine()

        self.assertFalse(install_unix.exists(), "the install folder is left")
        self.assertFalse(link.exists(), "the shortcut is left")
        self.assertIsNone(self.uninstall_values(), "the uninstall key is left")
        self.assertEqual((profile_unix / DATA_FILE).read_bytes(), data)
        # What differs from before the install: the per-user programs folder,
        # which the installer makes when it is missing and other programs
        # share, and NSIS's own copy of the uninstaller in the temporary
        # folder (~nsu*.tmp), which ran the uninstall; Windows clears it with
        # the other temporary files.
        temp = temp_unix.relative_to(drive)
        changed = {p for p in tree(drive) ^ before
                   if not (Path(p).is_relative_to(temp) and p != str(temp)
                           and Path(p).relative_to(temp).parts[0].startswith("~nsu"))}
        self.assertEqual(changed, {str((local_app_data_unix / "Programs").relative_to(drive))})


class SetupPages(unittest.TestCase):
    """What the setup's pages say, as far as the script it is made of shows:
    a page takes the settings defined before it, after the page before."""

    @staticmethod
    def page_settings():
        """{page macro: {setting: value}} of the installer's pages."""
        script = Path(__file__).resolve().parents[2] / "packaging" / "kvr507.nsi"
        pages, pending = {}, {}
        for line in script.read_text().splitlines():
            define = re.match(r'\s*!define (MUI_\w+)(?: "(.*)")?\s*$', line)
            page = re.match(r"\s*!insertmacro (MUI_(?:UN)?PAGE_\w+)", line)
            if define:
                pending[define[1]] = define[2] or ""
            elif page:
                pages[page[1]], pending = pending, {}
        return pages

    def test_license_page_has_a_plain_next(self):
        page = self.page_settings()["MUI_PAGE_LICENSE"]
        self.assertEqual(page.get("MUI_LICENSEPAGE_BUTTON"), "$(^NextBtn)")
        # The default text asks the user to accept by clicking I Agree.
        self.assertNotRegex(page.get("MUI_LICENSEPAGE_TEXT_BOTTOM", "I Agree"), r"(?i)agree|accept")
        self.assertFalse({"MUI_LICENSEPAGE_CHECKBOX", "MUI_LICENSEPAGE_RADIOBUTTONS"} & set(page))

    def test_finish_page_says_where_the_data_file_goes(self):
        text = self.page_settings()["MUI_PAGE_FINISH"].get("MUI_FINISHPAGE_TEXT", "")
        self.assertIn("KVR507datafile.txt", text)
        self.assertIn("$PROFILE", text)


if __name__ == "__main__":
    unittest.main()
