"""The Windows setup program as it ships, under wine, each case in a fresh
private prefix: a silent install puts the program, its texts, its Start-menu
shortcut and its uninstall key in place; the program runs from the shortcut
in the profile folder and passes the smoke scenarios; the silent uninstall,
run as the uninstall key says, returns when it has removed all of it and
nothing else; the uninstaller started by hand, interactive or silent, removes
it too, and none leaves anything in %TEMP%. As administrators deploy it:
/D names the folder, quoted or not, or setup refuses it; the folders setup
created go with the uninstall, the others stay; a reinstall goes into the
installed copy's folder, one into another folder first removes the installed
copy; setup and uninstaller refuse, silent or not, while the program runs,
and change nothing. The pages of the interactive setup, from its script."""

import re
import struct
import subprocess
import tempfile
import unittest
import zipfile
from pathlib import Path, PureWindowsPath

from artifacts import PUBLISHER, VERSION, WINDOWS_FILES, artifact, run
from smoke import run_smoke

import check_exe
from desktop import Desktop, WindowOwner, wait_until
from program import Process, WinePrefix
from screens import DATA_FILE, MAIN, copy_readings, framed

UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\KVR507"
RT_ICON, RT_GROUP_ICON, RT_VERSION = 3, 14, 16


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


def file_description(pe):
    """The FileDescription of a program file's version resource."""
    (version,) = [data for (kind, _), data in pe.resources().items() if kind == RT_VERSION]
    found = re.search(r"FileDescription\0+([^\0]*)", version.decode("utf-16-le", "replace"))
    return found and found[1]


def tree(folder):
    return {str(p.relative_to(folder)) for p in Path(folder).rglob("*")}


def files_and_times(folder):
    """{file: (size, modification time)} of everything under `folder`."""
    return {str(p.relative_to(folder)): (p.stat().st_size, p.stat().st_mtime_ns)
            for p in Path(folder).rglob("*")}


def command_line_argv(line):
    """The arguments of a Windows command line, split as CommandLineToArgvW
    splits one without backslashes before quotes."""
    return [part.replace('"', "") for part in re.findall(r'(?:[^\s"]|"[^"]*")+', line)]


class SetupCase(unittest.TestCase):
    """One desktop for the class, a fresh wine prefix for each test."""

    @classmethod
    def setUpClass(cls):
        cls.setup = artifact("KVR507_SETUP")
        cls.desktop = Desktop().start()

    @classmethod
    def tearDownClass(cls):
        cls.desktop.stop()

    def setUp(self):
        wine_prefix = WinePrefix(self.desktop.env(), "kvr507-setup-wine-")
        self.addCleanup(wine_prefix.remove)
        self.prefix, self.env = wine_prefix.path, wine_prefix.env

    def wine(self, *argv, check=True):
        return run(argv, env=self.env, check=check, cwd=self.prefix)

    def wait_for_wine(self):
        """Until every program of the prefix has ended."""
        run(["wineserver", "-w"], env=self.env, timeout=180)

    def install(self, *options, check=True):
        return self.wine("wine", str(self.setup), "/S", *options, check=check)

    def quiet_uninstall(self, check=True):
        """The uninstall as Windows runs it: the quiet command line of the
        uninstall key, which returns when it is done."""
        return self.wine("wine", *command_line_argv(self.uninstall_values()["QuietUninstallString"]),
                         check=check)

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

    def uninstall_entries(self):
        """The names of the user's uninstall entries."""
        key = UNINSTALL_KEY.rsplit("\\", 1)[0]
        result = self.wine("wine", "reg", "query", key, check=False)
        # Subkeys are listed by their full names (HKEY_CURRENT_USER\...).
        return [line.strip().rsplit("\\", 1)[1] for line in result.stdout.splitlines()
                if re.search(r"(?i)\\Uninstall\\[^\\]+$", line.strip())]


class WindowsSetup(SetupCase):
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
        self.install()
        self.wait_for_wine()

        with self.subTest("files, shortcut and key in place"):
            self.assertEqual(sorted(p.name for p in install_unix.iterdir()),
                             sorted(WINDOWS_FILES + ["uninstall.exe"]))
            with zipfile.ZipFile(artifact("KVR507_ZIP")) as shipped:
                for name in WINDOWS_FILES:
                    self.assertEqual((install_unix / name).read_bytes(), shipped.read(name),
                                     f"not the {name} of the zip")
            target, folder, icon = shortcut(link)
            self.assertEqual((target.lower(), folder.lower(), icon.lower()),
                             (program.lower(), str(profile).lower(), program.lower()))
            values = self.uninstall_values()
            self.assertRegex(values.pop("EstimatedSize", ""), r"^0x[0-9a-f]+$")
            uninstaller = f'"{install_dir / "uninstall.exe"}"'
            # What the quiet command does is tested by running it, below.
            self.assertIn(uninstaller + " /S", values.pop("QuietUninstallString", ""))
            self.assertEqual(values, {
                "DisplayName": "KVR507", "DisplayVersion": VERSION,
                "DisplayIcon": program + ",0", "Publisher": PUBLISHER,
                "InstallLocation": str(install_dir),
                "UninstallString": uninstaller, "CreatedFolders": "0x1",
                "NoModify": "0x1", "NoRepair": "0x1"})
            self.assertEqual(self.uninstall_entries(), ["KVR507"])

        with self.subTest("installer and uninstaller carry the program's icon and their names"):
            icon = ico_images(Path(__file__).resolve().parents[2] / "resources/kvr507.ico")
            for exe, name in ((self.setup, "setup"),
                              (install_unix / "uninstall.exe", "uninstaller")):
                pe = check_exe.Pe(exe.read_bytes())
                self.assertEqual(icon_images(pe), icon, exe.name)
                self.assertEqual(file_description(pe), f"KVR507 {VERSION} {name}")

        with self.subTest("started from the Start menu, it reads the profile's data file"):
            # start.exe opens the shortcut as the Start menu does, and returns.
            subprocess.run(["wine", "start", str(app_data / link_name)], env=self.env,
                           cwd=self.prefix, check=True, timeout=120, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            # Started by start.exe: a process of ours only by its class.
            program = WindowOwner("kvr507.exe")
            try:
                def probe():
                    lines = copy_readings(self.desktop, program) or []
                    return framed(data.decode().strip()) in lines, lines
                wait_until(probe, 90, "the reading of the profile folder's data file")
                self.desktop.close(MAIN, program)
                self.wait_for_wine()
            finally:
                # Whatever went wrong, the program must not hold its file open
                # for the uninstaller.
                subprocess.run(["wineserver", "-k"], env=self.env, timeout=60)

        with self.subTest("the installed program passes the smoke scenarios"):
            result = run_smoke(["wine", install_unix / "kvr507.exe"])
            self.assertEqual(result.returncode, 0, result.stdout)

        # Checked as soon as it returns: it returns when it is done.
        self.quiet_uninstall()
        self.assertFalse(install_unix.exists(), "the install folder is left")
        self.assertFalse(link.exists(), "the shortcut is left")
        self.assertIsNone(self.uninstall_values(), "the uninstall key is left")
        self.assertEqual((profile_unix / DATA_FILE).read_bytes(), data)
        self.wait_for_wine()
        # What differs from before the install: the per-user programs folder,
        # which the installer makes when it is missing and other programs
        # share. Nothing is left in the temporary folder.
        self.assertEqual(tree(drive) ^ before,
                         {str((local_app_data_unix / "Programs").relative_to(drive))})
        self.assertEqual(list(temp_unix.iterdir()), [])


class AdministratorsSetup(SetupCase):
    """The setup as an administrator deploys it: silent, again over an
    installed copy, while the program may run."""

    def unix(self, windows_path):
        return Path(self.wine("winepath", "-u", str(windows_path)).stdout.strip())

    def test_reinstall_leaves_one_copy(self):
        default = self.unix(self.folder("LOCALAPPDATA")[0] / "Programs" / "KVR507")
        chosen = PureWindowsPath(r"C:\Tools\KVR507")
        other = PureWindowsPath(r"C:\OtherKVR")
        # A folder of the user's: setup did not create it, no uninstall removes it.
        tools = self.unix(chosen.parent)
        tools.mkdir()

        def installed_in(folder):
            self.assertEqual(sorted(p.name for p in self.unix(folder).iterdir()),
                             sorted(WINDOWS_FILES + ["uninstall.exe"]))
            self.assertEqual(self.uninstall_entries(), ["KVR507"])
            self.assertEqual(self.uninstall_values()["InstallLocation"], str(folder))

        self.install(f"/D={chosen}")
        self.wait_for_wine()
        with self.subTest("again: into the installed copy's folder"):
            self.install()
            self.wait_for_wine()
            self.assertFalse(default.exists(), "a second copy in the default folder")
            installed_in(chosen)
        with self.subTest("into another folder: the installed copy goes first"):
            self.install(f"/D={other}")
            self.wait_for_wine()
            installed_in(other)
            self.assertFalse(self.unix(chosen).exists(), "the first copy is left")
            self.assertTrue(tools.is_dir())
        self.quiet_uninstall()
        self.assertFalse(self.unix(other).exists(), "the chosen folder is left")
        self.wait_for_wine()
        self.assertEqual(list(self.folder("TEMP")[1].iterdir()), [])

    def test_folder_option_quoted_or_not(self):
        # Setup copied to C:\, so that cmd gets a command line without quotes.
        drive = (self.prefix / "drive_c").resolve()
        (drive / "setup.exe").write_bytes(self.setup.read_bytes())
        apps = drive / "Apps"
        apps.mkdir()

        def installed_in(folder):
            return (self.uninstall_values() or {}).get("InstallLocation") == folder \
                and (self.unix(folder) / "kvr507.exe").is_file()

        with self.subTest("quoted, as wine passes an argument with a space"):
            folder = r"C:\KVR test\Dir"
            self.install(f"/D={folder}")
            self.wait_for_wine()
            self.assertTrue(installed_in(folder), self.uninstall_values())
            self.quiet_uninstall()
            # Both folders are setup's own: both go.
            self.assertFalse((drive / "KVR test").exists(), "a folder setup created is left")
        with self.subTest("unquoted, last on the command line"):
            folder = r"C:\Apps\KVR 507"
            # Each word an argument of its own: wine quotes none.
            self.wine("wine", "cmd", "/c", r"C:\setup.exe", "/S", *f"/D={folder}".split())
            self.wait_for_wine()
            self.assertTrue(installed_in(folder), self.uninstall_values())
            self.quiet_uninstall()
            self.assertEqual(list(apps.iterdir()), [])
            self.assertTrue(apps.is_dir(), "the user's folder is gone")
        with self.subTest("no full path: refused, nothing installed"):
            self.assertEqual(self.install(r"/D=Apps\KVR507", check=False).returncode, 2)
            self.wait_for_wine()
            self.assertIsNone(self.uninstall_values())
            self.assertEqual(list(apps.iterdir()), [])
            # Not in the default folder instead, as NSIS alone would.
            default = self.folder("LOCALAPPDATA")[0] / "Programs" / "KVR507"
            self.assertFalse(self.unix(default).exists())

    def test_uninstaller_started_by_hand(self):
        """As a user starts it, double-clicked in the program's folder (its
        working folder) or from a shell there."""
        temp_unix = self.folder("TEMP")[1]
        with self.subTest("interactive"):
            install_unix = self.install_for_hand()
            process = Process(["wine", str(install_unix / "uninstall.exe")], install_unix, self.env)
            try:
                # Uninstall on the first page, then Close, the default
                # button once it is done (until then Return does nothing).
                # The wizard's caption gains a space at the end after the
                # first page, as NSIS writes it.
                wizard = "KVR507 Uninstall"
                self.desktop.activate(self.desktop.wait_window(wizard, process, 90))
                self.desktop.keys("Return")

                def closed():
                    if not (self.desktop.windows(wizard, process)
                            or self.desktop.windows(wizard + " ", process)):
                        return True
                    self.desktop.keys("Return")
                    return False
                wait_until(closed, 60, "the uninstaller to finish and close")
                self.assertEqual(process.wait_exit(60), 0, process.output())
            finally:
                process.kill()
            self.assert_removed(install_unix, temp_unix)
        with self.subTest("silent"):
            install_unix = self.install_for_hand()
            run(["wine", str(install_unix / "uninstall.exe"), "/S"], env=self.env, cwd=install_unix)
            self.assert_removed(install_unix, temp_unix)

    def install_for_hand(self):
        self.install()
        self.wait_for_wine()
        return self.unix(self.uninstall_values()["InstallLocation"])

    def assert_removed(self, install_unix, temp_unix):
        self.assertIsNone(self.uninstall_values(), "the uninstall key is left")
        # The uninstaller's own file goes once it has ended.
        wait_until(lambda: not install_unix.exists(), 30, "the install folder to go")
        self.wait_for_wine()
        self.assertEqual(list(temp_unix.iterdir()), [])

    def test_setup_and_uninstaller_refuse_while_the_program_runs(self):
        self.install()
        self.wait_for_wine()
        install_dir = PureWindowsPath(self.uninstall_values()["InstallLocation"])
        install_unix = self.unix(install_dir)
        link = self.unix(self.folder("APPDATA")[0]) / "Microsoft/Windows/Start Menu/Programs/KVR507.lnk"

        def state():
            return files_and_times(install_unix), link.exists(), self.uninstall_values()
        before = state()

        with tempfile.TemporaryDirectory() as workdir:
            (Path(workdir) / DATA_FILE).write_bytes(b"a\n")
            program = Process(["wine", str(install_unix / "kvr507.exe")], workdir, self.env)
            try:
                self.desktop.wait_window(MAIN, program, 90)
                with self.subTest("silent: a failure's exit code, nothing changed"):
                    self.assertEqual(self.install(check=False).returncode, 2)
                    self.assertEqual(self.quiet_uninstall(check=False).returncode, 2)
                    self.assertEqual(state(), before)
                    # Started by hand, from a shell in its folder.
                    self.assertEqual(run(["wine", str(install_unix / "uninstall.exe"), "/S"],
                                         env=self.env, cwd=install_unix, check=False).returncode, 2)
                    self.assertEqual(state(), before)
                with self.subTest("interactive: a box, and Cancel changes nothing"):
                    self.assertEqual(self.answer_running_box([str(self.setup)], "KVR507 Setup"), 2)
                    self.assertEqual(state(), before)
                    self.answer_running_box(command_line_argv(
                        self.uninstall_values()["UninstallString"]), "KVR507 Uninstall")
                    self.assertEqual(state(), before)
                    # A refused uninstaller leaves nothing in %TEMP% either.
                    self.assertEqual(list(self.folder("TEMP")[1].iterdir()), [])
                with self.subTest("a reinstall elsewhere: the uninstaller's refusal, nothing changed"):
                    self.assertEqual(self.install(r"/D=C:\OtherKVR", check=False).returncode, 2)
                    self.assertEqual(state(), before)
                    self.assertFalse(self.unix(PureWindowsPath(r"C:\OtherKVR")).exists())
                self.desktop.close(MAIN, program)
                self.assertEqual(program.wait_exit(60), 0, program.output())
            finally:
                program.kill()
        self.quiet_uninstall()
        self.assertFalse(install_unix.exists(), "the install folder is left")

    def answer_running_box(self, argv, caption):
        """Starts `argv` interactively and answers Cancel (Escape) to the box
        that says the program runs; returns the exit code. (wine's message
        boxes copy no text; that the box is ours shows in the code: a
        wizard's page would ask before it quits, not end with 2.)"""
        process = Process(["wine", *argv], self.prefix, self.env)
        try:
            box = self.desktop.wait_window(caption, process, 90)
            self.desktop.activate(box)
            self.desktop.keys("Escape")
            code = process.wait_exit(60)
            self.desktop.wait_gone(caption, process, 60)
            return code
        finally:
            process.kill()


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

    def test_welcome_page_says_what_this_setup_does(self):
        # Not the stock text, which speaks of system files and a reboot.
        text = self.page_settings()["MUI_PAGE_WELCOME"].get("MUI_WELCOMEPAGE_TEXT", "")
        for claim in ("for you alone", "no administrator rights", "no restart"):
            self.assertIn(claim, text)

    def test_finish_page_says_where_the_data_file_goes(self):
        text = self.page_settings()["MUI_PAGE_FINISH"].get("MUI_FINISHPAGE_TEXT", "")
        self.assertIn("KVR507datafile.txt", text)
        self.assertIn("$PROFILE", text)


if __name__ == "__main__":
    unittest.main()
