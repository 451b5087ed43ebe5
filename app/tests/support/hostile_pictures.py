#!/usr/bin/env python3
"""Writes pictures that are small on the wire and costly to decode, the kind a
hostile banner server could send, into FOLDER:

  screen.gif     a GIF whose logical screen is 12000 x 12000 around a 1 x 1 frame
  ztxt.png       a 16 x 16 PNG with 60 zTXt chunks, each inflating to almost 8 MB
  scans.jpg      a progressive 4096 x 4096 JPEG of 100,000 empty refinement scans
  icon.ico       an icon whose one entry declares 16 x 16 and holds a 20000 x 20000 PNG
  cursor.cur     the same picture in a cursor file

Usage: hostile_pictures.py FOLDER [NAME...]   (no names: all of them)
"""
import os
import struct
import sys
import zlib


def png_chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))


def png(side, extra_chunks=b''):
    """A grey picture; the chunks go between the header and the pixels."""
    compressor = zlib.compressobj(6)
    row = bytes(side + 1)  # filter byte and black pixels
    pixels = b''.join(compressor.compress(row) for _ in range(side)) + compressor.flush()
    header = png_chunk(b'IHDR', struct.pack('>IIBBBBB', side, side, 8, 0, 0, 0, 0))
    return b'\x89PNG\r\n\x1a\n' + header + extra_chunks + png_chunk(b'IDAT', pixels) + png_chunk(b'IEND', b'')


def screen_gif():
    screen = struct.pack('<HHBBB', 12000, 12000, 0x80, 0, 0) + b'\xff\xff\xff\x00\x00\x00'
    frame = b',' + struct.pack('<HHHHB', 0, 0, 1, 1, 0) + b'\x02\x02\x44\x01\x00'
    return b'GIF89a' + screen + frame + b';'


def ztxt_png():
    # Just under the 8,000,000 bytes that libpng lets one chunk inflate to.
    text = zlib.compress(b'a' * 7999000, 9)
    chunks = b''.join(png_chunk(b'zTXt', b'Comment%d\x00\x00' % i + text) for i in range(60))
    return png(16, chunks)


def scans_jpeg():
    def segment(marker, payload):
        return b'\xff' + bytes([marker]) + struct.pack('>H', len(payload) + 2) + payload

    def scan(ss, se, ah, al):  # one grey component, tables 0; no entropy-coded data at all
        return segment(0xDA, bytes([1, 1, 0x00, ss, se, ah << 4 | al]))

    tables = segment(0xDB, bytes([0]) + bytes([1] * 64))
    # One DC code: category 0, the code "0".
    tables += segment(0xC4, bytes([0x00, 1] + [0] * 15 + [0]))
    frame = segment(0xC2, struct.pack('>BHHB', 8, 4096, 4096, 1) + bytes([1, 0x11, 0]))
    # A first DC scan, then refinements that each visit all 262,144 blocks.
    scans = scan(0, 0, 0, 1) + scan(0, 0, 1, 0) * 100000
    return b'\xff\xd8' + tables + frame + scans + b'\xff\xd9'


def icon(kind):
    picture = png(20000)
    entry = struct.pack('<BBBBHHII', 16, 16, 0, 0, 1, 32, len(picture), 22)
    return struct.pack('<HHH', 0, kind, 1) + entry + picture


PICTURES = {
    'screen.gif': screen_gif,
    'ztxt.png': ztxt_png,
    'scans.jpg': scans_jpeg,
    'icon.ico': lambda: icon(1),
    'cursor.cur': lambda: icon(2),
}


def main():
    if len(sys.argv) < 2 or any(name not in PICTURES for name in sys.argv[2:]):
        sys.exit(__doc__)
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name in sys.argv[2:] or PICTURES:
        with open(os.path.join(folder, name), 'wb') as out:
            out.write(PICTURES[name]())


if __name__ == '__main__':
    main()
