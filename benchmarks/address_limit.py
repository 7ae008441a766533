#!/usr/bin/env python3
"""The program under a limit on its address space, run as a user runs it
(`prlimit --as=BYTES kvr507`) on a private X desktop, in a folder whose data
file holds eight lines of 2 MiB: the batch reads seven pieces of 1 MiB, then
the user makes a select-all and copy of the readings box and closes the
program. Each run ends as "works" (the copy held the batch, the program went
on and its close ended it with exit code 0) or with how it failed; each
limit is run several times, and a limit "works" only where every run did.

usage: address_limit.py PROGRAM [--runs N] [--limits MIB ...]"""

import argparse
import signal
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "e2e"))

from box_memory import BATCH, WINDOW_TIMEOUT, copy_box, wait_batch_read  # noqa: E402
from desktop import Desktop, DesktopError, WindowOwner, wait_until  # noqa: E402
from proc_status import status_kib  # noqa: E402
from program import window_class  # noqa: E402
from screens import DATA_FILE, HEADER, MAIN, READINGS, framed  # noqa: E402

LINE = b"A" * (2 << 20)
PIECE = "A" * (1 << 20)  # the reader's limit: each line comes in two pieces
CLOSE_TIMEOUT = 20


def how_it_ended(process, output):
    code = process.poll()
    last = output.read_text("utf-8", "replace").strip().splitlines()[-1:] or [""]
    ended = f"signal {signal.Signals(-code).name}" if code < 0 else f"exit code {code}"
    return ended + (f", {last[0]!r}" if last[0] else "")


def run(desktop, program, limit_mib):
    """"works" and the peak address space, or where and how the run failed."""
    with tempfile.TemporaryDirectory(prefix="kvr507-address-limit-") as folder:
        folder = Path(folder)
        (folder / DATA_FILE).write_bytes((LINE + b"\n") * 8)
        output = folder / "output.txt"
        runtime = folder / "runtime"  # a session's own, as a user's has
        runtime.mkdir(mode=0o700)
        with open(output, "wb") as log:
            process = subprocess.Popen(["prlimit", f"--as={limit_mib << 20}", program],
                                       cwd=folder, stdout=log, stderr=log,
                                       env=dict(desktop.env(), XDG_RUNTIME_DIR=str(runtime)))
        # prlimit runs the program in its own process: its windows carry it.
        owner = WindowOwner(window_class([program]), process.pid)
        stage = "before its windows"
        try:
            def shown(title):
                return lambda: desktop.windows(title, owner) or process.poll() is not None
            wait_until(shown(MAIN), WINDOW_TIMEOUT, "the main window")
            wait_until(shown(READINGS), WINDOW_TIMEOUT, "the readings window")
            if process.poll() is None:
                stage = "during the batch"
                wait_batch_read(desktop, desktop.windows(MAIN, owner)[0], folder, process)
            if process.poll() is None:
                stage = "in the copy"
                copy_box(desktop, desktop.windows(READINGS, owner)[0],
                         [framed(PIECE)] * BATCH + HEADER, process)
            if process.poll() is None:
                stage = "at the close"
                peak = status_kib(process.pid, "VmPeak") / 1024
                desktop.close(MAIN, owner)
                if process.wait(timeout=CLOSE_TIMEOUT) == 0:
                    return f"works (VmPeak {peak:.0f} MiB)"
        except (DesktopError, RuntimeError, subprocess.TimeoutExpired) as e:
            if process.poll() is None:
                return f"failed {stage}: {e}"
        finally:
            process.kill()
            process.wait()
        return f"ended {stage}: {how_it_ended(process, output)}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--limits", type=int, nargs="+", default=[300, 250, 200, 150])
    args = parser.parse_args()
    program = str(Path(args.program).resolve())
    with Desktop() as desktop:
        for limit in args.limits:
            outcomes = [run(desktop, program, limit) for _ in range(args.runs)]
            works = sum(o.startswith("works") for o in outcomes)
            verdict = "works" if works == args.runs else f"works in {works} of {args.runs} runs"
            print(f"address limit/{limit} MiB: {verdict}; " + "; ".join(outcomes), flush=True)


if __name__ == "__main__":
    main()
