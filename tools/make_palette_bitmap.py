#!/usr/bin/env python3
"""Draws the palette bitmap of TPhrasemill: a device-independent bitmap of
24 x 24 pixels, 8 bits per pixel with a 256-entry colour table, uncompressed,
rows stored bottom-up; 1640 bytes (40-byte header, 1024-byte colour table,
576 bytes of pixels; a row of 24 bytes needs no padding).

The picture: a blue speech bubble with an "A" behind an orange one with a
stroke of a foreign script, the two texts of a translation. The lower-left
pixel holds the background colour, which palettes draw transparent.

Usage: make_palette_bitmap.py OUTPUT [OUTPUT...]
"""
import struct
import sys

# Colour table entries used (the rest stay black).
PALETTE = {
    0: (0x80, 0x80, 0x00),  # background: olive, drawn transparent
    1: (0x00, 0x00, 0x00),  # outline
    2: (0x1F, 0x5F, 0xBF),  # blue bubble
    3: (0xFF, 0xFF, 0xFF),  # letters
    4: (0xF0, 0x8C, 0x1E),  # orange bubble
    5: (0x9A, 0x4E, 0x00),  # orange shade
}

# Top row first, as drawn; '.' background, 'k' outline, 'b' blue, 'w' white,
# 'o' orange, 's' shade.
ROWS = [
    "........................",
    ".kkkkkkkkkkkkkk.........",
    ".kbbbbbbbbbbbbk.........",
    ".kbbbbbwwbbbbbk.........",
    ".kbbbbwwwwbbbbk.........",
    ".kbbbbwbbwbbbbk.........",
    ".kbbbwwbbwwbbbk.........",
    ".kbbbwwwwwwbbbk.........",
    ".kbbwwbbbbwwbbk.........",
    ".kbbwbbbbbbwbbk.........",
    ".kbbbbbbbbbkkkkkkkkkkkk.",
    ".kkkkbbkkkkkooooooooook.",
    "....kbk....kooowooooook.",
    "....kk.....koowwwwwwook.",
    "...........kooowooowook.",
    "...........koowwwwwwook.",
    "...........koooowoooook.",
    "...........kooowowoooook",
    "...........koowooowoook.",
    "...........kssssssssssk.",
    "...........kkkkkkssskkk.",
    "..................sssk..",
    "...................kk...",
    "........................",
]

INDEX = {".": 0, "k": 1, "b": 2, "w": 3, "o": 4, "s": 5}


def bitmap():
    width = height = 24
    rows = [row[:width].ljust(width, ".") for row in ROWS]
    assert len(rows) == height
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, width * height, 0, 0, 256, 0)
    table = b"".join(
        struct.pack("<BBBB", *reversed(PALETTE.get(i, (0, 0, 0))), 0) for i in range(256)
    )
    pixels = b"".join(bytes(INDEX[c] for c in row) for row in reversed(rows))
    data = header + table + pixels
    assert len(data) == 1640, len(data)
    return data


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    data = bitmap()
    for name in sys.argv[1:]:
        with open(name, "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
