#!/usr/bin/env python3
"""Turns pictures kept as text into the files windres embeds.

    python3 tools/mkart.py <artdir> <outdir>

For each picture file of <artdir> that it knows, writes into <outdir>:
    toolbar.txt   toolbar.bmp, the toolbar's strip
    zel.txt       zel.ico, the main icon
    zeldoc.txt    zeldoc.ico, the document icon
    cursors.txt   NAME.cur for each image, black and white, with its hot spot
    marks.txt     NAME.bmp for each image, 16 colours

Picture files
-------------
A picture file holds one or more images. Blank lines and lines starting with
';' are ignored outside pixel rows.

    legend                  starts a legend shared by the images that follow
    image NAME WxH          starts an image; it inherits the shared legend
    C = transparent         legend line: character C is a see-through pixel
    C = I                   legend line: character C is 16-colour palette index I
    C = I #RRGGBB           ... and colour RRGGBB in the 256-colour and true-colour images
                            (a legend line may end with '; a comment')
    hotspot X Y             (cursors) the pixel that points, from the top left
    pixels                  the next H lines are the rows, top row first,
                            each exactly W characters (use no spaces as pixels)

A legend line inside an image block adds to (or overrides) the shared legend
for that image only.

The 16-colour index is used for the 4-bit images and for the toolbar strip;
the #RRGGBB colour for the 8-bit and 24-bit icon images (when absent, the
standard colour of the index is used). The 8-bit palette starts with the
colours an image uses, in legend order, and is filled up with a fixed ramp.
"""

import os
import struct
import sys

# The standard 16-colour palette, (red, green, blue).
STANDARD16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]

TOOLBAR_IMAGES = ["new", "open", "save", "cut", "copy", "paste", "print", "about"]
TOOLBAR_ALLOWED = {0, 3, 4, 7, 8, 11, 15}
TOOLBAR_BACKGROUND = 7

TRANSPARENT = None


class ArtError(Exception):
    pass


class Image:
    def __init__(self, name, width, height, legend, where):
        self.name = name
        self.width = width
        self.height = height
        self.legend = dict(legend)
        self.rows = []
        self.where = where
        self.hotspot = None

    def index(self, x, y):
        """16-colour index of pixel (x, y), y = 0 at the top; None if transparent."""
        entry = self.legend[self.rows[y][x]]
        return None if entry is TRANSPARENT else entry[0]

    def rgb(self, x, y):
        entry = self.legend[self.rows[y][x]]
        if entry is TRANSPARENT:
            return None
        return entry[1] if entry[1] is not None else STANDARD16[entry[0]]


def parse_legend_line(text, where):
    char, sep, rest = text.partition("=")
    char = char.strip()
    if not sep or len(char) != 1:
        raise ArtError(f"{where}: a legend line is 'C = transparent' or 'C = INDEX [#RRGGBB]'")
    words = rest.split(";")[0].split()
    if words == ["transparent"]:
        return char, TRANSPARENT
    if not words or len(words) > 2 or not words[0].isdigit() or int(words[0]) > 15:
        raise ArtError(f"{where}: expected a palette index 0 to 15 after '='")
    colour = None
    if len(words) == 2:
        hexa = words[1]
        if len(hexa) != 7 or hexa[0] != "#":
            raise ArtError(f"{where}: colour must be written #RRGGBB")
        try:
            colour = tuple(int(hexa[i:i + 2], 16) for i in (1, 3, 5))
        except ValueError:
            raise ArtError(f"{where}: colour must be written #RRGGBB") from None
    return char, (int(words[0]), colour)


def read_pictures(path):
    """Returns {name: Image} from a picture file, keeping the file's order."""
    images = {}
    shared = {}
    current = None  # the legend being filled: shared or an image's own
    image = None
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    n = 0
    while n < len(lines):
        line = lines[n]
        where = f"{os.path.basename(path)}:{n + 1}"
        n += 1
        stripped = line.strip()
        if not stripped or stripped.startswith(";"):
            continue
        words = stripped.split()
        if words == ["legend"]:
            current, image = shared, None
        elif words[0] == "image":
            if len(words) != 3 or "x" not in words[2]:
                raise ArtError(f"{where}: expected 'image NAME WxH'")
            w, h = (int(v) for v in words[2].split("x"))
            if words[1] in images:
                raise ArtError(f"{where}: image '{words[1]}' defined twice")
            image = Image(words[1], w, h, shared, where)
            images[words[1]] = image
            current = image.legend
        elif words[0] == "hotspot":
            if image is None or len(words) != 3 or not all(w.isdigit() for w in words[1:]):
                raise ArtError(f"{where}: expected 'hotspot X Y' inside an image")
            image.hotspot = (int(words[1]), int(words[2]))
            if image.hotspot[0] >= image.width or image.hotspot[1] >= image.height:
                raise ArtError(f"{where}: the hot spot lies outside image '{image.name}'")
        elif words == ["pixels"]:
            if image is None:
                raise ArtError(f"{where}: 'pixels' outside an image")
            if n + image.height > len(lines):
                raise ArtError(f"{where}: image '{image.name}' needs {image.height} rows")
            for y in range(image.height):
                row = lines[n + y].strip()
                row_where = f"{os.path.basename(path)}:{n + y + 1}"
                if len(row) != image.width:
                    raise ArtError(f"{row_where}: row has {len(row)} pixels, image "
                                   f"'{image.name}' is {image.width} wide")
                for c in row:
                    if c not in image.legend:
                        raise ArtError(f"{row_where}: '{c}' is not in the legend")
                image.rows.append(row)
            n += image.height
            image, current = None, None
        elif "=" in stripped and current is not None:
            char, entry = parse_legend_line(stripped, where)
            current[char] = entry
        else:
            raise ArtError(f"{where}: cannot read '{stripped}'")
    for img in images.values():
        if len(img.rows) != img.height:
            raise ArtError(f"{img.where}: image '{img.name}' has no pixels")
    return images


def stride(width, bpp):
    return (width * bpp + 31) // 32 * 4


def pack_rows(width, height, bpp, value):
    """Packs pixels bottom row first; value(x, y) gives the pixel, y = 0 at the top."""
    out = bytearray()
    row_bytes = stride(width, bpp)
    for y in reversed(range(height)):
        row = bytearray()
        if bpp == 24:
            for x in range(width):
                r, g, b = value(x, y)
                row += bytes((b, g, r))
        else:
            acc, nbits = 0, 0
            for x in range(width):
                acc = (acc << bpp) | value(x, y)
                nbits += bpp
                if nbits == 8:
                    row.append(acc)
                    acc, nbits = 0, 0
            if nbits:
                row.append(acc << (8 - nbits))
        row += bytes(row_bytes - len(row))
        out += row
    return bytes(out)


def palette_bytes(colours):
    return b"".join(bytes((b, g, r, 0)) for r, g, b in colours)


def info_header(width, height, bpp, image_size):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bpp, 0, image_size, 0, 0, 0, 0)


def filler_palette():
    """A fixed ramp for the unused 8-bit palette entries: the 6x6x6 cube, then greys."""
    cube = [(r * 51, g * 51, b * 51) for r in range(6) for g in range(6) for b in range(6)]
    greys = [(v * 255 // 39,) * 3 for v in range(40)]
    return cube + greys


def eight_bit_palette(image):
    used = []
    for entry in image.legend.values():
        if entry is TRANSPARENT:
            continue
        colour = entry[1] if entry[1] is not None else STANDARD16[entry[0]]
        if colour not in used:
            used.append(colour)
    # Keep only the colours that the pixels really use, in legend order.
    present = {image.rgb(x, y) for y in range(image.height) for x in range(image.width)}
    used = [c for c in used if c in present]
    if len(used) > 256:
        raise ArtError(f"image '{image.name}' uses more than 256 colours")
    palette = used + [c for c in filler_palette() if c not in used]
    return palette[:256]


def icon_image(image, bpp, size_field_counts_bits=False):
    """An icon image: BITMAPINFOHEADER, palette, colour bitmap, AND mask."""
    w, h = image.width, image.height
    if bpp == 4:
        palette = STANDARD16
        colour = pack_rows(w, h, 4, lambda x, y: image.index(x, y) or 0)
    elif bpp == 8:
        palette = eight_bit_palette(image)
        lookup = {c: i for i, c in enumerate(palette)}
        colour = pack_rows(w, h, 8, lambda x, y: lookup.get(image.rgb(x, y), 0)
                           if image.rgb(x, y) is not None else 0)
    elif bpp == 24:
        palette = []
        colour = pack_rows(w, h, 24, lambda x, y: image.rgb(x, y) or (0, 0, 0))
    else:
        raise ArtError(f"unsupported depth {bpp}")
    mask = pack_rows(w, h, 1, lambda x, y: 1 if image.index(x, y) is None else 0)
    size_field = len(colour) + len(mask) if size_field_counts_bits else 0
    return info_header(w, 2 * h, bpp, size_field) + palette_bytes(palette) + colour + mask


def ico_file(images):
    """images: list of (width, height, bpp, bytes)."""
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries, data = b"", b""
    for w, h, bpp, blob in images:
        colours = 16 if bpp == 4 else 0
        entries += struct.pack("<BBBBHHII", w % 256, h % 256, colours, 0, 1, bpp,
                               len(blob), offset + len(data))
        data += blob
    return header + entries + data


def need(images, name, width, height, path):
    if name not in images:
        raise ArtError(f"{path}: image '{name}' is missing")
    img = images[name]
    if (img.width, img.height) != (width, height):
        raise ArtError(f"{path}: image '{name}' must be {width}x{height}")
    return img


def make_main_icon(artdir):
    path = os.path.join(artdir, "zel.txt")
    images = read_pictures(path)
    blobs = []
    for bpp in (4, 8, 24):
        for size in (48, 32, 16):
            img = need(images, f"zel{size}", size, size, path)
            blobs.append((size, size, bpp, icon_image(img, bpp)))
    return ico_file(blobs)


def make_document_icon(artdir):
    path = os.path.join(artdir, "zeldoc.txt")
    images = read_pictures(path)
    blobs = []
    for size in (32, 16):
        img = need(images, f"zeldoc{size}", size, size, path)
        blobs.append((size, size, 4, icon_image(img, 4, size_field_counts_bits=True)))
    return ico_file(blobs)


def make_toolbar(artdir):
    path = os.path.join(artdir, "toolbar.txt")
    images = read_pictures(path)
    strip = [need(images, name, 16, 15, path) for name in TOOLBAR_IMAGES]
    for img in strip:
        for y in range(img.height):
            for x in range(img.width):
                index = img.index(x, y)
                if index is None:
                    raise ArtError(f"{path}: toolbar image '{img.name}' cannot be transparent")
                if index not in TOOLBAR_ALLOWED:
                    raise ArtError(f"{path}: toolbar image '{img.name}' uses palette entry "
                                   f"{index}; allowed are {sorted(TOOLBAR_ALLOWED)}")
    bits = pack_rows(128, 15, 4, lambda x, y: strip[x // 16].index(x % 16, y))
    dib = info_header(128, 15, 4, len(bits)) + palette_bytes(STANDARD16) + bits
    file_header = struct.pack("<2sIHHI", b"BM", 14 + len(dib), 0, 0, 14 + 40 + 64)
    return file_header + dib


def cursor_file(image, path):
    """A .cur file of one black-and-white image: where the AND mask is set the screen shows
    through, elsewhere the colour bit gives black or white."""
    if image.hotspot is None:
        raise ArtError(f"{path}: cursor '{image.name}' has no hot spot")
    w, h = image.width, image.height
    for y in range(h):
        for x in range(w):
            if image.index(x, y) not in (None, 0, 15):
                raise ArtError(f"{path}: cursor '{image.name}' may use only black, white and transparent")
    colour = pack_rows(w, h, 1, lambda x, y: 1 if image.index(x, y) == 15 else 0)
    mask = pack_rows(w, h, 1, lambda x, y: 1 if image.index(x, y) is None else 0)
    blob = info_header(w, 2 * h, 1, 0) + palette_bytes([(0, 0, 0), (255, 255, 255)]) + colour + mask
    header = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, image.hotspot[0], image.hotspot[1],
                        len(blob), len(header) + 16)
    return header + entry + blob


def bitmap_file(image, path):
    """A 16-colour .bmp of one opaque image."""
    w, h = image.width, image.height
    for y in range(h):
        for x in range(w):
            if image.index(x, y) is None:
                raise ArtError(f"{path}: picture '{image.name}' cannot be transparent")
    bits = pack_rows(w, h, 4, image.index)
    dib = info_header(w, h, 4, len(bits)) + palette_bytes(STANDARD16) + bits
    return struct.pack("<2sIHHI", b"BM", 14 + len(dib), 0, 0, 14 + 40 + 64) + dib


def one_file_per_image(artdir, name, extension, make):
    path = os.path.join(artdir, name)
    return {f"{img.name}.{extension}": make(img, path) for img in read_pictures(path).values()}


# Picture file -> what it turns into.
MAKERS = {
    "toolbar.txt": lambda artdir: {"toolbar.bmp": make_toolbar(artdir)},
    "zel.txt": lambda artdir: {"zel.ico": make_main_icon(artdir)},
    "zeldoc.txt": lambda artdir: {"zeldoc.ico": make_document_icon(artdir)},
    "cursors.txt": lambda artdir: one_file_per_image(artdir, "cursors.txt", "cur", cursor_file),
    "marks.txt": lambda artdir: one_file_per_image(artdir, "marks.txt", "bmp", bitmap_file),
}


def write_if_changed(path, data):
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                # Touch it anyway so the build sees the output as fresh.
                os.utime(path)
                return
    except FileNotFoundError:
        pass
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[0], file=sys.stderr)
        print("usage: mkart.py <artdir> <outdir>", file=sys.stderr)
        return 2
    artdir, outdir = argv[1], argv[2]
    try:
        outputs = {}
        for picture_file, make in MAKERS.items():
            if os.path.exists(os.path.join(artdir, picture_file)):
                outputs.update(make(artdir))
    except (ArtError, OSError) as e:
        print(f"mkart: {e}", file=sys.stderr)
        return 1
    os.makedirs(outdir, exist_ok=True)
    for name, data in outputs.items():
        write_if_changed(os.path.join(outdir, name), data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
