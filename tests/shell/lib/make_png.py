"""Writes the PNG files the tool's tests refuse: make_png.py KIND FILE, KIND one of
bomb (16384 x 16384 in 260 KB), bad-index (16 x 2 of a 4-colour palette using index 7),
damaged (its pixel data changed after its checksum), cut (ends inside its pixels)."""
import struct
import sys
import zlib


def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))


def png(width, height, colour_type, rows, palette=None):
    header = struct.pack('>IIBBBBB', width, height, 8, colour_type, 0, 0, 0)
    out = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header)
    if palette:
        out += chunk(b'PLTE', palette)
    z = zlib.compressobj(9)
    data = b''.join(z.compress(row) for row in rows) + z.flush()
    return out + chunk(b'IDAT', data) + chunk(b'IEND', b'')


FOUR_COLOURS = bytes([0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255])
kind, path = sys.argv[1], sys.argv[2]
if kind == 'bomb':
    side = 16384
    data = png(side, side, 0, (bytes(side + 1) for _ in range(side)))
elif kind == 'bad-index':
    data = png(16, 2, 3, [b'\0' + bytes([0, 1, 2, 3, 7, 0, 1, 2] * 2), b'\0' + bytes(16)], FOUR_COLOURS)
else:
    data = bytearray(png(16, 2, 3, [b'\0' + bytes([1] * 16)] * 2, FOUR_COLOURS))
    at = data.index(b'IDAT') + 4
    if kind == 'damaged':
        data[at + 2] ^= 0xFF
    else:
        data = data[:at + 4]
with open(path, 'wb') as f:
    f.write(bytes(data))
