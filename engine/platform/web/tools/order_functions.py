#!/usr/bin/python3
"""Orders a WebAssembly module's functions by their code, for the download.

    order_functions.py FILE.wasm     rewritten in place

gzip finds repeats only within its last 32 KB, and the linker lays functions out in an
order that puts each next to unrelated ones. Sorted by signature and then by their bytes,
functions that begin alike (the same parameters and locals, the same first instructions:
thunks, std::function invokers, getters, the builders of one kind of scene object) sit
together, and the module gzips about 3% smaller. Nothing the module does changes: only the functions' indices move, and
every place that names a function by index (calls, ref.func, exports, the start
function, element segments, function names) is renumbered to match. Imports keep their
places and the table its order, so function pointers held in memory stay valid. Reads
the MVP instruction set with sign extension, saturating conversions, bulk memory and
exception handling (what Emscripten emits here); anything else leaves the file as it
is, with a line on standard error.
"""
import os
import sys


class Unknown(Exception):
    pass


def leb(b, i):
    r = s = 0
    while True:
        x = b[i]
        i += 1
        r |= (x & 0x7F) << s
        s += 7
        if x < 0x80:
            return r, i


def skip_leb(b, i):
    while b[i] & 0x80:
        i += 1
    return i + 1


def uleb(v):
    out = bytearray()
    while True:
        x = v & 0x7F
        v >>= 7
        if v:
            out.append(x | 0x80)
        else:
            out.append(x)
            return bytes(out)


def sections(data):
    if data[:4] != b"\0asm":
        raise Unknown("not a WebAssembly module")
    i, out = 8, []
    while i < len(data):
        sid = data[i]
        size, j = leb(data, i + 1)
        out.append((sid, data[j:j + size]))
        i = j + size
    return out


def skip_blocktype(b, i):
    if b[i] == 0x40 or b[i] in (0x7F, 0x7E, 0x7D, 0x7C, 0x7B, 0x70, 0x6F):
        return i + 1
    return skip_leb(b, i)  # a type index (s33)


# Opcodes whose immediates are one LEB, and those with none.
ONE_LEB = {0x07, 0x08, 0x09, 0x0C, 0x0D, 0x18, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x41, 0x42}
NONE = {0x00, 0x01, 0x05, 0x0B, 0x0F, 0x19, 0x1A, 0x1B, 0xD1} | set(range(0x45, 0xC5))


def rewrite_body(b, remap):
    """A function body with every function index in it renumbered."""
    out = bytearray()
    n, i = leb(b, 0)
    for _ in range(n):  # the locals
        i = skip_leb(b, i) + 1
    out += b[:i]
    start = i
    while i < len(b):
        op = b[i]
        i += 1
        if op in (0x10, 0x12, 0xD2):  # call, return_call, ref.func
            out += b[start:i]
            f, i = leb(b, i)
            out += uleb(remap[f])
            start = i
        elif op in NONE:
            pass
        elif op in ONE_LEB:
            i = skip_leb(b, i)
        elif op in (0x02, 0x03, 0x04, 0x06):  # block, loop, if, try
            i = skip_blocktype(b, i)
        elif op == 0x0E:  # br_table
            k, i = leb(b, i)
            for _ in range(k + 1):
                i = skip_leb(b, i)
        elif op in (0x11, 0x13):  # call_indirect: type, table
            i = skip_leb(b, skip_leb(b, i))
        elif op == 0x1C:  # select with types
            k, i = leb(b, i)
            i += k
        elif 0x28 <= op <= 0x3E:  # loads and stores: align, offset
            i = skip_leb(b, skip_leb(b, i))
        elif op in (0x3F, 0x40, 0xD0):  # memory.size, memory.grow, ref.null
            i += 1
        elif op == 0x43:
            i += 4
        elif op == 0x44:
            i += 8
        elif op == 0xFC:
            sub, i = leb(b, i)
            if sub <= 7:  # saturating conversions
                pass
            elif sub == 8:  # memory.init: segment, memory
                i = skip_leb(b, i) + 1
            elif sub in (12, 14):  # table.init, table.copy: two indices
                i = skip_leb(b, skip_leb(b, i))
            elif sub == 10:  # memory.copy: two memories
                i += 2
            elif sub == 11:  # memory.fill: a memory
                i += 1
            elif sub in (9, 13, 15, 16, 17):  # data.drop, elem.drop, table.grow/size/fill
                i = skip_leb(b, i)
            else:
                raise Unknown("instruction 0xFC %d" % sub)
        else:
            raise Unknown("instruction 0x%02X" % op)
    out += b[start:]
    return bytes(out)


def rewrite_elements(body, remap):
    n, i = leb(body, 0)
    out = bytearray(uleb(n))
    for _ in range(n):
        flags, j = leb(body, i)
        if flags not in (0, 1, 2):
            raise Unknown("element segment kind %d" % flags)
        out += body[i:j]
        i = j
        if flags == 2:  # table index
            t, j = leb(body, i)
            out += body[i:j]
            i = j
        if flags in (0, 2):  # offset expression, up to its end
            j = i
            while body[j] != 0x0B:
                j += 1
            out += body[i:j + 1]
            i = j + 1
        if flags in (1, 2):  # element kind: functions
            out.append(body[i])
            i += 1
        k, i = leb(body, i)
        out += uleb(k)
        for _ in range(k):
            f, i = leb(body, i)
            out += uleb(remap[f])
    return bytes(out)


def rewrite_exports(body, remap):
    n, i = leb(body, 0)
    out = bytearray(uleb(n))
    for _ in range(n):
        ln, j = leb(body, i)
        j += ln
        kind = body[j]
        idx, k = leb(body, j + 1)
        out += body[i:j + 1] + uleb(remap[idx] if kind == 0 else idx)
        i = k
    return bytes(out)


def rewrite_names(body, remap):
    """The name section's function names (subsection 1), renumbered and sorted."""
    nl, i = leb(body, 0)
    out = bytearray(body[:i + nl])
    i += nl
    while i < len(body):
        kind = body[i]
        size, j = leb(body, i + 1)
        sub = body[j:j + size]
        if kind == 1:
            cnt, k = leb(sub, 0)
            entries = []
            for _ in range(cnt):
                f, k = leb(sub, k)
                ln, m = leb(sub, k)
                entries.append((remap[f], sub[k:m + ln]))
                k = m + ln
            entries.sort()
            sub = uleb(cnt) + b"".join(uleb(f) + name for f, name in entries)
        elif kind == 2:  # local names: keyed by function too
            cnt, k = leb(sub, 0)
            entries = []
            for _ in range(cnt):
                f, m = leb(sub, k)
                n2, q = leb(sub, m)
                for _ in range(n2):
                    q = skip_leb(sub, q)
                    ln, q = leb(sub, q)
                    q += ln
                entries.append((remap[f], sub[m:q]))
                k = q
            entries.sort()
            sub = uleb(cnt) + b"".join(uleb(f) + rest for f, rest in entries)
        out += bytes([kind]) + uleb(len(sub)) + sub
        i = j + size
    return bytes(out)


def order(data):
    secs = sections(data)
    imported = 0
    types, bodies = None, None
    for sid, body in secs:
        if sid == 2:  # imports: count the functions
            n, i = leb(body, 0)
            for _ in range(n):
                for _ in range(2):
                    ln, i = leb(body, i)
                    i += ln
                kind = body[i]
                i += 1
                if kind == 0:
                    imported += 1
                    i = skip_leb(body, i)
                elif kind == 1:
                    i += 1
                    fl, i = leb(body, i)
                    i = skip_leb(body, i)
                    if fl & 1:
                        i = skip_leb(body, i)
                elif kind == 2:
                    fl, i = leb(body, i)
                    i = skip_leb(body, i)
                    if fl & 1:
                        i = skip_leb(body, i)
                elif kind == 3:
                    i += 2
                elif kind == 4:
                    i = skip_leb(body, i + 1)
                else:
                    raise Unknown("import kind %d" % kind)
        elif sid == 3:
            n, i = leb(body, 0)
            types = []
            for _ in range(n):
                j = skip_leb(body, i)
                types.append(body[i:j])
                i = j
        elif sid == 10:
            n, i = leb(body, 0)
            bodies = []
            for _ in range(n):
                size, j = leb(body, i)
                bodies.append(body[j:j + size])
                i = j + size
    if types is None or bodies is None or len(types) != len(bodies):
        raise Unknown("no function and code sections to match")
    # The new order: by signature, then by the bytes of the code (ties as before).
    new_order = sorted(range(len(bodies)), key=lambda k: (types[k], bodies[k]))
    remap = list(range(imported)) + [0] * len(bodies)
    for new, old in enumerate(new_order):
        remap[imported + old] = imported + new
    out = bytearray(data[:8])
    for sid, body in secs:
        if sid == 3:
            body = uleb(len(types)) + b"".join(types[k] for k in new_order)
        elif sid == 10:
            parts = []
            for k in new_order:
                b = rewrite_body(bodies[k], remap)
                parts.append(uleb(len(b)) + b)
            body = uleb(len(bodies)) + b"".join(parts)
        elif sid == 7:
            body = rewrite_exports(body, remap)
        elif sid == 8:
            f, _ = leb(body, 0)
            body = uleb(remap[f])
        elif sid == 9:
            body = rewrite_elements(body, remap)
        elif sid == 0:
            nl, i = leb(body, 0)
            if body[i:i + nl] == b"name":
                body = rewrite_names(body, remap)
        out += bytes([sid]) + uleb(len(body)) + body
    return bytes(out)


def main():
    if len(sys.argv) != 2:
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    path = sys.argv[1]
    data = open(path, "rb").read()
    try:
        ordered = order(data)
    except (Unknown, IndexError, KeyError) as e:
        print("order_functions: %s left as it is (%s)" % (path, e), file=sys.stderr)
        return 0
    if ordered != data:
        with open(path + ".tmp", "wb") as f:
            f.write(ordered)
        os.replace(path + ".tmp", path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
