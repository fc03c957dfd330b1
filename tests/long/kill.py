#!/usr/bin/env python3
"""The kill harness: the game is killed with SIGKILL at a random moment while it writes its
stored settings, over and over on the same data folders (one for each mode), in three
modes:
  prefs  outside edits of two keys at once, every other frame;
  store  rounds of buying three shirts with a budget, then giving them back;
  bot    the autopilot playing matches and collecting coins.
After every kill the settings file is read with an independent strict reader
(strict_settings.py) and checked: whole and valid; nothing lost that the game had
reported as done before it was killed (a change is on disk one frame after the frame
it was made in); the keys of one step together; coins plus the prices of the shirts
owned always equal to the budget; and the next start never sets the file aside."""
import glob
import os
import random
import signal
import subprocess
import sys
import threading
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402
import strict_settings  # noqa: E402

BUDGET = 1000
SHIRTS = ["shirt_2", "shirt_3", "shirt_4"]
STEP_TEXT = b"step text"


def step_text(v):
    return 'step %d: a \\"quoted\\" \\\\ value' % v


def prefs_script(base):
    out = ["frames 2"]
    for k in range(1, 4001):
        v = base + k
        out += ["set-pref counter int %d" % v, 'set-pref "step text" string "%s"' % step_text(v),
                "frames 2", "echo done %d" % v]
    return "\n".join(out) + "\n"


def store_script(rounds, calibrate=False):
    out = ["frames 5"]
    for _ in range(rounds):
        out += ["set-pref VIRTUAL_CURRENCY int %d" % BUDGET, 'set-pref SHIRT_PREFAB_KEY string "shirt_1"']
        out += ["del-pref " + s for s in SHIRTS]
        out += ["frames 2", "echo armed", "tap StoreButton", 'until page == "StorePage" max 5', "seconds 1"]
        for s in SHIRTS:
            out += ["tap " + s, "frames 2", "echo bought " + s] + (["prefs"] if calibrate else [])
        out += ["tap BackButton", 'until page == "MenuPage" max 5', "seconds 1"]
    return "\n".join(out) + "\n"


def bot_script():
    out = ["frames 3", "tap PlayButton", "until flags.isInGamePlay == true max 3", "bot on"]
    for _ in range(1500):
        out += ["seconds 0.25", "prefs", "frames 1", "echo durable"]
    return "\n".join(out) + "\n"


def calibrate_prices(exe, work):
    """What each shirt costs, as the game charges it (read from a run, not from its code)."""
    data = os.path.join(work, "calibrate")
    r = common.play(exe, data, store_script(1, calibrate=True))
    if r.returncode != 0:
        common.fail("the store calibration run failed: " + r.stderr)
    import json
    coins, prices = BUDGET, {}
    lines = [l for l in r.stdout.splitlines() if l.startswith("{")]
    for shirt, line in zip(SHIRTS, lines):
        now = json.loads(line)["VIRTUAL_CURRENCY"]
        prices[shirt.encode()] = coins - now
        coins = now
    if len(prices) != 3 or min(prices.values()) <= 0:
        common.fail("the store calibration found no prices: %r" % prices)
    return prices


class Worker:
    def __init__(self, exe, folder, prices, rng):
        self.exe, self.folder, self.prices, self.rng = exe, folder, prices, rng
        os.makedirs(folder)
        self.kills = 0
        self.finished = 0
        self.problems = []
        self.counter_floor = 0     # prefs: the counter reported done before the last kill
        self.coins_floor = 0       # bot: coins reported durable before the last kill
        self.best_floor = 0
        self.armed_ever = False    # store: a budget was on disk once
        self.cycle = 0
        self.written = set()       # modes whose folder has had a settings file
        self.durations = {}

    def run_once(self, mode, delay):
        self.cycle += 1
        script = {"prefs": lambda: prefs_script(self.cycle * 100000),
                  "store": lambda: store_script(150),
                  "bot": bot_script}[mode]()
        path = os.path.join(self.folder, mode + ".qvs")
        with open(path, "w") as f:
            f.write(script)
        # Each mode keeps its own folder, so that what one checks the others do not touch.
        self.data = os.path.join(self.folder, mode)
        p = subprocess.Popen([self.exe, "--headless", "--seed", str(self.rng.randrange(1 << 30)),
                              "--data", self.data, "--script", path],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        out = []
        reader = threading.Thread(target=lambda: out.extend(p.stdout))
        reader.start()
        err = []
        errs = threading.Thread(target=lambda: err.extend(p.stderr))
        errs.start()
        try:
            p.wait(timeout=delay)
            self.finished += 1
        except subprocess.TimeoutExpired:
            p.send_signal(signal.SIGKILL)
            p.wait()
            self.kills += 1
        reader.join()
        errs.join()
        if p.returncode not in (0, -signal.SIGKILL):
            self.problems.append("%s run exited %s: %s" % (mode, p.returncode, "".join(err)[-500:]))
        self.check(mode, [l.rstrip("\n") for l in out])

    def check(self, mode, lines):
        broken = [b for b in glob.glob(os.path.join(self.data, "settings.txt.broken-*")) if not b.endswith(".seen")]
        if broken:
            self.problems.append("the game set the settings aside: " + ", ".join(broken))
            for b in broken:
                os.rename(b, b + ".seen")
        path = os.path.join(self.data, "settings.txt")
        if not os.path.exists(path):
            if mode in self.written:
                self.problems.append("%s: the settings file is gone" % mode)
            return
        self.written.add(mode)
        try:
            s = strict_settings.read_file(path)
        except strict_settings.Malformed as e:
            self.problems.append("%s: the settings file is not whole: %s" % (mode, e))
            return
        getattr(self, "check_" + mode)(s, lines)

    def check_prefs(self, s, lines):
        done = [int(l.split()[1]) for l in lines if l.startswith("done ")]
        floor = done[-1] if done else self.counter_floor
        counter = s.get(b"counter", 0)
        if counter < floor or counter > max(floor, self.cycle * 100000) + 1:
            self.problems.append("prefs: counter %d on disk, %d was reported done" % (counter, floor))
        if counter and s.get(STEP_TEXT) != step_text(counter).replace('\\"', '"').replace("\\\\", "\\").encode():
            self.problems.append("prefs: the two keys of step %d are not from one step: %r" % (counter, s.get(STEP_TEXT)))
        self.counter_floor = max(self.counter_floor, counter)

    def check_store(self, s, lines):
        if "armed" in lines:
            self.armed_ever = True
        if not self.armed_ever:
            return
        coins = s.get(b"VIRTUAL_CURRENCY", 0)
        owned = {k for k in self.prices if s.get(k) == 1}
        total = coins + sum(self.prices[k] for k in owned)
        if total != BUDGET:
            self.problems.append("store: %d coins and %s owned: %d, not the budget %d" %
                                 (coins, sorted(owned), total, BUDGET))
        if "armed" in lines:
            last = len(lines) - 1 - lines[::-1].index("armed")
            bought = {l.split()[1].encode() for l in lines[last:] if l.startswith("bought ")}
            round_done = len(bought) == len(SHIRTS)
            given_back = not owned and coins == BUDGET
            if not bought <= owned and not (round_done and given_back):
                self.problems.append("store: %s bought and reported, %s owned on disk" % (sorted(bought), sorted(owned)))

    def check_bot(self, s, lines):
        import json
        coins, best = self.coins_floor, self.best_floor
        for i, l in enumerate(lines):
            if l == "durable" and i and lines[i - 1].startswith("{"):
                p = json.loads(lines[i - 1])
                coins = max(coins, p.get("VIRTUAL_CURRENCY", 0))
                best = max(best, p.get("best_score_key", 0))
        disk_coins, disk_best = s.get(b"VIRTUAL_CURRENCY", 0), s.get(b"best_score_key", 0)
        if disk_coins < coins or disk_best < best:
            self.problems.append("bot: %d coins and best %d on disk, %d and %d were durable" %
                                 (disk_coins, disk_best, coins, best))
        self.coins_floor, self.best_floor = max(coins, disk_coins), max(best, disk_best)


def main():
    args = common.parse_args(__doc__, {"kills": (1020, 9, "kills in all"), "workers": (6, 3, "games at once")})
    prices = calibrate_prices(args.exe, args.work)
    rng = random.Random(12)
    workers = [Worker(args.exe, os.path.join(args.work, "w%d" % i), prices, random.Random(i)) for i in range(args.workers)]
    modes = ["prefs", "store", "bot"]
    started = time.time()
    per = (args.kills + args.workers - 1) // args.workers

    def drive(w):
        i = 0
        while w.kills < per:
            w.run_once(modes[i % 3], rng.uniform(0.03, 1.0))
            i += 1
    threads = [threading.Thread(target=drive, args=(w,)) for w in workers]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    kills = sum(w.kills for w in workers)
    problems = [p for w in workers for p in w.problems]
    common.figure("kills", "%d kill -9s over prefs, store and bot runs (%d runs ended first), %d problems, %.0f s; prices %s" %
                  (kills, sum(w.finished for w in workers), len(problems), time.time() - started,
                   ", ".join("%s %d" % (k.decode(), v) for k, v in sorted(prices.items()))))
    for p in problems[:20]:
        print("  " + p)
    if problems:
        common.fail("the kill harness found %d problems" % len(problems))


if __name__ == "__main__":
    main()
