#!/usr/bin/env python3
"""Builds the program's pinyin table (app/resources/Locales/pinyin.txt) from the Unihan database.

Source: Debian's unicode-data package, /usr/share/unicode/Unihan_Readings.txt (plain or .bz2), or a
Unihan.zip holding it. Every character with a kMandarin reading gets one line:

    '<character>', '<toned1>,<toned2>', '<plain1>,<plain2>'

The kMandarin reading comes first (it is the customary one, and name ordering uses the first
reading only); further readings from kHanyuPinlu, kTGHZ2013, kXHC1983 and kHanyuPinyin follow,
without repeats, at most MAX_READINGS in all. Plain readings drop the tone marks and write u-umlaut
as "v". Lines are ordered by code point. The output is byte-for-byte the same on every run over the
same data, so the committed table can be checked by running the tool again.

Usage: make_pinyin_table.py [--source FILE] [--output FILE]
"""

import argparse
import bz2
import io
import os
import re
import sys
import unicodedata
import zipfile

# A character lists at most this many readings; the rare longer lists are cut, keeping the most
# common readings, which come first.
MAX_READINGS = 8

# Sources of readings, most customary first. kMandarin decides which characters are in the table.
PRIMARY_FIELD = "kMandarin"
EXTRA_FIELDS = ("kHanyuPinlu", "kTGHZ2013", "kXHC1983", "kHanyuPinyin")

DEFAULT_SOURCES = (
    "/usr/share/unicode/Unihan_Readings.txt",
    "/usr/share/unicode/Unihan_Readings.txt.bz2",
    "/usr/share/unicode/Unihan.zip",
)

REPO_ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
DEFAULT_OUTPUT = os.path.join(REPO_ROOT, "app", "resources", "Locales", "pinyin.txt")

COMBINING_DIAERESIS = "\u0308"
PLAIN_READING = re.compile(r"^[a-zv]+$")


def open_source(path):
    """The Unihan_Readings text of path as a text stream."""
    if path.endswith(".zip"):
        archive = zipfile.ZipFile(path)
        data = archive.read("Unihan_Readings.txt")
        return io.StringIO(data.decode("utf-8"))
    if path.endswith(".bz2"):
        return io.TextIOWrapper(bz2.open(path, "rb"), encoding="utf-8")
    return open(path, encoding="utf-8")


def find_source():
    for path in DEFAULT_SOURCES:
        if os.path.exists(path):
            return path
    return None


def readings_of(field, value):
    """The readings of one Unihan field value, in the order given."""
    result = []
    for token in value.split():
        # Dictionary positions precede a colon ("0683.040:le"); frequencies follow in brackets.
        token = token.rsplit(":", 1)[-1]
        token = re.sub(r"\(.*\)$", "", token)
        for reading in token.split(","):
            reading = reading.strip().rstrip("*")
            if reading:
                result.append(unicodedata.normalize("NFC", reading))
    return result


def plain_reading(toned):
    """toned without tone marks, u-umlaut written as "v"; None when it is not a pinyin syllable."""
    decomposed = unicodedata.normalize("NFD", toned.lower())
    out = []
    for ch in decomposed:
        if ch == COMBINING_DIAERESIS and out and out[-1] == "u":
            out[-1] = "v"
        elif unicodedata.combining(ch):
            continue
        else:
            out.append(ch)
    plain = "".join(out)
    return plain if PLAIN_READING.match(plain) else None


def load(stream):
    version = None
    fields = {}
    for line in stream:
        if line.startswith("#"):
            match = re.match(r"#\s*Unicode version:\s*(\S+)", line)
            if match:
                version = match.group(1)
            continue
        parts = line.rstrip("\n").split("\t")
        if len(parts) != 3:
            continue
        code, field, value = parts
        if field != PRIMARY_FIELD and field not in EXTRA_FIELDS:
            continue
        if not code.startswith("U+"):
            continue
        fields.setdefault(int(code[2:], 16), {})[field] = value
    return version, fields


def table_lines(version, fields):
    lines = ["# version: %s" % (version or "unknown")]
    for code in sorted(fields):
        entry = fields[code]
        if PRIMARY_FIELD not in entry:
            continue
        toned, plain = [], []
        for field in (PRIMARY_FIELD,) + EXTRA_FIELDS:
            for reading in readings_of(field, entry.get(field, "")):
                bare = plain_reading(reading)
                if bare is None or reading in toned or len(toned) >= MAX_READINGS:
                    continue
                toned.append(reading)
                plain.append(bare)
        if not toned:
            continue
        lines.append("'%s', '%s', '%s'" % (chr(code), ",".join(toned), ",".join(plain)))
    return lines


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", help="Unihan_Readings.txt[.bz2] or Unihan.zip")
    parser.add_argument("--output", default=DEFAULT_OUTPUT, help="the table to write")
    args = parser.parse_args(argv)

    source = args.source or find_source()
    if not source or not os.path.exists(source):
        sys.stderr.write("make_pinyin_table: no Unihan_Readings source found "
                         "(install the unicode-data package or pass --source)\n")
        return 1
    with open_source(source) as stream:
        version, fields = load(stream)
    lines = table_lines(version, fields)
    if len(lines) < 2:
        sys.stderr.write("make_pinyin_table: %s holds no %s readings\n" % (source, PRIMARY_FIELD))
        return 1
    # UTF-8 without byte-order mark, LF line ends.
    with open(args.output, "w", encoding="utf-8", newline="\n") as out:
        out.write("\n".join(lines))
        out.write("\n")
    counts = {}
    for line in lines[1:]:
        n = line.rsplit("', '", 1)[1].count(",") + 1
        counts[n] = counts.get(n, 0) + 1
    print("make_pinyin_table: %d characters from %s into %s; readings per character: %s" % (
        len(lines) - 1, source, args.output,
        ", ".join("%d:%d" % (k, counts[k]) for k in sorted(counts))))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
