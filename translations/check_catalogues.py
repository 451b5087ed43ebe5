#!/usr/bin/env python3
"""Checks the interface's catalogues against the sources.

  check_catalogues.py LUPDATE TRANSLATIONS_DIR INCLUDE_DIRS SOURCE_DIR...

(INCLUDE_DIRS separated by ";")

Fails when a fresh extraction by lupdate (same options as the build's
update_translations target) would add or drop a text, when a catalogue holds an
unfinished, vanished or obsolete entry or an empty translation, or when a text
listed in required_keys.tsv (context, source, disambiguation; tab-separated) is
not among the extracted ones: the views and view models must carry those texts
exactly, since the catalogues are keyed by them.
"""
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from pathlib import Path


def entries(path):
    """(context, source, comment) -> translation element, of one catalogue."""
    result = {}
    for context in ET.parse(path).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            key = (name, message.findtext("source") or "", message.findtext("comment") or "")
            result[key] = message
    return result


def problems_of(path):
    problems = []
    for key, message in entries(path).items():
        translation = message.find("translation")
        kind = translation.get("type") if translation is not None else "missing"
        if kind in ("unfinished", "vanished", "obsolete", "missing"):
            problems.append(f"{path.name}: {kind}: {key}")
            continue
        forms = translation.findall("numerusform") if message.get("numerus") == "yes" else [translation]
        if not forms or any(not (form.text or "").strip() for form in forms):
            problems.append(f"{path.name}: empty translation: {key}")
    return problems


def main():
    lupdate, folder, sources = sys.argv[1], Path(sys.argv[2]), sys.argv[4:]
    includes = [option for path in sys.argv[3].split(";") if path for option in ("-I", path)]
    catalogues = sorted(folder.glob("Audrel_*.ts"))
    problems = []
    with tempfile.TemporaryDirectory() as scratch:
        for catalogue in catalogues:
            copy = Path(scratch) / catalogue.name
            shutil.copy(catalogue, copy)
            options = ["-silent", "-recursive", "-no-obsolete", "-locations", "none", "-extensions", "cpp,h,qml,ui",
                       *includes]
            if catalogue.name == "Audrel_en.ts":
                options.append("-pluralonly")
            subprocess.run([lupdate, *options, *sources, "-ts", str(copy)], check=True)
            fresh, kept = set(entries(copy)), set(entries(catalogue))
            problems += [f"{catalogue.name}: not in the catalogue: {key}" for key in sorted(fresh - kept)]
            problems += [f"{catalogue.name}: no longer in the sources: {key}" for key in sorted(kept - fresh)]
            problems += problems_of(catalogue)
        everything = Path(scratch) / "all.ts"
        options = ["-silent", "-recursive", "-locations", "none", "-extensions", "cpp,h,qml,ui", *includes]
        subprocess.run([lupdate, *options, *sources, "-ts", str(everything)], check=True)
        extracted = set(entries(everything))
    for line in (folder / "required_keys.tsv").read_text(encoding="utf-8").splitlines():
        if not line.strip() or line.startswith("#"):
            continue
        fields = line.split("\t")
        key = (fields[0], fields[1], fields[2] if len(fields) > 2 else "")
        if key not in extracted:
            problems.append(f"required text not in the sources: {key}")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
