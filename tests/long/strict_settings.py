"""A strict reader of the stored settings file, written apart from the game's own reader
from the format that engine/storage/settings.h describes, so that a fault shared by the
writer and the game's reader cannot hide. Anything the format does not allow raises
Malformed: a torn or cut-off file, a bad escape, a duplicate key, keys out of order."""

HEADER = b"# Quorvane stored settings v1"
BARE = set(b"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-.")
ESCAPES = {ord('"'): b'"', ord("\\"): b"\\", ord("n"): b"\n", ord("t"): b"\t", ord("r"): b"\r"}


class Malformed(Exception):
    pass


def _word(line, i, n):
    """Reads a bare or quoted word at line[i]; returns (bytes, next index)."""
    if line[i] == ord('"'):
        out = bytearray()
        i += 1
        while True:
            if i >= len(line):
                raise Malformed("line %d: unterminated quote" % n)
            c = line[i]
            if c == ord('"'):
                return bytes(out), i + 1
            if c < 0x20 or c == 0x7F:
                raise Malformed("line %d: raw control byte in quotes" % n)
            if c == ord("\\"):
                if i + 1 >= len(line):
                    raise Malformed("line %d: escape at the end" % n)
                e = line[i + 1]
                if e in ESCAPES:
                    out += ESCAPES[e]
                    i += 2
                elif e == ord("x"):
                    digits = line[i + 2:i + 4]
                    try:
                        out.append(int(digits.decode("ascii"), 16))
                    except (ValueError, UnicodeDecodeError):
                        raise Malformed("line %d: bad \\x escape" % n)
                    if len(digits) != 2:
                        raise Malformed("line %d: bad \\x escape" % n)
                    i += 4
                else:
                    raise Malformed("line %d: unknown escape" % n)
                continue
            out.append(c)
            i += 1
    start = i
    while i < len(line) and line[i] not in b" \t":
        if line[i] not in BARE:
            raise Malformed("line %d: byte %r not allowed in a bare word" % (n, chr(line[i])))
        i += 1
    if i == start:
        raise Malformed("line %d: empty word" % n)
    return bytes(line[start:i]), i


def _space(line, i, n, needed=True):
    start = i
    while i < len(line) and line[i] in b" \t":
        i += 1
    if needed and i == start:
        raise Malformed("line %d: words must be separated" % n)
    return i


def read(data):
    """The settings in `data` (bytes) as {key bytes: int or bytes}; raises Malformed."""
    if b"\0" in data:
        raise Malformed("NUL byte")
    if len(data) > 16 << 20:
        raise Malformed("over 16 MiB")
    if not data.endswith(b"\n"):
        raise Malformed("the last line has no line end (cut off)")
    try:
        data.decode("utf-8")
    except UnicodeDecodeError:
        raise Malformed("not UTF-8")
    lines = data[:-1].split(b"\n")
    lines = [l[:-1] if l.endswith(b"\r") else l for l in lines]
    if lines[0] != HEADER:
        raise Malformed("line 1 is not the header")
    values, order = {}, []
    for n, line in enumerate(lines[1:], start=2):
        if not line.strip(b" \t") or line.startswith(b"#"):
            continue
        kind, i = _word(line, 0, n)
        i = _space(line, i, n)
        key, i = _word(line, i, n)
        i = _space(line, i, n)
        if kind == b"int":
            value, i = _word(line, i, n)
            text = value.decode("ascii")
            body = text[1:] if text.startswith("-") else text
            if not body.isdigit() or not (-2**31 <= int(text) < 2**31):
                raise Malformed("line %d: bad number" % n)
            value = int(text)
        elif kind == b"string":
            if line[i] != ord('"'):
                raise Malformed("line %d: string values are quoted" % n)
            value, i = _word(line, i, n)
        else:
            raise Malformed("line %d: unknown type word" % n)
        if _space(line, i, n, needed=False) != len(line):
            raise Malformed("line %d: text after the value" % n)
        if key in values:
            raise Malformed("line %d: duplicate key" % n)
        values[key] = value
        order.append(key)
    if order != sorted(order):
        raise Malformed("keys are not sorted")
    return values


def read_file(path):
    with open(path, "rb") as f:
        return read(f.read())
