#!/usr/bin/env bash
# Writes resources/fonts/KavriEmoji.ttf: the desktop's colour emoji face cut down to the emoji our
# own texts use, renamed so that it does not stand in for the desktop's face. Drawing one of them
# from the 10 MB system face keeps its tables and a 64 KB neighbourhood of every glyph resident;
# from this 0.1 MB face it costs a few pages. Run it again after adding an emoji to a text.
#
#   tools/fonts/emoji-subset.sh [path/to/NotoColorEmoji.ttf]   (needs python3-fonttools)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
source="${1:-/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf}"
out="$root/resources/fonts/KavriEmoji.ttf"
python=/usr/bin/python3

# Every emoji written in the sources or the string tables, as a literal or an escape.
codepoints="$(cd "$root" && "$python" - <<'PY'
import glob, re
found = set()
paths = glob.glob("src/**/*.cpp", recursive=True) + glob.glob("src/**/*.h", recursive=True)
paths += glob.glob("resources/strings/*.json")
for path in paths:
    text = open(path, encoding="utf-8").read()
    for m in re.finditer(r"\\U([0-9A-Fa-f]{8})|\\u([0-9A-Fa-f]{4})", text):
        found.add(int(m.group(1) or m.group(2), 16))
    for m in re.finditer(r"(?:\\x[0-9A-Fa-f]{2})+", text):
        try:
            found.update(map(ord, bytes.fromhex(m.group(0).replace("\\x", "")).decode("utf-8")))
        except ValueError:
            pass
    found.update(ord(c) for c in text if ord(c) >= 0x2000)
emoji = sorted(c for c in found if c >= 0x1F000 or 0x2190 <= c <= 0x2BFF or c in (0x200D, 0xFE0F))
print(",".join("U+%04X" % c for c in emoji))
PY
)"

"$python" -m fontTools.subset "$source" --unicodes="$codepoints" --layout-features='*' \
  --output-file="$out.tmp"
"$python" - "$out.tmp" <<'PY'
import sys
from fontTools.ttLib import TTFont
font = TTFont(sys.argv[1])
names = {1: "Kavri Emoji", 3: "Kavri Emoji", 4: "Kavri Emoji", 6: "KavriEmoji", 16: "Kavri Emoji"}
for record in font["name"].names:
    if record.nameID in names:
        record.string = names[record.nameID]
font.save(sys.argv[1])
PY
mv "$out.tmp" "$out"
echo "$out: $(stat -c %s "$out") bytes, $(tr ',' '\n' <<<"$codepoints" | wc -l) code points"
