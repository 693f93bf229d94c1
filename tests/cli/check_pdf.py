"""Reads a PDF file with poppler's own tools and reports what its pages hold.

Usage: check_pdf.py FILE

Each page is converted by pdftocairo to SVG and its drawing read back, so the findings
come from an independent PDF reader, not from the program that wrote the file. Prints
one finding per line, lengths in millimetres from the page's top-left corner, y down:
  pages N                          the page count pdfinfo reports
  size PAGE W H                    the page's size
  line PAGE X1 Y1 X2 Y2 WIDTH RGB  one straight piece of a stroked outline; WIDTH is the
                                   stroke's width, RGB its colour as rrggbb
  fill PAGE X1 Y1 X2 Y2 RGB        the bounding box of a filled outline
  curves PAGE N                    stroked curve pieces (not reported one by one)
  images PAGE N                    pictures on the page (a page of vectors has none)
  error MESSAGE                    the file could not be read (exit status 1)
"""

import math
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

PT_TO_MM = 25.4 / 72
SVG = "{http://www.w3.org/2000/svg}"


def run(args):
    r = subprocess.run(args, capture_output=True, text=True)
    if r.returncode != 0:
        print("error", " ".join(args[:1]), r.stderr.strip().replace("\n", " "))
        sys.exit(1)
    return r.stdout


def multiply(m, n):
    a, b, c, d, e, f = m
    a2, b2, c2, d2, e2, f2 = n
    return (a * a2 + c * b2, b * a2 + d * b2, a * c2 + c * d2, b * c2 + d * d2,
            a * e2 + c * f2 + e, b * e2 + d * f2 + f)


def parse_transform(text):
    m = (1, 0, 0, 1, 0, 0)
    for name, args in re.findall(r"(\w+)\s*\(([^)]*)\)", text or ""):
        v = [float(x) for x in re.split(r"[\s,]+", args.strip()) if x]
        if name == "matrix":
            n = tuple(v)
        elif name == "translate":
            n = (1, 0, 0, 1, v[0], v[1] if len(v) > 1 else 0)
        elif name == "scale":
            n = (v[0], 0, 0, v[1] if len(v) > 1 else v[0], 0, 0)
        else:
            raise ValueError("transform " + name)
        m = multiply(m, n)
    return m


def apply(m, x, y):
    a, b, c, d, e, f = m
    return a * x + c * y + e, b * x + d * y + f


def style_of(el):
    st = {}
    for part in (el.get("style") or "").split(";"):
        if ":" in part:
            k, v = part.split(":", 1)
            st[k.strip()] = v.strip()
    for k in ("fill", "stroke", "stroke-width"):
        if el.get(k) is not None:
            st[k] = el.get(k)
    return st


def rgb(text):
    m = re.match(r"rgb\(([^)]*)\)", text or "")
    if not m:
        return text or "none"
    out = ""
    for part in m.group(1).split(","):
        part = part.strip()
        v = float(part[:-1]) * 2.55 if part.endswith("%") else float(part)
        out += "%02x" % int(round(v))
    return out


def pieces(d):
    """Straight pieces and the count of curve pieces of a path's data (absolute M L C Z)."""
    tokens = re.findall(r"[MLCZHVmlczhv]|-?[\d.]+(?:e-?\d+)?", d)
    lines, curves = [], 0
    i, cmd = 0, None
    cur = start = None
    while i < len(tokens):
        t = tokens[i]
        if t.isalpha():
            cmd = t
            i += 1
            if cmd in "Zz":
                if cur is not None and start is not None and cur != start:
                    lines.append((cur, start))
                cur = start
            continue
        if cmd == "M":
            cur = start = (float(tokens[i]), float(tokens[i + 1]))
            i += 2
            cmd = "L"
        elif cmd == "L":
            p = (float(tokens[i]), float(tokens[i + 1]))
            lines.append((cur, p))
            cur = p
            i += 2
        elif cmd == "C":
            cur = (float(tokens[i + 4]), float(tokens[i + 5]))
            curves += 1
            i += 6
        else:
            raise ValueError("path command " + cmd)
    return lines, curves


def walk(el, m, page, out, skip=False):
    tag = el.tag.replace(SVG, "")
    if tag in ("defs", "clipPath", "mask", "symbol", "pattern"):
        skip = True
    m = multiply(m, parse_transform(el.get("transform")))
    if not skip and tag == "image":
        out["images"] += 1
    if not skip and tag == "path":
        st = style_of(el)
        lines, curves = pieces(el.get("d") or "")
        fill, stroke = st.get("fill", "black"), st.get("stroke", "none")
        scale = math.sqrt(abs(m[0] * m[3] - m[1] * m[2]))
        if stroke != "none":
            width = float(st.get("stroke-width", "1")) * scale * PT_TO_MM
            for a, b in lines:
                x1, y1 = apply(m, *a)
                x2, y2 = apply(m, *b)
                out["lines"].append("line %d %.4f %.4f %.4f %.4f %.4f %s" % (
                    page, x1 * PT_TO_MM, y1 * PT_TO_MM, x2 * PT_TO_MM, y2 * PT_TO_MM, width,
                    rgb(stroke)))
            out["curves"] += curves
        if fill != "none" and lines:
            pts = [apply(m, *p) for ab in lines for p in ab]
            xs = [p[0] * PT_TO_MM for p in pts]
            ys = [p[1] * PT_TO_MM for p in pts]
            out["lines"].append("fill %d %.4f %.4f %.4f %.4f %s" % (
                page, min(xs), min(ys), max(xs), max(ys), rgb(fill)))
    for child in el:
        walk(child, m, page, out, skip)


def main():
    if len(sys.argv) != 2:
        print("error usage: check_pdf.py FILE")
        return 1
    pdf = sys.argv[1]
    info = run(["pdfinfo", pdf])
    pages = int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1))
    print("pages", pages)
    sizes = run(["pdfinfo", "-f", "1", "-l", str(pages), pdf])
    for n, w, h in re.findall(r"^Page\s+(\d+) size:\s+([\d.]+) x ([\d.]+) pts", sizes, re.M):
        print("size %s %.4f %.4f" % (n, float(w) * PT_TO_MM, float(h) * PT_TO_MM))
    with tempfile.TemporaryDirectory() as tmp:
        for page in range(1, pages + 1):
            svg = os.path.join(tmp, "page%d.svg" % page)
            run(["pdftocairo", "-svg", "-f", str(page), "-l", str(page), pdf, svg])
            out = {"lines": [], "curves": 0, "images": 0}
            walk(ET.parse(svg).getroot(), (1, 0, 0, 1, 0, 0), page, out)
            for line in out["lines"]:
                print(line)
            print("curves %d %d" % (page, out["curves"]))
            print("images %d %d" % (page, out["images"]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
