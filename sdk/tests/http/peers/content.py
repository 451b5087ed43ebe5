"""The files the HTTP peers serve.

The static tree holds files whose bytes follow from their names, so a test can
check any byte range without reading the file: pattern/<size>.bin holds <size>
bytes where the byte at offset i is i % 251 (a prime, so a slip by a power of
two shows). text/lines.txt is compressible text for content codings.
"""
import gzip
import hashlib
import os
import shutil

MODULUS = 251
PATTERN_SIZES = (1, 1000, 32767, 32768, 32769, 100000, 1048576, 4194304, 20971520, 52428800)
HELLO = b"hello, world\n"
PRECOMPRESSED_MARK = b"served from the .gz file\n"


def pattern(offset, length):
    """The pattern bytes [offset, offset + length)."""
    period = bytes(range(MODULUS))
    start = offset % MODULUS
    repeated = period * ((start + length) // MODULUS + 1)
    return repeated[start:start + length]


def lines_text():
    return "".join(f"line {i:05d}: the quick brown fox jumps over the lazy dog\n" for i in range(2000)).encode()


def make_static(folder):
    """Writes the static tree; returns {path relative to the tree: size}."""
    files = {"hello.txt": HELLO, "empty.bin": b"", "text/lines.txt": lines_text()}
    # Served precompressed (gzip_static): the .gz says so in its last line, so a
    # test can tell it from the plain file and from compression on the fly.
    files["precompressed/lines.txt"] = lines_text()
    files["precompressed/lines.txt.gz"] = gzip.compress(lines_text() + PRECOMPRESSED_MARK, mtime=0)
    files.update({f"pattern/{size}.bin": pattern(0, size) for size in PATTERN_SIZES})
    for name, data in files.items():
        path = os.path.join(folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(data)
    return {name: len(data) for name, data in files.items()}


def md5_digests(folder, names):
    """{name: MD5 of the file as it lies on disk, in hexadecimal}."""
    digests = {}
    for name in names:
        with open(os.path.join(folder, name), "rb") as data:
            digests[name] = hashlib.md5(data.read()).hexdigest()
    return digests


def copy_scenarios(source, folder):
    """The scripted peer's scenarios kept with the sources; tests may add more at run time."""
    shutil.copytree(source, folder)
