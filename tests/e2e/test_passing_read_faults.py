"""A regular data file whose read fails for a moment with EAGAIN, as a
filesystem does that cannot serve a read just then: the read is made again,
and the batch shows the file's lines, none added and none lost, with no
error box."""

import unittest

from case import ProgramCase
from program import Process, with_read_fault
from screens import BATCH_SIZE, HEADER, framed

# Lines of 60 bytes: the open's read brings four and a part of the fifth, so
# that the data file's second read is the fifth tick's, in the middle of a
# line.
LINES = [f"line{number:02}".ljust(59, ".") for number in range(1, 41)]


class PassingReadFaults(ProgramCase):
    def test_a_read_that_would_block_is_made_again(self):
        self.write_data("".join(line + "\n" for line in LINES).encode())
        log = self.make_dir() / "failed-reads.txt"
        env = dict(with_read_fault(self.launcher.env, "2"), KVR507_FAIL_ERROR="EAGAIN",
                   KVR507_FAIL_LOG=str(log))
        process = Process(self.launcher.argv, self.workdir, env)
        self.addCleanup(process.kill)
        self.wait_windows(process)
        self.wait_readings(process, [framed(line) for line in reversed(LINES[:BATCH_SIZE])] + HEADER)
        self.assertEqual(log.read_text().split(), ["2"], "the fault asked for")
        self.assertEqual(self.desktop.windows(self.launcher.caption, process), [],
                         "an error box shows")
        self.end_politely(process)


if __name__ == "__main__":
    unittest.main()
