#!/usr/bin/env python3
"""Builds the English translation table (data/translations/en.tsv) from the design text.

Usage: extract_english.py DESIGN_TEXT OUTPUT_TSV

The design text lists every translation key of the program and gives the English texts
scattered through its chapters in a handful of recurring notations. This script collects
the keys from the key list, looks for each key's English text in those notations (most
authoritative first) and falls back to a caption derived from the key's own name when no
text is given anywhere. Output: "key<TAB>text" lines, UTF-8, with tab, newline, carriage
return and backslash written as \\t, \\n, \\r and \\\\. A summary goes to stderr.

The program never reads the design text; only the generated table is committed.
"""

import re
import sys

KEY_CHARS = r"[A-Za-z0-9_#{}?=\-]"
QUOTED = r'"((?:[^"\\]|\\.)*)"'


def unescape_md(text):
    return text.replace('\\"', '"').replace("\\*", "*").replace("\\_", "_").replace("\\|", "|")


def escape_tsv(text):
    return (text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")
            .replace("\r", "\\r"))


def localisation_section(lines):
    start = next(i for i, l in enumerate(lines) if re.match(r"# .*Localisation", l))
    end = next(i for i in range(start + 1, len(lines)) if lines[i].startswith("# "))
    return lines[start:end]


def key_list(section):
    """Keys of the built-in table in list order, and the message table's texts."""
    keys, messages = [], {}
    in_keys = False
    for line in section:
        if line.startswith("The built-in keys"):
            in_keys = True
        if not in_keys:
            continue
        m = re.match(r"- [^(]+\(\d+\):\s*(.*)", line)
        if m and "`" in m.group(1):
            keys += re.findall(r"`([^`]+)`", m.group(1))
            continue
        m = re.match(r"\| `([^`]+)` \| \"(.*)\" \|\s*$", line)
        if m:
            keys.append(m.group(1))
            messages[m.group(1)] = unescape_md(m.group(2))
    return keys, messages


def collect_candidates(text):
    """(key, text) pairs found anywhere, in decreasing order of trust."""
    found = []
    # Shortcut tables: | Ctrl+A | `actSelectAll` | "Select All" | (two actions may share).
    for m in re.finditer(r"^\| [^|]+ \| (`[^|]+`) \| ((?:\"[^|]*\"(?:; )?)+) \|\s*$", text, re.M):
        ks = re.findall(r"`([^`]+)`", m.group(1))
        ts = re.findall(QUOTED, m.group(2))
        if len(ks) == len(ts):
            found += list(zip(ks, ts))
    # Inline lists: `actShowHideGrid` ("Show/Grid (G key)"), `key` (English: "text").
    found += re.findall(r"`(" + KEY_CHARS + r"+)` \((?:English:? |caption )?" + QUOTED + r"\)",
                        text)
    # "key" ("text") and "key": "text".
    found += re.findall(r'"(' + KEY_CHARS + r'+)" \((?:English:? )?' + QUOTED + r"\)", text)
    found += re.findall(r'"(' + KEY_CHARS + r'+)": ' + QUOTED, text)
    # caption key "lblPTB_Title", "Pricking Iron Toolbox"
    found += re.findall(r'key "(' + KEY_CHARS + r'+)", ' + QUOTED, text)
    # Table cells: | `k1` / `k2` | "t1" / "t2" | and | `k` "t" |
    for m in re.finditer(r"\| ((?:`[^`]+`(?: / )?)+) \| ((?:\"[^\"]*\"(?: / )?)+) \|", text):
        ks = re.findall(r"`([^`]+)`", m.group(1))
        ts = re.findall(r'"([^"]*)"', m.group(2))
        if len(ks) == len(ts):
            found += list(zip(ks, ts))
    for m in re.finditer(r"\| `([^`]+)` \"([^\"]*)\"", text):
        found.append((m.group(1), m.group(2)))
    # `key` "text", and `frmX` (`TfrmX`, caption "text")
    found += re.findall(r"`(" + KEY_CHARS + r"+)` " + QUOTED, text)
    found += re.findall(r"`(" + KEY_CHARS + r"+)` \(`T\w+`, caption " + QUOTED, text)
    found += re.findall(r"dialog `(" + KEY_CHARS + r"+)`, caption " + QUOTED, text)
    # "text" (`key`) and a control kind followed by "text" `key`.
    found += [(k, t) for t, k in re.findall(QUOTED + r" \(`(" + KEY_CHARS + r"+)`\)", text)]
    found += [(k, t) for t, k in re.findall(QUOTED + r" `(" + KEY_CHARS + r"+)`", text)]
    return [(k, unescape_md(t)) for k, t in found]


TYPE_PREFIXES = ["act", "lbl", "chk", "btn", "rb", "gb", "sb", "mi", "frm"]


def natural_caption(key):
    """A caption built from the key's own words, for keys whose text is given nowhere."""
    kind = next((p for p in TYPE_PREFIXES if key.startswith(p) and len(key) > len(p)
                 and (key[len(p)].isupper() or key[len(p)] == "_")), "")
    rest = key[len(kind):].lstrip("_")
    parts = rest.split("_")
    # A leading all-capital (or short mixed) part names the dialog, not the control.
    if len(parts) > 1 and re.fullmatch(r"[A-Z][A-Za-z]{0,5}", parts[0]) and \
            sum(c.isupper() for c in parts[0]) >= 2:
        parts = parts[1:]
    words = []
    for p in parts:
        words += re.findall(r"[A-Z]+(?![a-z])|[A-Z]?[a-z]+|\d+", p)
    if not words:
        return key
    text = " ".join([words[0][:1].upper() + words[0][1:]] +
                    [w if w.isupper() else w.lower() for w in words[1:]])
    if kind == "lbl":
        text += ":"
    return text


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: extract_english.py DESIGN_TEXT OUTPUT_TSV")
    with open(sys.argv[1], encoding="utf-8") as f:
        text = f.read()
    lines = text.split("\n")
    section = localisation_section(lines)
    keys, messages = key_list(section)

    # Keys the program uses beyond the list: the translation menu items and the actions of
    # the shortcut chapter that carry a caption.
    extra = ["actImportTranslationFile", "actSetGridBackgroundBlack", "actSetGridBackgroundWhite",
             "miBecomeATranslator"]
    all_keys = ["two-letter-codes", "LanguageName"]
    for k in keys + extra:
        if k not in all_keys:
            all_keys.append(k)

    table = {"two-letter-codes": "en", "LanguageName": "English"}
    table.update(messages)
    section_text = "\n".join(section)
    # The localisation chapter's own wording first, then the rest of the text.
    for k, t in collect_candidates(section_text) + collect_candidates(text):
        if k in all_keys and k not in table and t.strip():
            table[k] = t

    # A key without a known text is left out: the code and the window's own captions carry
    # the English text, and a caption guessed from the key would override them.
    missing = []
    with open(sys.argv[2], "w", encoding="utf-8", newline="\n") as out:
        for k in all_keys:
            t = table.get(k)
            if t is None:
                missing.append(k)
                continue
            out.write(k + "\t" + escape_tsv(t) + "\n")
    print("keys: %d, texts found: %d, left to the captions in the code: %d"
          % (len(all_keys), len(all_keys) - len(missing), len(missing)), file=sys.stderr)
    for k in missing:
        print("  no text: %s (would read %s)" % (k, natural_caption(k)), file=sys.stderr)


if __name__ == "__main__":
    main()
