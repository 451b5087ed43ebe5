#!/usr/bin/env python3
"""Runs moc through a cache, as ccache runs the compiler.

AUTOMOC's outputs live in the build tree, so a fresh clone or another build
tree runs moc on every file again, and moc spends nearly all of its time
reading the headers a file includes (Qt, Boost, the standard library). This
stands in for moc: a result is reused when the arguments, the input and every
file moc read for it (from its dependency file) are the same as when it was
made. The clone's and the build tree's paths are kept out of what is stored, so
that a clone elsewhere, with its build trees where they are here, shares them.

    QM_MOC_CACHE_DIR=<cache> moc_cache.py SOURCE_DIR BUILD_DIR MOC -- <moc's arguments>

A call without a cache folder, an output file and a dependency file, or for a
build tree outside the clone, runs moc as it is.
"""

import hashlib
import json
import os
import sys

# A hit should cost little more than the interpreter's start: what only a miss
# needs is imported there.

FORMAT = b"moc-cache 1\n"
ENTRIES_PER_INPUT = 4  # dependency sets kept for one set of arguments
MOST_FILES = 6000  # beyond this, the least recently used half goes


class Paths:
    """Writes the build and source folders as placeholders, and back."""

    def __init__(self, source, build):
        # The build tree lies inside the source tree: it is replaced first.
        self.pairs = [(os.path.realpath(build), "@BUILD@"), (os.path.realpath(source), "@SOURCE@")]

    def hide(self, text):
        for path, mark in self.pairs:
            text = text.replace(path, mark)
        return text

    def show(self, text):
        for path, mark in self.pairs:
            text = text.replace(mark, path)
        return text


def digest(data):
    return hashlib.sha256(data).hexdigest()


_file_digests = {}


def file_digest(path):
    if path not in _file_digests:
        try:
            with open(path, "rb") as file:
                _file_digests[path] = digest(file.read())
        except OSError:
            _file_digests[path] = None
    return _file_digests[path]


def write_atomically(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    temporary = "%s.tmp-%d" % (path, os.getpid())
    try:
        with open(temporary, "wb") as file:
            file.write(data)
        os.replace(temporary, path)
    except OSError:
        if os.path.exists(temporary):
            os.remove(temporary)
        raise


def read(path):
    try:
        with open(path, "rb") as file:
            return file.read()
    except OSError:
        return None


def dependencies(depfile_text):
    """The files a make-style dependency file lists after its target."""
    body = depfile_text.replace("\\\n", " ")
    _, _, listed = body.partition(": ")
    names, name, escaped = [], "", False
    for char in listed:
        if escaped:
            name, escaped = name + char, False
        elif char == "\\":
            escaped = True
        elif char.isspace():
            if name:
                names.append(name)
            name = ""
        else:
            name += char
    if name:
        names.append(name)
    return names


def prune(folder):
    files = []
    for root, _, names in os.walk(folder):
        files += [os.path.join(root, name) for name in names]
    if len(files) <= MOST_FILES:
        return
    files.sort(key=lambda path: os.stat(path).st_mtime if os.path.exists(path) else 0)
    for path in files[: len(files) // 2]:
        try:
            os.remove(path)
        except OSError:
            pass


def main(argv):
    source, build, moc = argv[1:4]
    arguments = argv[5:]
    run = [moc] + arguments
    folder = os.environ.get("QM_MOC_CACHE_DIR")
    # moc names its input relative to its output: only with the build tree
    # inside the clone is that name the same in every clone.
    inside = os.path.realpath(build).startswith(os.path.realpath(source) + os.sep)
    if folder is None or not inside or "--output-dep-file" not in arguments or "-o" not in arguments:
        os.execv(moc, run)
    output = arguments[arguments.index("-o") + 1]
    depfile = output + ".d"
    paths = Paths(source, build)

    moc_stat = os.stat(os.path.realpath(moc))
    key = digest(FORMAT + json.dumps([os.path.realpath(moc), moc_stat.st_size, moc_stat.st_mtime_ns,
                                      os.path.relpath(build, source), [paths.hide(a) for a in arguments]]).encode())
    manifest_path = os.path.join(folder, key[:2], key + ".json")
    try:
        entries = json.loads(read(manifest_path) or b"[]")
    except ValueError:
        entries = []
    if not isinstance(entries, list):
        entries = []

    stored = cached(folder, entries, paths)
    if stored is not None:
        write_atomically(output, paths.show(stored["output"]).encode())
        write_atomically(depfile, paths.show(stored["depfile"]).encode())
        for used in (manifest_path, stored["path"]):
            try:
                os.utime(used)
            except OSError:
                pass  # pruned meanwhile
        return 0

    import subprocess

    status = subprocess.run(run).returncode
    if status == 0:
        try:
            store(folder, manifest_path, entries, paths, output, depfile)
        except OSError:
            pass  # a full or read-only cache costs the next build a moc run, no more
    return status


def cached(folder, entries, paths):
    """The stored result of the first entry whose files all read as they did."""
    for entry in entries:
        try:
            if not all(file_digest(paths.show(name)) == sha for name, sha in entry["deps"]):
                continue
            path = os.path.join(folder, entry["result"][:2], entry["result"])
            stored = json.loads(read(path) or b"null")
            if isinstance(stored, dict) and isinstance(stored.get("output"), str) and isinstance(
                    stored.get("depfile"), str):
                stored["path"] = path
                return stored
        except (KeyError, TypeError, ValueError):
            continue
    return None


def store(folder, manifest_path, entries, paths, output, depfile):
    import random

    made, made_deps = read(output), read(depfile)
    if made is None or made_deps is None:
        return
    try:
        made_text, deps_text = made.decode(), made_deps.decode()
    except UnicodeDecodeError:
        return
    deps = []
    for name in dependencies(deps_text):
        sha = file_digest(name)
        if sha is None:
            return
        deps.append([paths.hide(name), sha])
    result = json.dumps({"output": paths.hide(made_text), "depfile": paths.hide(deps_text)}).encode()
    result_key = digest(result)
    write_atomically(os.path.join(folder, result_key[:2], result_key), result)
    kept = [e for e in entries if isinstance(e, dict) and e.get("deps") != deps][-(ENTRIES_PER_INPUT - 1):]
    write_atomically(manifest_path, json.dumps(kept + [{"deps": deps, "result": result_key}]).encode())
    if random.random() < 0.02:
        prune(folder)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
