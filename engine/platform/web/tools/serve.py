#!/usr/bin/python3
"""Serves the built web page on this machine, as a web host would.

    serve.py --dir build/web [--port N] [--mount /PREFIX/=DIR ...]

Only the files the packaging step listed in DIR/site.json are served ("/" is
index.html), each with its content type, its ETag (a 304 answers a request that has it)
and a caching rule: the page, its service worker and its manifest are revalidated on
every load, and so are the programs (index.js and .wasm, index-script.js and .wasm) and
index.data, whose names do not change between versions; the icons are kept for a week. A request that accepts brotli gets the
.br copy, else one that accepts gzip the .gz copy (Vary: Accept-Encoding). --mount
serves every file below DIR under /PREFIX/ as it is (the browser tests' scenario
scripts); port 0 takes a free port. Listens on 127.0.0.1 only; prints the address.
"""
import argparse
import functools
import http.server
import json
import os
import sys
import threading

REVALIDATE = "no-cache"
KEEP = "public, max-age=604800"


class Site:
    def __init__(self, directory, mounts):
        self.dir = directory
        self.mounts = mounts
        self.reload()

    def reload(self):
        with open(os.path.join(self.dir, "site.json")) as f:
            self.listing = json.load(f)["files"]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "quorvane-serve"

    def __init__(self, *args, site=None, quiet=False, **kwargs):
        self.site, self.quiet = site, quiet
        super().__init__(*args, **kwargs)

    def log_message(self, fmt, *args):
        if not self.quiet:
            sys.stderr.write("serve: %s %s\n" % (self.address_string(), fmt % args))

    def do_HEAD(self):
        self.answer(body=False)

    def do_GET(self):
        self.answer(body=True)

    def plain(self, code, text):
        data = (text + "\n").encode()
        self.send_response(code)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(data)

    def answer(self, body):
        path = self.path.split("?", 1)[0].split("#", 1)[0]
        for prefix, folder in self.site.mounts:
            if path.startswith(prefix):
                return self.mounted(folder, path[len(prefix):], body)
        name = "index.html" if path in ("/", "/index.html") else path.lstrip("/")
        entry = self.site.listing.get(name)
        if name == "index.html":  # a new build may have been packaged since the last load
            self.site.reload()
            entry = self.site.listing.get(name)
        if not entry or ".." in name:
            return self.plain(404, "not found")
        accepted = self.headers.get("Accept-Encoding", "")
        file, encoding, etag = os.path.join(self.site.dir, name), None, entry["etag"]
        if "br" in entry and "br" in accepted:
            file, encoding = file + ".br", "br"
        elif "gz" in entry and "gzip" in accepted:
            file, encoding = file + ".gz", "gzip"
        if encoding:
            etag = etag[:-1] + "-" + encoding + '"'
        if self.headers.get("If-None-Match") == etag:
            self.send_response(304)
            self.send_header("ETag", etag)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        try:
            with open(file, "rb") as f:
                data = f.read()
        except OSError:
            return self.plain(404, "not found")
        self.send_response(200)
        self.send_header("Content-Type", entry["type"])
        self.send_header("Content-Length", str(len(data)))
        self.send_header("ETag", etag)
        self.send_header("Cache-Control", KEEP if name.startswith("icons/") else REVALIDATE)
        if "gz" in entry:
            self.send_header("Vary", "Accept-Encoding")
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("X-Content-Type-Options", "nosniff")
        self.end_headers()
        if body:
            self.wfile.write(data)

    def mounted(self, folder, rest, body):
        file = os.path.realpath(os.path.join(folder, rest))
        if not file.startswith(os.path.realpath(folder) + os.sep) or not os.path.isfile(file):
            return self.plain(404, "not found")
        with open(file, "rb") as f:
            data = f.read()
        self.send_response(200)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        if body:
            self.wfile.write(data)


def start(directory, port=0, mounts=(), quiet=True):
    """Starts the server on a thread; returns (server, port). For the browser tests."""
    site = Site(directory, list(mounts))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(Handler, site=site, quiet=quiet))
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, server.server_address[1]


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--dir", required=True)
    ap.add_argument("--port", type=int, default=8000)
    ap.add_argument("--mount", action="append", default=[], help="/PREFIX/=DIR")
    opts = ap.parse_args()
    if not os.path.isfile(os.path.join(opts.dir, "site.json")):
        print("serve: %s/site.json is missing; build the page first (scripts/web)" % opts.dir, file=sys.stderr)
        return 2
    mounts = [tuple(m.split("=", 1)) for m in opts.mount]
    site = Site(opts.dir, mounts)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", opts.port), functools.partial(Handler, site=site))
    server.daemon_threads = True
    print("serve: http://127.0.0.1:%d/ (Ctrl-C stops)" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
