#!/usr/bin/env bash
# Large drawings side by side: opens, paints, exports, imports its SVG, prints and
# saves a sheet of 1000 stitched pieces (47,000 shapes) with sorvik-cli, paints and exports
# the same drawing as SVG with rsvg-convert and Inkscape, and prints one table of times,
# peak memory and the ratios against the goals. A tool that is not installed is reported
# as missing.
#
#   bench/large_drawing.sh [WORK_DIR]
#
# Builds the Release binaries in build/rel (cmake + ninja, -j2, ccache when present) unless
# SORVIK_BENCH_NO_BUILD=1. PIECES (default 1000) sets the drawing's size; the linearity
# check opens one four times as large. RUNS (default 3) repeats each timing and keeps the
# fastest run. Files stay in WORK_DIR (default: a new temporary folder).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${SORVIK_BENCH_BUILD_DIR:-$ROOT/build/rel}"
PIECES="${PIECES:-1000}"
RUNS="${RUNS:-3}"
WIDTH_PX=1920
WORK="${1:-$(mktemp -d -t sorvik-bench-XXXXXX)}"
mkdir -p "$WORK"
PY=/usr/bin/python3
TIME=/usr/bin/time
[[ -x $TIME ]] || { echo "large_drawing.sh: needs GNU time at $TIME" >&2; exit 1; }
[[ -x $PY ]] || { echo "large_drawing.sh: needs $PY" >&2; exit 1; }

if [[ "${SORVIK_BENCH_NO_BUILD:-0}" != 1 ]]; then
    launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$ROOT")}"
    if [[ ! -f $BUILD/build.ninja ]]; then
        cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSORVIK_BUILD_BENCH=ON \
            "${launcher[@]}" >/dev/null
    fi
    ninja -C "$BUILD" -j2 sorvik-cli make_large_drawing time_project_file time_svg_import \
        time_window_paint >/dev/null
fi
CLI="$BUILD/src/cli/sorvik-cli"
GEN="$BUILD/bench/make_large_drawing"
TPF="$BUILD/bench/time_project_file"
TSI="$BUILD/bench/time_svg_import"
TWP="$BUILD/bench/time_window_paint"
for b in "$CLI" "$GEN" "$TPF" "$TSI" "$TWP"; do
    [[ -x $b ]] || { echo "large_drawing.sh: $b is missing" >&2; exit 1; }
done
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$WORK}"

cd "$WORK"
echo "Working in $WORK"
"$GEN" "$PIECES" big >/dev/null
"$GEN" $((4 * PIECES)) big4 >/dev/null

# The picture is as wide as View All frames the drawing at 1920 pixels: sorvik-cli takes
# pixels per mm in the view's zoom steps (tenths), so it lands on the nearest step.
SCALE=$("$CLI" info --json big.svk | "$PY" -c '
import json, sys
b = json.load(sys.stdin)["bounds"]
w = b[2] - b[0] + 10  # the 5 mm margin View All leaves on each side
print(f"{max(0.5, round('"$WIDTH_PX"' / w, 1)):.1f}")')

# The printed sheet holds the whole drawing, as Inkscape's PDF page does: the drawing's
# size and 30 mm more (the print boundary adds 5 and 10 mm, the margins 5 mm a side).
PAPER=$("$CLI" info --json big.svk | "$PY" -c '
import json, math, sys
b = json.load(sys.stdin)["bounds"]
print(f"{math.ceil(b[2] - b[0] + 30)}x{math.ceil(b[3] - b[1] + 30)}")')

RESULTS="$WORK/results.txt"
: >"$RESULTS"

is_less() { "$PY" -c "import sys; sys.exit(0 if $1 < $2 else 1)"; }

# measure NAME TOOL COMMAND...: the fastest of RUNS runs, "NAME SECONDS PEAK_KB" into
# RESULTS; a missing TOOL or a failing command is recorded as such.
measure() {
    local name=$1 tool=$2
    shift 2
    if ! command -v "$tool" >/dev/null; then
        echo "$name missing $tool" >>"$RESULTS"
        echo "  $name: $tool is not installed"
        return
    fi
    local best="" bestCpu="" bestKb="" i
    for ((i = 0; i < RUNS; i++)); do
        if ! "$TIME" -f "%e %U %S %M" -o "$WORK/time.txt" "$@" >"$WORK/out.txt" 2>&1; then
            echo "$name failed" >>"$RESULTS"
            echo "  $name: failed: $(tail -n 3 "$WORK/out.txt")"
            return
        fi
        read -r s user sys kb <"$WORK/time.txt"
        if [[ -z $best ]] || is_less "$s" "$best"; then
            best=$s
            bestKb=$kb
        fi
        cpu=$("$PY" -c "print(f'{$user + $sys:.2f}')")
        if [[ -z $bestCpu ]] || is_less "$cpu" "$bestCpu"; then bestCpu=$cpu; fi
    done
    echo "$name $best $bestKb $bestCpu" >>"$RESULTS"
    echo "  $name: $best s (cpu $bestCpu s), $((bestKb / 1024)) MB"
}

# Inkscape keeps its preferences in a fresh home, so every run starts alike.
INK_HOME=$(mktemp -d)

# Other work on the machine stretches wall times; the load is printed with the table, and
# the processor time (user + system) is kept beside them.
LOAD_BEFORE=$(cut -d' ' -f1-3 /proc/loadavg)
echo "Timing ($RUNS runs each, fastest kept; scale $SCALE px/mm; load $LOAD_BEFORE):"
measure render "$CLI" "$CLI" render --scale "$SCALE" big.svk sorvik.png
measure rsvg rsvg-convert rsvg-convert -w "$WIDTH_PX" big.svg -o rsvg.png
measure inkscape_png inkscape env HOME="$INK_HOME" inkscape big.svg --export-type=png \
    --export-width="$WIDTH_PX" --export-filename=inkscape.png
measure inkscape_pdf inkscape env HOME="$INK_HOME" inkscape big.svg --export-type=pdf \
    --export-filename=inkscape.pdf
measure print "$CLI" "$CLI" print big.svk sorvik.pdf --paper "$PAPER" --margins 5
measure to_svg "$CLI" "$CLI" convert big.svk sorvik.svg
# The drawing's SVG read back: parse, split into lines and curves, meeting points, save.
measure import_svg_cli "$CLI" "$CLI" import big.svg imported.svk --split
measure to_dxf "$CLI" "$CLI" convert big.svk sorvik.dxf
measure open "$CLI" "$CLI" info big.svk
measure open4 "$CLI" "$CLI" info big4.svk
measure convert_svk "$CLI" "$CLI" convert big.svk resaved.svk
# Opening and saving the project in one process, without the window: the save against
# the open (reading and finding the meeting points, as the editor opens a file).
best_read="" best_open="" best_write=""
for ((i = 0; i < RUNS; i++)); do
    read -r _ r _ o _ w n < <("$TPF" big.svk saved.svk)
    if [[ -z $best_read ]] || is_less "$r" "$best_read"; then best_read=$r; fi
    if [[ -z $best_open ]] || is_less "$o" "$best_open"; then best_open=$o; fi
    if [[ -z $best_write ]] || is_less "$w" "$best_write"; then best_write=$w; fi
done
echo "read_project $best_read - $best_read" >>"$RESULTS"
echo "open_project $best_open - $best_open" >>"$RESULTS"
echo "write_project $best_write - $best_write" >>"$RESULTS"
echo "  read_project: $best_read s, open_project: $best_open s, write_project: $best_write s ($n shapes)"
# Importing the drawing's SVG in one process, without the window: reading, and the whole
# import (reading, the split shapes, adding them with their meeting points).
best_sread="" best_simport=""
for ((i = 0; i < RUNS; i++)); do
    read -r _ r _ _ _ a n < <("$TSI" big.svg)
    total=$("$PY" -c "print(f'{$r + $a:.3f}')") # the add makes the shapes again
    if [[ -z $best_sread ]] || is_less "$r" "$best_sread"; then best_sread=$r; fi
    if [[ -z $best_simport ]] || is_less "$total" "$best_simport"; then best_simport=$total; fi
done
echo "read_svg $best_sread - $best_sread" >>"$RESULTS"
echo "import_svg $best_simport - $best_simport" >>"$RESULTS"
echo "  read_svg: $best_sread s, import_svg: $best_simport s ($n shapes)"
# One repaint of the whole drawing as the window paints it at 1920 x 1080 (View All,
# black background, grid on), after the file is open.
best_paint=""
for ((i = 0; i < RUNS; i++)); do
    read -r _ p n < <("$TWP" big.svk 1920 1080)
    if [[ -z $best_paint ]] || is_less "$p" "$best_paint"; then best_paint=$p; fi
done
echo "repaint $best_paint - $best_paint" >>"$RESULTS"
echo "  repaint: $best_paint s ($n shapes)"
rm -rf "$INK_HOME"

"$PY" - "$RESULTS" "$WORK" "$PIECES" "$LOAD_BEFORE" "$(cut -d' ' -f1-3 /proc/loadavg)" <<'EOF'
import os, sys

results, work, pieces = sys.argv[1], sys.argv[2], int(sys.argv[3])
load_before, load_after = sys.argv[4], sys.argv[5]
rows = {}
for line in open(results):
    parts = line.split()
    rows[parts[0]] = parts[1:]

def secs(name):
    r = rows.get(name)
    return float(r[0]) if r and r[0] not in ("missing", "failed") else None

def cpu(name):
    r = rows.get(name)
    return float(r[2]) if r and r[0] not in ("missing", "failed") else None

def mb(name):
    r = rows.get(name)
    if not r or r[0] in ("missing", "failed") or r[1] == "-":
        return None
    return int(r[1]) / 1024

def size_mb(path):
    p = os.path.join(work, path)
    return os.path.getsize(p) / 1e6 if os.path.exists(p) else None

labels = {
    "render": "sorvik-cli render (open + paint to PNG)",
    "rsvg": "rsvg-convert -w 1920 (SVG to PNG)",
    "inkscape_png": "inkscape SVG to PNG, 1920 px",
    "inkscape_pdf": "inkscape SVG to PDF",
    "print": "sorvik-cli print (open + PDF)",
    "to_svg": "sorvik-cli convert to SVG",
    "to_dxf": "sorvik-cli convert to DXF",
    "import_svg_cli": "sorvik-cli import of big.svg (+ save)",
    "open": "sorvik-cli info (open)",
    "open4": "sorvik-cli info, 4x pieces",
    "convert_svk": "sorvik-cli convert to .svk (open + save)",
    "read_project": "read the project (in process)",
    "open_project": "open: read + meeting points (in process)",
    "write_project": "save the project (in process)",
    "read_svg": "read big.svg (in process)",
    "import_svg": "import big.svg, split (in process)",
    "repaint": "one repaint in the window, 1920 x 1080",
}
print()
print(f"{pieces} pieces: big.svk {size_mb('big.svk'):.1f} MB, big.svg {size_mb('big.svg'):.1f} MB")
print(f"load average before {load_before}, after {load_after} (1, 5, 15 min)")
print()
print(f"{'what':44} {'seconds':>8} {'cpu s':>6} {'peak MB':>8}")
for key, label in labels.items():
    r = rows.get(key)
    if r is None:
        continue
    if r[0] in ("missing", "failed"):
        print(f"{label:44} {r[0] + (' ' + r[1] if len(r) > 1 else ''):>17}")
        continue
    m = mb(key)
    print(f"{label:44} {float(r[0]):8.2f} {float(r[2]):6.2f} "
          f"{('%.0f' % m) if m is not None else '-':>8}")

def ratio(a, b):
    return a / b if a is not None and b else None

goals = [
    ("open+paint / rsvg-convert time", "render", "rsvg", 1 / 3),
    ("open+paint / Inkscape PNG time", "render", "inkscape_png", 1 / 5),
    ("peak memory / Inkscape's", None, None, 1 / 3),
    ("open of 4x pieces / open", "open4", "open", 5),
    ("convert to SVG / rsvg-convert time", "to_svg", "rsvg", 1),
    ("convert to DXF / rsvg-convert time", "to_dxf", "rsvg", 1),
    ("SVG import / rsvg-convert time", "import_svg", "rsvg", 1),
    ("save / open (in process)", "write_project", "open_project", 1 / 2),
    ("print to PDF / Inkscape PDF time", "print", "inkscape_pdf", 1 / 2),
    ("window repaint / rsvg-convert time", "repaint", "rsvg", 1 / 4),
    ("PDF size / Inkscape's", None, None, 3),
]
print()
print(f"{'goal (met: by wall time)':40} {'ratio':>7} {'cpu':>6} {'at most':>8}  met")
for name, a, b, limit in goals:
    if name.startswith("peak memory"):
        value, by_cpu = ratio(mb("render"), mb("inkscape_png")), None
    elif name.startswith("PDF size"):
        value, by_cpu = ratio(size_mb("sorvik.pdf"), size_mb("inkscape.pdf")), None
    else:
        value, by_cpu = ratio(secs(a), secs(b)), ratio(cpu(a), cpu(b))
    if value is None:
        print(f"{name:40} {'-':>7} {'-':>6} {limit:8.2f}  n/a (a tool is missing or failed)")
        continue
    # The PDF size must stay below its limit; the others may reach theirs.
    met = value < limit if name.startswith("PDF size") else value <= limit
    cpu_text = f"{by_cpu:6.2f}" if by_cpu is not None else f"{'-':>6}"
    print(f"{name:40} {value:7.2f} {cpu_text} {limit:8.2f}  {'yes' if met else 'NO'}")
EOF
