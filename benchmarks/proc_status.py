"""A process's memory figures as the kernel reports them in /proc/PID/status."""

from pathlib import Path


def status_kib(pid, field):
    """The figure `field` (VmHWM, VmRSS, VmPeak) of process `pid`, in KiB."""
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith(field + ":"):
            return int(line.split()[1])
    raise RuntimeError(f"process {pid} has no {field}: it has ended")
