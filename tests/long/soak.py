#!/usr/bin/env python3
"""The soak: one game under AddressSanitizer plays bot matches one after the other, each
with a revive (a rewarded video, ended early every other time), then a reload of the scene
(the replay button) and every other time a restart of the program in-process. The RSS is
sampled after every match; the report gives its growth from the first tenth of the run
to the end. Fails on any sanitizer report (leaks included, at exit), a script failure or
RSS growth past --limit MB."""
import os
import subprocess
import sys
import threading

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402


def match(i):
    ending = "reward" if i % 2 else "close"
    lines = [
        "tap PlayButton", "until flags.isInGamePlay == true max 5",
        "bot on", "seconds %d" % (5 + i % 7), "bot off",
        "dt 0.05", "until flags.isGameOver == true max 600", "dt 0.0166667",
        'until page == "GameOverPage" max 5', "frames 2", "expect revive.shown == true", "seconds 2.1",
        "ads end " + ending, "tap ReviveButton", "expect ads.showing == true", "ads finish",
        "until flags.isReviveTaken == true max 2", "until flags.isInGamePlay == true max 5",
        "bot on", "seconds 3", "bot off",
        "dt 0.05", "until flags.isGameOver == true max 600", "dt 0.0166667",
        'until page == "GameOverPage" max 5', "frames 2",
        "tap ReplayButton", "seconds 0.2", "until loading == false max 5", "seconds 0.5",
    ]
    if i % 2:
        lines += ["restart", "frames 5"]
    lines += ["echo match %d" % i]
    return lines


def rss_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def main():
    args = common.parse_args(__doc__, {"matches": (200, 3, "bot matches"), "limit": (64, 64, "RSS growth limit, MB")})
    if args.exe == os.path.join(common.ROOT, "build", "release", "quorvane"):
        args.exe = os.path.join(common.ROOT, "build", "asan", "quorvane")
    script = ["ads fill", "ads delay 0.2", "frames 5"]
    for i in range(1, args.matches + 1):
        script += match(i)
    path = os.path.join(args.work, "soak.qvs")
    with open(path, "w") as f:
        f.write("\n".join(script) + "\n")
    env = dict(os.environ)
    env["ASAN_OPTIONS"] = "detect_leaks=1:quarantine_size_mb=16"
    env["LSAN_OPTIONS"] = "suppressions=" + os.path.join(common.ROOT, "tests", "lsan.supp")
    env["UBSAN_OPTIONS"] = "print_stacktrace=1:halt_on_error=1"
    p = subprocess.Popen([args.exe, "--headless", "--seed", "5", "--data", os.path.join(args.work, "data"),
                          "--script", path], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=env)
    err = []
    t = threading.Thread(target=lambda: err.extend(p.stderr))
    t.start()
    samples = []
    for line in p.stdout:
        if line.startswith("match "):
            samples.append(rss_kb(p.pid))
    p.wait()
    t.join()
    if p.returncode != 0 or len(samples) != args.matches:
        common.fail("the soak stopped after %d of %d matches (status %d):\n%s" %
                    (len(samples), args.matches, p.returncode, "".join(err)[-3000:]))
    first = samples[max(0, len(samples) // 10 - 1)]
    growth = (samples[-1] - first) / 1024.0
    common.figure("soak", "%d bot matches with a revive each, %d reloads, %d restarts (%s): RSS %.1f MB after "
                  "match %d, %.1f MB at the end, growth %+.1f MB (peak %.1f MB); no sanitizer report" %
                  (args.matches, args.matches, (args.matches + 1) // 2, os.path.relpath(args.exe, common.ROOT), first / 1024.0,
                   max(1, len(samples) // 10), samples[-1] / 1024.0, growth, max(samples) / 1024.0))
    if growth > args.limit:
        common.fail("RSS grew by %.1f MB over the soak" % growth)


if __name__ == "__main__":
    main()
