#!/usr/bin/env python3
"""Builds the translation tables assets/I18n/<LANG>.json from the sources in tools/i18n/*.json.

Each source is {"FR": {key: text}, "ES": {...}, ...}; an "EN" section is optional. The English
table gets every key of every source, as its own text unless a source gives an English text,
so that a lookup in English never misses. Only the languages in SHIPPED get a table: a language
whose translation is still in progress stays in the sources until it is complete.
"""
import json
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SOURCES = ROOT / "tools" / "i18n"
OUT = ROOT / "assets" / "I18n"
SHIPPED = ("EN", "FR", "ES", "DE", "IT", "PT", "NL")


def main():
    tables = {}
    keys = set()
    clashes = 0
    for source in sorted(SOURCES.glob("*.json")):
        data = json.loads(source.read_text(encoding="utf-8"))
        for lang, entries in data.items():
            table = tables.setdefault(lang, {})
            for key, text in entries.items():
                keys.add(key)
                if key in table and table[key] != text:
                    clashes += 1
                    print(f"warning: {source.name}: {lang} \"{key}\" differs from an earlier source", file=sys.stderr)
                    continue
                table[key] = text
    english = tables.setdefault("EN", {})
    for key in keys:
        english.setdefault(key, key)
    OUT.mkdir(parents=True, exist_ok=True)
    for lang in sorted(tables):
        table = dict(sorted(tables[lang].items()))
        missing = len(keys) - len(table)
        if lang not in SHIPPED:
            print(f"{lang}: not shipped yet, {len(table)} keys, {missing} missing")
            continue
        (OUT / f"{lang}.json").write_text(json.dumps(table, ensure_ascii=False, indent=1) + "\n", encoding="utf-8")
        print(f"{lang}: {len(table)} keys, {missing} missing")
    return 0


if __name__ == "__main__":
    sys.exit(main())
