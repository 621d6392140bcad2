#!/usr/bin/env python3
"""Rewrites content JSON files in one readable layout: nested lists and objects that fit on a line
of 110 characters stay on one line, everything else is indented by one space per level. The data
is unchanged (the file is read and written back with the same keys in the same order).
Usage: tools/format-content.py FILE...   (no files: every .json under content/)"""
import json
import pathlib
import sys

WIDTH = 110


def render(value, indent, lead=0):
    """value as text, starting `lead` characters into a line indented by `indent`."""
    flat = json.dumps(value, ensure_ascii=False)
    if indent + lead + len(flat) <= WIDTH or not isinstance(value, (list, dict)) or not value:
        return flat
    pad = " " * (indent + 1)
    if isinstance(value, list):
        items = [pad + render(v, indent + 1) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
    items = []
    for k, v in value.items():
        key = json.dumps(k, ensure_ascii=False) + ": "
        items.append(pad + key + render(v, indent + 1, len(key)))
    return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"


def main(paths):
    root = pathlib.Path(__file__).resolve().parent.parent
    files = [pathlib.Path(p) for p in paths] or sorted((root / "content").rglob("*.json"))
    for f in files:
        text = f.read_text(encoding="utf-8")
        data = json.loads(text)
        out = render(data, 0) + "\n"
        if json.loads(out) != data:
            sys.exit(f"{f}: formatting changed the data; left as it was")
        if out != text:
            f.write_text(out, encoding="utf-8")
            print(f"formatted {f.relative_to(root) if f.is_absolute() else f}")


if __name__ == "__main__":
    main(sys.argv[1:])
