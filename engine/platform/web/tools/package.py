#!/usr/bin/python3
"""The web page's finishing steps: its icons, its manifest, its service worker, and
every file precompressed for the server.

    package.py icons --frame PNG --box X0,Y0,X1,Y1 --out DIR
        Cuts the square box (fractions of the frame from its top-left corner) out of a
        frame the game drew, and writes the page's icons into DIR: icon-192.png,
        icon-512.png, maskable-512.png (the picture inside the safe circle of a
        maskable icon, on the frame's own colour), apple-touch-icon.png (180) and
        favicon.png (32).
    package.py site --dir DIR --shell TEMPLATE --sw TEMPLATE [--name NAME] [--theme #RRGGBB]
        In the built page's folder DIR: writes index.html from the shell (with the sizes
        the loading bar counts, the version and the theme colour), manifest.webmanifest
        and sw.js (the service
        worker that keeps every file of this version for offline starts), writes .gz
        and .br copies of each file and site.json, the list that `scripts/web --serve`
        serves (nothing else in DIR is served): each file's bytes, type, ETag,
        compressed sizes and whether a first visit downloads it (the page that plays
        driver scripts, index-script.js and .wasm, is served but not fetched by a
        player, nor kept offline; the home-screen icons are fetched when the page is
        installed). The page and the service worker are written without comments
        or indentation, their scripts shortened (tools/minify.js).

Plain Python 3 (zlib, hashlib; brotli through python3-brotli, the .gz files through
zopfli, and the scripts shortened with node and terser, each where it is installed).
"""
import argparse
import gzip
import hashlib
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import zlib

try:
    import brotli
except ImportError:  # the server then offers gzip only
    brotli = None

# ---- PNG: 8-bit RGB/RGBA, non-interlaced (what the game's screenshots are) --------------


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit("package: %s is not a PNG" % path)
    pos, idat, width, height, bpp = 8, b"", 0, 0, 3
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, ctype = struct.unpack(">IIBB", body[:10])
            if depth != 8 or ctype not in (2, 6) or body[12] != 0:
                raise SystemExit("package: %s: only 8-bit RGB(A) PNGs" % path)
            bpp = 3 if ctype == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw, stride = zlib.decompress(idat), width * bpp
    rows, prev, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], (prev[i - bpp] if i >= bpp else 0)
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
        rows.append(bytes(line) if bpp == 3 else bytes(v for k, v in enumerate(line) if k % 4 != 3))
    return width, height, rows


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + r for r in rows)
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(png)


def crop(rows, x0, y0, side):
    return [r[x0 * 3:(x0 + side) * 3] for r in rows[y0:y0 + side]]


def resize(rows, side, out):
    """Area-averaged down-scaling of a square picture of `side` pixels to `out` pixels."""
    result = []
    for oy in range(out):
        y0, y1 = oy * side // out, max(oy * side // out + 1, (oy + 1) * side // out)
        line = bytearray()
        for ox in range(out):
            x0, x1 = ox * side // out, max(ox * side // out + 1, (ox + 1) * side // out)
            sums, n = [0, 0, 0], (x1 - x0) * (y1 - y0)
            for y in range(y0, y1):
                r = rows[y]
                for x in range(x0, x1):
                    sums[0] += r[3 * x]
                    sums[1] += r[3 * x + 1]
                    sums[2] += r[3 * x + 2]
            line += bytes((s + n // 2) // n for s in sums)
        result.append(bytes(line))
    return result


def pad(rows, side, colour):
    """`rows` (a square) in the middle of a square of `side` pixels of `colour`."""
    inner = len(rows)
    at = (side - inner) // 2
    fill = bytes(colour) * side
    out = [fill] * at
    for r in rows:
        out.append(bytes(colour) * at + r + bytes(colour) * (side - inner - at))
    out += [fill] * (side - len(out))
    return out


def average_edge(rows):
    """The mean colour of a picture's border: the ground it stands on."""
    pixels = [r[i:i + 3] for r in (rows[0], rows[-1]) for i in range(0, len(r), 3)]
    pixels += [r[:3] for r in rows] + [r[-3:] for r in rows]
    return [sum(p[k] for p in pixels) // len(pixels) for k in range(3)]


def icons(opts):
    width, height, rows = read_png(opts.frame)
    fx0, fy0, fx1, fy1 = (float(v) for v in opts.box.split(","))
    side = int(min((fx1 - fx0) * width, (fy1 - fy0) * height))
    square = crop(rows, int(fx0 * width), int(fy0 * height), side)
    os.makedirs(opts.out, exist_ok=True)
    for name, size in (("icon-512.png", 512), ("icon-192.png", 192), ("apple-touch-icon.png", 180),
                       ("favicon.png", 32)):
        write_png(os.path.join(opts.out, name), size, size, resize(square, side, size))
    # A maskable icon is cut to any shape inside the circle of 80% of its side: the
    # picture goes into a square that fits that circle, on the colour it stands on.
    inner = int(512 * 0.8 / 2 ** 0.5)
    colour = average_edge(square)
    write_png(os.path.join(opts.out, "maskable-512.png"), 512, 512, pad(resize(square, side, inner), 512, colour))
    with open(os.path.join(opts.out, "colour.txt"), "w") as f:
        f.write("#%02x%02x%02x\n" % tuple(colour))
    print("package: icons from %s (%d px square) in %s" % (opts.frame, side, opts.out))
    return 0


# ---- the site ---------------------------------------------------------------------------

TOOLS = os.path.dirname(os.path.abspath(__file__))
NODE = shutil.which("node")
ZOPFLI = shutil.which("zopfli")


def short_script(text):
    """A script with its local names shortened and its comments gone (tools/minify.js);
    as it is where there is no node."""
    if not NODE:
        return text
    env = dict(os.environ, NODE_PATH=os.environ.get("NODE_PATH", "/usr/share/nodejs"))
    done = subprocess.run([NODE, os.path.join(TOOLS, "minify.js"), "--script"], input=text.encode("utf-8"),
                          stdout=subprocess.PIPE, env=env, check=True)
    return done.stdout.decode("utf-8")


def short_style(css):
    """A style sheet without comments and with no more spaces than it needs. Spaces inside
    values stay (calc() needs those around its operators)."""
    css = re.sub(r"/\*.*?\*/", "", css, flags=re.S)
    css = re.sub(r"\s+", " ", css)
    css = re.sub(r" ?([{};,>]) ?", r"\1", css)
    return re.sub(r": ", ":", css).replace(";}", "}").strip()


def short_page(html):
    """The page without comments or indentation between its elements, its style sheet and
    script shortened. Text inside elements stays as written."""
    parts = re.split(r"(<style>.*?</style>|<script>.*?</script>)", html, flags=re.S)
    out = []
    for part in parts:
        if part.startswith("<style>"):
            out.append("<style>" + short_style(part[7:-8]) + "</style>")
        elif part.startswith("<script>"):
            out.append("<script>" + short_script(part[8:-9]).strip() + "</script>")
        else:
            part = re.sub(r"<!--.*?-->", "", part, flags=re.S)
            part = re.sub(r"^\s+(?=<)|(?<=>)\s+$", "", part)
            out.append(re.sub(r">\s+<", "><", part))
    return "".join(out).strip() + "\n"


def gzipped(path, body):
    """The file as gzip, as small as zopfli makes it where it is installed."""
    if ZOPFLI:
        return subprocess.run([ZOPFLI, "-c", path], stdout=subprocess.PIPE, check=True).stdout
    return gzip.compress(body, 9, mtime=0)


def write(path, data):
    """Replaces a file whole, so that a server reading it meanwhile gets the old or the new."""
    with open(path + ".tmp", "wb") as f:
        f.write(data)
    os.replace(path + ".tmp", path)


TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
         ".wasm": "application/wasm", ".data": "application/octet-stream", ".png": "image/png",
         ".webmanifest": "application/manifest+json", ".json": "application/json"}
# Compressing these gains nothing.
STORED = {".png"}


def site(opts):
    d = opts.dir
    html_path = os.path.join(d, "index.html")
    html = open(opts.shell, encoding="utf-8").read()
    core = ["index.js", "index.wasm", "index.data"]
    scripted = [n for n in ("index-script.js", "index-script.wasm") if os.path.isfile(os.path.join(d, n))]
    sizes = {name: os.path.getsize(os.path.join(d, name)) for name in core + scripted}
    icon_dir = os.path.join(d, "icons")
    icon_files = sorted(f for f in os.listdir(icon_dir) if f.endswith(".png")) if os.path.isdir(icon_dir) else []
    theme = opts.theme
    colour_file = os.path.join(icon_dir, "colour.txt")
    if not theme and os.path.isfile(colour_file):
        theme = open(colour_file).read().strip()
    theme = theme or "#2f7d32"

    version = hashlib.sha256()
    for name in core + scripted:
        version.update(open(os.path.join(d, name), "rb").read())
    for name in icon_files:
        version.update(open(os.path.join(icon_dir, name), "rb").read())
    version.update(html.encode())
    version = version.hexdigest()[:12]

    html = html.replace("__QV_SIZES__", json.dumps(sizes)).replace("__QV_VERSION__", version)
    html = html.replace("__QV_THEME__", theme)
    if not icon_files:
        print("package: no icons in %s (scripts/web draws them); the page has none" % icon_dir, file=sys.stderr)
    write(html_path, short_page(html).encode("utf-8"))

    icons_listed = []
    for name, size, purpose in (("icon-192.png", 192, "any"), ("icon-512.png", 512, "any"),
                                ("maskable-512.png", 512, "maskable")):
        if name in icon_files:
            icons_listed.append({"src": "icons/" + name, "sizes": "%dx%d" % (size, size), "type": "image/png",
                                 "purpose": purpose})
    manifest = {"name": opts.name, "short_name": opts.name, "start_url": "./", "scope": "./",
                "display": "fullscreen", "orientation": "portrait", "theme_color": theme,
                "background_color": theme, "icons": icons_listed}
    write(os.path.join(d, "manifest.webmanifest"), (json.dumps(manifest, indent=1) + "\n").encode())

    files = ["index.html"] + core + scripted + ["manifest.webmanifest"] + ["icons/" + n for n in icon_files]
    # The offline copy: the page (as its folder's address), the game, and the icon the
    # page itself shows. The home-screen icons are fetched when the page is installed,
    # not on a first visit, and are the browser's to keep.
    kept = ["./"] + core + ["manifest.webmanifest"] + ["icons/" + n for n in icon_files if n == "favicon.png"]
    sw = open(opts.sw, encoding="utf-8").read()
    sw = sw.replace("__QV_VERSION__", version).replace("__QV_FILES__", json.dumps(kept))
    write(os.path.join(d, "sw.js"), short_script(sw).encode("utf-8"))
    files.append("sw.js")
    first_visit = set(["index.html", "sw.js"] + kept[1:])

    listing = {"version": version, "files": {}}
    for name in files:
        path = os.path.join(d, name)
        body = open(path, "rb").read()
        ext = os.path.splitext(name)[1]
        entry = {"type": TYPES.get(ext, "application/octet-stream"), "bytes": len(body),
                 "etag": '"%s"' % hashlib.sha256(body).hexdigest()[:16], "firstVisit": name in first_visit}
        if ext not in STORED:
            packed = gzipped(path, body)
            write(path + ".gz", packed)
            entry["gz"] = len(packed)
            if brotli:
                packed = brotli.compress(body, quality=11)
                write(path + ".br", packed)
                entry["br"] = len(packed)
        listing["files"][name] = entry
    write(os.path.join(d, "site.json"), (json.dumps(listing, indent=1) + "\n").encode())
    total = sum(e.get("gz", e["bytes"]) for e in listing["files"].values())
    print("package: %d files, %d bytes gzipped in all, version %s" % (len(files), total, version))
    return 0


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    sub = ap.add_subparsers(dest="step", required=True)
    a = sub.add_parser("icons")
    a.add_argument("--frame", required=True)
    a.add_argument("--box", required=True)
    a.add_argument("--out", required=True)
    s = sub.add_parser("site")
    s.add_argument("--dir", required=True)
    s.add_argument("--shell", required=True)
    s.add_argument("--sw", required=True)
    s.add_argument("--name", default="Quorvane")
    s.add_argument("--theme", default="")
    opts = ap.parse_args()
    return icons(opts) if opts.step == "icons" else site(opts)


if __name__ == "__main__":
    sys.exit(main())
