#!/usr/bin/env python3
"""Replays: bot matches with a revive, each with its own seed, then the flight recording
each left (last-match.qvs) played on a fresh folder and on the folder the match left.
Every replay must end in the recorded run's state and stored settings, exactly, and
record itself again byte for byte. With --replayer, another build (the ASan one) plays
the recordings: seeded runs are the same in every build."""
import os
import random
import subprocess
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402

FINISH = "state\nprefs\n"


def match_script(rng):
    return "\n".join([
        "ads fill", "ads delay 0.2", "frames 5", "tap PlayButton", "until flags.isInGamePlay == true max 5",
        "bot on", "seconds %d" % rng.randrange(5, 40), "bot off",
        "dt 0.05", "until flags.isGameOver == true max 600", "dt 0.0166667",
        'until page == "GameOverPage" max 5', "frames 2", "seconds 2.1", "tap ReviveButton", "ads finish",
        "until flags.isInGamePlay == true max 5", "steer %.2f %.2f" % (rng.uniform(-1, 1), rng.uniform(-1, 1)),
        "seconds 2", "steer off", "dt 0.05", "until flags.isGameOver == true max 600", "frames 40", ""])


def final(out):
    return out.strip().split("\n")[-2:]


def main():
    args = common.parse_args(__doc__, {"matches": (20, 2, "recorded matches")},
                             extra=[("--replayer", "the build that plays the recordings (default --exe)")])
    replayer = args.replayer or args.exe
    rng = random.Random(3)
    same = 0
    for i in range(args.matches):
        folder = os.path.join(args.work, "m%d" % i)
        os.makedirs(folder)
        data = os.path.join(folder, "data")
        run = common.play(args.exe, data, match_script(rng) + FINISH, seed=rng.randrange(1 << 40))
        if run.returncode != 0:
            common.fail("match %d: %s" % (i, run.stderr))
        with open(os.path.join(data, "last-match.qvs")) as f:
            recording = f.read()
        replay = os.path.join(folder, "replay.qvs")
        with open(replay, "w") as f:
            f.write(recording + FINISH)
        for where in (os.path.join(folder, "fresh"), data):
            r = subprocess.run([replayer, "--headless", "--data", where, "--script", replay],
                               capture_output=True, text=True, timeout=600)
            with open(os.path.join(where, "last-match.qvs")) as f:
                again = f.read()
            if r.returncode != 0 or final(r.stdout) != final(run.stdout) or again != recording:
                common.fail("match %d: the replay on %s differs (status %d)\nrun:    %s\nreplay: %s" %
                            (i, where, r.returncode, final(run.stdout), final(r.stdout)))
            same += 1
    common.figure("replays", "%d of %d replays of %d recorded matches (%s, played by %s) ended in the same state "
                  "and settings, and recorded themselves again byte for byte" %
                  (same, 2 * args.matches, args.matches, os.path.relpath(args.exe, common.ROOT),
                   os.path.relpath(replayer, common.ROOT)))


if __name__ == "__main__":
    main()
