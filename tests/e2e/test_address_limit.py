"""A limit on the address space that leaves room for the readings but little
more: with eight lines of 2 MiB under 300 MiB, the batch shows, a select-all
and copy of the box after it works, and the program goes on. The Linux
program only: its allocations are what the limit counts."""

import unittest

from case import ProgramCase
from program import Process
from screens import BATCH_SIZE, HEADER, batch_complete, framed

ADDRESS_SPACE = 300 << 20
LINE = b"A" * (2 << 20)
PIECE = "A" * (1 << 20)  # the reader's limit: each line comes in two pieces


class AddressLimit(ProgramCase):
    def test_eight_long_lines_within_300_mib(self):
        self.write_data((LINE + b"\n") * 8)
        process = Process(["prlimit", f"--as={ADDRESS_SPACE}", *self.launcher.argv],
                          self.workdir, self.launcher.env)
        self.addCleanup(process.kill)
        self.wait_windows(process)
        # The user copies the box once the batch has read: the count has
        # passed the last tick that reads.
        self.wait_ticks(process, BATCH_SIZE + 1)
        copied = []

        def probe():
            copied[:] = self.readings(process) or []  # a select-all and copy of the box
            return batch_complete(copied), [line[:20] for line in copied]
        self.wait_alive(process, probe, "a batch of seven pieces", 60)
        self.assertTrue(copied == [framed(PIECE)] * 7 + HEADER, [len(x) for x in copied])
        self.assertTrue(process.running(), process.output())
        self.end_politely(process)


if __name__ == "__main__":
    unittest.main()
