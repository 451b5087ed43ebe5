#!/usr/bin/env python3
"""Turns the emoji table (data/emoji_table.txt) into the C++ tables of the emoji
library: the packed item records, the id units, the section index and sizes,
the matcher's trie and the emoticons.

Usage: generate_tables.py <emoji_table.txt> <output.cpp>

Before writing anything it checks the expanded table against the figures the
library and its callers depend on, and fails with the list of differences.
"""

import sys
from collections import Counter

VS16 = 0xFE0F
ZWJ = 0x200D
KEYCAP = 0x20E3
TONES = (0x1F3FB, 0x1F3FC, 0x1F3FD, 0x1F3FE, 0x1F3FF)
COLUMNS = 40
SECTION_NAMES = ("People", "Nature", "Food", "Activity", "Travel", "Objects", "Symbols")

# Figures of the finished table. The packed record keeps the base link in 12
# bits and length, x and y in 6 bits each, so these also guard the format.
ITEM_COUNT = 2168
DISPLAY_COUNT = 1433
ID_UNIT_COUNT = 7584
SECTION_SIZES = (291, 159, 86, 80, 119, 173, 525)
SECTION_POSITIONS = ((0, 895), (896, 1054), (1055, 1140), (1141, 1345), (1346, 1464),
                     (1465, 1642), (1643, 2167))
SECTION_ENDS = (
    ((0x1F600,), (0x2602,)), ((0x1F436,), (0x2614,)), ((0x1F34F,), (0x1F37D,)), ((0x26BD,), (0x1F3B0,)),
    ((0x1F697,), (0x1F301,)), ((0x231A,), (0x1F513,)), ((0x2764,), (0x1F1FF, 0x1F1FC)),
)
SECTION_ITEMS_WITH_TONES = (121, 0, 0, 25, 0, 1, 0)
ID_OFFSETS = {0: 0, 8: 16, 121: 279, 2167: 7580}
KEYCAP_POSITIONS = {0x30 + d: 1782 + d for d in range(10)}
KEYCAP_POSITIONS.update({0x23: 1794, 0x2A: 1795})
FE0F_AFTER_IN_ZWJ = {0x2640, 0x2642, 0x2695, 0x2696, 0x2708, 0x2764}
FE0F_AFTER_FIRST = {0x1F575, 0x1F3CB, 0x26F9, 0x1F3CC}
PRE_FLAG_SYMBOLS_END = 1914
FLAG_COUNT = 253

# Sample rows: position, record bytes, id units.
SAMPLE_ROWS = (
    (0, "00 00 02 00 00 00", "D83D DE00"),
    (8, "00 00 01 08 40 00", "263A"),
    (121, "00 00 02 01 83 00", "D83D DC4D"),
    (122, "7A 00 04 02 03 00", "D83D DC4D D83C DFFB"),
    (330, "00 00 05 0A 88 00", "D83D DC71 200D 2640 FE0F"),
    (331, "4B 01 07 0B 08 00", "D83D DC71 D83C DFFB 200D 2640 FE0F"),
    (847, "00 00 0B 07 15 00", "D83D DC68 200D D83D DC69 200D D83D DC67 200D D83D DC66"),
    (1794, "00 00 03 22 2C 00", "0023 FE0F 20E3"),
    (1919, "00 00 06 27 2F 00", "D83C DFF3 FE0F 200D D83C DF08"),
    (2167, "00 00 04 07 36 00", "D83C DDFF D83C DDFC"),
)

# 1-based item of each emoticon, in the order of the data file.
EMOTICON_ITEMS = (34, 53, 55, 73, 31, 57, 47, 58, 1644, 44, 5,
                  15, 16, 59, 42, 33, 10, 20, 2, 21, 62, 14, 22, 45, 28, 11, 76)


class DisplayItem:
    def __init__(self, points, tones, flag_a, line):
        self.points = points
        self.tones = tones
        self.flag_a = flag_a
        self.line = line


class Item:
    def __init__(self, points, flag_a, tones, base):
        self.points = points
        self.flag_a = flag_a
        self.tones = tones
        self.base = base  # 1-based position of the base item, 0 for none
        self.units = utf16(points)


def utf16(points):
    units = []
    for p in points:
        if p >= 0x10000:
            p -= 0x10000
            units += [0xD800 | (p >> 10), 0xDC00 | (p & 0x3FF)]
        else:
            units.append(p)
    return units


def region_flag(letters):
    return [0x1F1E6 + ord(c) - ord("A") for c in letters]


MARKS = ("tones", "A")


def code_points(words, where):
    try:
        return [int(w, 16) for w in words]
    except ValueError:
        sys.exit("%s: not code points: %s" % (where, " ".join(words)))


def parse(path):
    sections = []
    emoticons = []
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.strip()
            if not line or line.startswith("#"):
                continue
            where = "%s:%d" % (path, number)
            words = line.split()
            if words[0] == "section":
                if len(words) != 2:
                    sys.exit("%s: expected 'section <name>'" % where)
                sections.append((words[1], []))
            elif words[0] == "emoticon":
                if len(words) < 3 or not words[1].isascii() or len(words[1]) > 3:
                    sys.exit("%s: expected 'emoticon <ascii text of 3 or fewer> <code points>'" % where)
                emoticons.append((words[1], code_points(words[2:], where), where))
            elif not sections:
                sys.exit("%s: item before the first section" % where)
            elif words[0] == "region":
                if len(words) != 2 or len(words[1]) != 2 or not words[1].isalpha() or not words[1].isupper():
                    sys.exit("%s: expected 'region XY'" % where)
                sections[-1][1].append(DisplayItem(region_flag(words[1]), False, False, where))
            else:
                count = next((k for k, w in enumerate(words) if w in MARKS), len(words))
                points, marks = code_points(words[:count], where), words[count:]
                if any(m not in MARKS for m in marks) or len(set(marks)) != len(marks):
                    sys.exit("%s: unknown or repeated mark in %s" % (where, marks))
                sections[-1][1].append(DisplayItem(points, "tones" in marks, "A" in marks, where))
    return sections, emoticons


def expand(sections):
    """The items in table order, and for each section the positions of its display items."""
    items = []
    section_positions = []
    for _, display in sections:
        positions = []
        for d in display:
            positions.append(len(items))
            items.append(Item(d.points, d.flag_a, d.tones, 0))
            if d.tones:
                base = len(items)
                for tone in TONES:
                    items.append(Item(d.points[:1] + [tone] + d.points[1:], False, False, base))
        section_positions.append(positions)
    return items, section_positions


def record(position, item):
    return bytes([item.base & 0xFF, item.base >> 8, len(item.units),
                  position % COLUMNS,
                  (position // COLUMNS) | (0x40 if item.flag_a else 0) | (0x80 if item.tones else 0),
                  0])


def bare(units):
    return tuple(u for u in units if u != VS16)


def hexs(points):
    return " ".join("%04X" % p for p in points)


def check(sections, items, section_positions, emoticons):
    failures = []

    def expect(what, actual, wanted):
        if actual != wanted:
            failures.append("%s: %r, expected %r" % (what, actual, wanted))

    display = [d for _, ds in sections for d in ds]
    expect("section names", tuple(n for n, _ in sections), SECTION_NAMES)
    expect("items", len(items), ITEM_COUNT)
    expect("display items", len(display), DISPLAY_COUNT)
    expect("section sizes", tuple(len(ds) for _, ds in sections), SECTION_SIZES)
    expect("items with tones", sum(d.tones for d in display), 147)
    expect("single characters with tones", sum(d.tones and len(d.points) == 1 for d in display), 78)
    expect("skin-tone variants", sum(i.base != 0 for i in items), 735)
    for s, positions in enumerate(section_positions[:len(SECTION_SIZES)]):
        if not positions:
            continue
        last = positions[-1] + (5 if items[positions[-1]].tones else 0)
        expect("positions of section %d" % s, (positions[0], last), SECTION_POSITIONS[s])
        expect("first and last id of section %d" % s,
               (tuple(items[positions[0]].points), tuple(items[positions[-1]].points)), SECTION_ENDS[s])
        expect("items with tones in section %d" % s,
               sum(items[p].tones for p in positions), SECTION_ITEMS_WITH_TONES[s])
    if len(section_positions) == 7:
        symbols = section_positions[6]
        flags_start = next((p for p in symbols if items[p].points == [0x1F3F3]), None)
        expect("end of the symbols before the flags", flags_start and flags_start - 1, PRE_FLAG_SYMBOLS_END)
        expect("flags", sum(p >= (flags_start or 0) for p in symbols), FLAG_COUNT)
        objects = section_positions[5]
        expect("objects with tones", [hexs(items[p].points) for p in objects if items[p].tones], ["1F6C0"])

    singles = [d for d in display if len(d.points) == 1]
    keycaps = [d for d in display if len(d.points) == 3 and d.points[1:] == [VS16, KEYCAP]]
    regions = [d for d in display
               if len(d.points) == 2 and all(0x1F1E6 <= p <= 0x1F1FF for p in d.points)]
    joined = [d for d in display if ZWJ in d.points]
    expect("single characters", len(singles), 1072)
    expect("keycaps", len(keycaps), 12)
    expect("region flags", len(regions), 247)
    expect("sequences joined by 200D", len(joined), 102)
    expect("composition", len(singles) + len(keycaps) + len(regions) + len(joined), len(display))
    expect("keycap positions",
           {items[p].points[0]: p for p in range(len(items)) if items[p].points[1:] == [VS16, KEYCAP]},
           KEYCAP_POSITIONS)
    gendered = [d for d in joined if len(d.points) in (4, 5) and d.points[-2] in (0x2640, 0x2642)]
    expect("gendered forms", len(gendered), 40)
    expect("gendered forms with tones", sum(d.tones for d in gendered), 37)
    expect("professions with tones", sum(d.tones for d in joined if d not in gendered), 32)
    expect("items with flag A", sum(i.flag_a for i in items), 131)
    expect("flag A on single characters only", all(len(i.points) == 1 for i in items if i.flag_a), True)

    # Where FE0F may stand: never after a single character, only inside keycaps,
    # after the symbols of sequences joined by 200D, after the first character of
    # four gendered sequences and in the rainbow flag.
    for d in display:
        for k, p in enumerate(d.points):
            if p != VS16:
                continue
            before = d.points[k - 1] if k else None
            fine = (d in keycaps and k == 1) or \
                (ZWJ in d.points and before in FE0F_AFTER_IN_ZWJ) or \
                (d in gendered and k == 1 and before in FE0F_AFTER_FIRST) or \
                (d.points == [0x1F3F3, VS16, ZWJ, 0x1F308] and k == 1)
            if not fine:
                failures.append("%s: FE0F out of place in %s" % (d.line, hexs(d.points)))
        for k in range(1, len(d.points)):
            if d.points[k] in FE0F_AFTER_IN_ZWJ and ZWJ in d.points and \
                    (k + 1 == len(d.points) or d.points[k + 1] != VS16):
                failures.append("%s: FE0F missing after %04X" % (d.line, d.points[k]))

    ids = [tuple(i.units) for i in items]
    bares = [bare(i.units) for i in items]
    expect("distinct ids", len(set(ids)), len(ids))
    expect("distinct bare ids", len(set(bares)), len(bares))
    bare_set = set(bares)
    expect("bare ids extending a shorter one",
           sum(any(b[:n] in bare_set for n in range(1, len(b))) for b in bares), 763)
    firsts = {b[0] for b in bares}
    expect("first units", len(firsts), 178)
    expect("low surrogates among first units", [u for u in firsts if 0xDC00 <= u <= 0xDFFF], [])
    expect("first units below 2000", sorted(u for u in firsts if u < 0x2000),
           sorted([0x23, 0x2A, 0xA9, 0xAE] + list(range(0x30, 0x3A))))
    vs = Counter(i.units.count(VS16) for i in items)
    expect("ids with FE0F once and twice", (vs[1], vs[2], sum(vs[n] for n in vs if n > 2)), (254, 24, 0))
    expect("ids ending in FE0F", sum(i.units[-1] == VS16 for i in items), 261)
    expect("FE0F before 20E3", sum(i.units[k:k + 2] == [VS16, KEYCAP]
                                   for i in items for k in range(len(i.units))), 12)
    expect("FE0F before 200D", sum(i.units[k:k + 2] == [VS16, ZWJ]
                                   for i in items for k in range(len(i.units))), 29)

    lengths = [len(i.units) for i in items]
    expect("id units", sum(lengths), ID_UNIT_COUNT)
    expect("id lengths", (min(lengths), max(lengths)), (1, 11))
    expect("length of the family at 847", len(items) > 847 and lengths[847], 11)
    offsets = {p: sum(lengths[:p]) for p in ID_OFFSETS}
    expect("id offsets", offsets, ID_OFFSETS)
    for position, data, units in SAMPLE_ROWS:
        if position < len(items):
            got = (record(position, items[position]).hex(" ").upper(), hexs(items[position].units))
            expect("row %d" % position, got, (data, units))

    for position, item in enumerate(items):
        if item.base:
            b = items[item.base - 1]
            if b.base or not b.tones or item.points[0] != b.points[0] or \
                    item.points[2:] != b.points[1:] or item.points[1] not in TONES:
                failures.append("variant %d does not vary its base %d" % (position, item.base))

    expect("emoticons", len(emoticons), len(EMOTICON_ITEMS))
    position_of = {tuple(i.points): p + 1 for p, i in enumerate(items)}
    for (text, points, where), wanted in zip(emoticons, EMOTICON_ITEMS):
        expect("%s: item of emoticon %s" % (where, text), position_of.get(tuple(points)), wanted)
    expect("emoticon lengths", [len(t) for t, _, _ in emoticons], [2] * 11 + [3] * 16)

    if failures:
        sys.exit("emoji table check failed:\n  " + "\n  ".join(failures))
    return position_of


def build_trie(items):
    """Nodes in breadth-first order, so the children of a node are consecutive
    and sorted by unit: (unit, item, first child, child count)."""
    root = {}
    for position, item in enumerate(items, 1):
        node = root
        for u in bare(item.units):
            node = node.setdefault(u, {})
        node[None] = position
    nodes = [[0, root.get(None, 0), 0, 0, root]]
    k = 0
    while k < len(nodes):
        children = nodes[k][4]
        units = sorted(u for u in children if u is not None)
        nodes[k][2] = len(nodes) if units else 0
        nodes[k][3] = len(units)
        for u in units:
            nodes.append([u, children[u].get(None, 0), 0, 0, children[u]])
        k += 1
    if len(nodes) > 0xFFFF:
        sys.exit("trie too large for 16-bit links: %d nodes" % len(nodes))
    return [tuple(n[:4]) for n in nodes]


def rows(values, per_line):
    values = list(values)
    return ",\n".join("    " + ", ".join(values[k:k + per_line]) for k in range(0, len(values), per_line))


def emit(path, items, section_positions, emoticons, position_of, trie):
    records = (record(p, i) for p, i in enumerate(items))
    units = (u for i in items for u in i.units)
    index = (p for positions in section_positions for p in positions)
    out = [
        "// Generated by sdk/src/emoji/tools/generate_tables.py from data/emoji_table.txt.",
        "// Do not edit: change the table and rebuild.",
        "",
        '#include "emoji/detail/tables.h"',
        "",
        "namespace quillmark {",
        "namespace Emoji {",
        "namespace detail {",
        "",
        "const DataStruct Data[ItemCount] = {",
        rows(("{{0x%02X, 0x%02X}, 0x%02X, 0x%02X, 0x%02X, 0x%02X}" % tuple(r) for r in records), 4),
        "};",
        "",
        "const char16_t IdData[IdUnitCount] = {",
        rows(("0x%04X" % u for u in units), 10),
        "};",
        "",
        "const std::uint16_t SectionData[DisplayItemCount] = {",
        rows((str(p) for p in index), 16),
        "};",
        "",
        "const std::int32_t SectionSizes[SectionCount] = {%s};" % ", ".join(
            str(len(p)) for p in section_positions),
        "",
        "const TrieNode Trie[] = {",
        rows(("{0x%04X, %d, %d, %d}" % n for n in trie), 4),
        "};",
        "",
        "const Emoticon Emoticons[EmoticonCount] = {",
        rows(("{u\"%s\", %d, %d}" % (t.replace("\\", "\\\\").replace('"', '\\"'), len(t),
                                     position_of[tuple(p)]) for t, p, _ in emoticons), 4),
        "};",
        "",
        "}  // namespace detail",
        "}  // namespace Emoji",
        "}  // namespace quillmark",
        "",
    ]
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(out))


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sections, emoticons = parse(sys.argv[1])
    items, section_positions = expand(sections)
    position_of = check(sections, items, section_positions, emoticons)
    emit(sys.argv[2], items, section_positions, emoticons, position_of, build_trie(items))


if __name__ == "__main__":
    main()
