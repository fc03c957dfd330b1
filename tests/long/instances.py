#!/usr/bin/env python3
"""Two instances on one data folder: while one game runs on a folder, a second one started
on it must not run beside it (both would write the same files): it exits with status 3
and says that the game is already running. Once the first is gone (even killed), the
folder is free again."""
import os
import signal
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402


def main():
    args = common.parse_args(__doc__, {"rounds": (20, 2, "rounds")})
    data = os.path.join(args.work, "data")
    long_script = os.path.join(args.work, "long.qvs")
    with open(long_script, "w") as f:
        f.write("frames 5\necho running\nframes 1000000000\n")
    short_script = os.path.join(args.work, "short.qvs")
    with open(short_script, "w") as f:
        f.write("frames 5\nset-pref second int 1\nframes 2\n")
    refused = 0
    for _ in range(args.rounds):
        first = subprocess.Popen([args.exe, "--headless", "--data", data, "--script", long_script],
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        if first.stdout.readline().strip() != "running":
            common.fail("the first instance did not start")
        second = subprocess.run([args.exe, "--headless", "--data", data, "--script", short_script],
                                capture_output=True, text=True, timeout=60)
        first.send_signal(signal.SIGKILL)
        first.wait()
        if second.returncode != 3 or "already running" not in second.stderr:
            common.fail("the second instance exited %d, saying %r; wanted status 3 and that the game is "
                        "already running" % (second.returncode, second.stderr))
        refused += 1
        # The first was killed: its lock went with it, and the folder is free.
        third = subprocess.run([args.exe, "--headless", "--data", data, "--script", short_script],
                               capture_output=True, text=True, timeout=60)
        if third.returncode != 0:
            common.fail("after the first instance was killed, a start on its folder exited %d: %s" %
                        (third.returncode, third.stderr))
        time.sleep(0.01)
    common.figure("instances", "%d of %d second instances refused with status 3 while the first ran; "
                  "every start after a kill ran" % (refused, args.rounds))


if __name__ == "__main__":
    main()
