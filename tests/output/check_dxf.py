"""Reads a DXF file the way a strict reader would and reports what it found.

Usage: check_dxf.py FILE

Prints one finding per line for the calling test to compare:
  version AC1014            the $ACADVER the file declares (before the reader upgrades it)
  logged <level> <message>  every warning or error the reader logged while loading or auditing
  audit_errors N            errors the audit found
  audit_fixes N             repairs the audit made
  count TYPE N              model space entities by type
  extents XMIN YMIN XMAX YMAX   bounding box of model space in drawing units
  error <message>           the file could not be read (exit status 1)
Only the reader's own loader is used, never its recovery mode: a file that needs recovering
is a file another program may refuse.
"""

import logging
import sys


class _Collect(logging.Handler):
    def __init__(self):
        super().__init__(level=logging.WARNING)
        self.records = []

    def emit(self, record):
        self.records.append(record)


def main():
    if len(sys.argv) != 2:
        print("error usage: check_dxf.py FILE")
        return 2
    try:
        import ezdxf
        from ezdxf import bbox
    except ImportError as e:
        print("error ezdxf cannot be imported: %s" % e)
        return 1

    collect = _Collect()
    logging.getLogger("ezdxf").addHandler(collect)
    try:
        doc = ezdxf.readfile(sys.argv[1])
    except Exception as e:  # any failure to load is a finding, reported as one line
        print("error %s: %s" % (type(e).__name__, str(e).replace("\n", " ")))
        return 1
    print("version %s" % (doc.loaded_dxfversion or doc.dxfversion))
    auditor = doc.audit()
    for r in collect.records:
        print("logged %s %s" % (r.levelname, r.getMessage().replace("\n", " ")))
    print("audit_errors %d" % len(auditor.errors))
    print("audit_fixes %d" % len(auditor.fixes))
    for e in auditor.errors:
        print("audit_error %s" % str(e.message).replace("\n", " "))
    for e in auditor.fixes:
        print("audit_fix %s" % str(e.message).replace("\n", " "))

    msp = doc.modelspace()
    counts = {}
    for e in msp:
        counts[e.dxftype()] = counts.get(e.dxftype(), 0) + 1
    for t in sorted(counts):
        print("count %s %d" % (t, counts[t]))
    box = bbox.extents(msp)
    if box.has_data:
        print("extents %.6f %.6f %.6f %.6f"
              % (box.extmin.x, box.extmin.y, box.extmax.x, box.extmax.y))
    return 0


if __name__ == "__main__":
    sys.exit(main())
