"""What the long proofs share: running the game headless on a script, and where to put
their folders."""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


def parse_args(description, defaults, extra=()):
    """--exe PATH, --quick, --work DIR, the proof's own counts (--NAME N) and `extra`
    options ((flag, help) pairs, taking a text)."""
    import argparse
    p = argparse.ArgumentParser(description=description)
    p.add_argument("--exe", default=os.path.join(ROOT, "build", "release", "quorvane"))
    p.add_argument("--work", default=None, help="folder for the data folders (made anew)")
    p.add_argument("--quick", action="store_true", help="a few seconds' slice")
    for flag, what in extra:
        p.add_argument(flag, default=None, help=what)
    for name, (full, quick, what) in defaults.items():
        p.add_argument("--" + name, type=int, default=None, help="%s (default %d, quick %d)" % (what, full, quick))
    args = p.parse_args()
    for name, (full, quick, _) in defaults.items():
        if getattr(args, name) is None:
            setattr(args, name, quick if args.quick else full)
    if args.work is None:
        args.work = os.path.join(ROOT, "build", "long", os.path.splitext(os.path.basename(sys.argv[0]))[0])
    if os.path.exists(args.work):
        subprocess.run(["rm", "-rf", args.work], check=True)
    os.makedirs(args.work)
    return args


def play(exe, data, script, seed=1, env=None, timeout=600):
    """Plays `script` (text) headless on `data`; returns the finished process."""
    path = os.path.join(os.path.dirname(data.rstrip("/")), os.path.basename(data.rstrip("/")) + ".qvs")
    with open(path, "w") as f:
        f.write(script)
    return subprocess.run([exe, "--headless", "--seed", str(seed), "--data", data, "--script", path],
                          capture_output=True, text=True, env=env, timeout=timeout)


def figure(name, text):
    """One figure line of the long proofs' report."""
    print("%-12s %s" % (name + ":", text), flush=True)


def fail(message):
    print("FAILED: " + message, flush=True)
    sys.exit(1)
