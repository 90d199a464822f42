#!/usr/bin/env python3
"""Rebuild the word lists that learned styles never give as names.

    build_words.py common --out DIR
    build_words.py offensive --out DIR NAUGHTY_WORDS_PACKAGE_DIR
    build_words.py check FILE...

common writes DIR/<language>-words.txt for English, French and Albanian from
Debian's word lists, which must be installed first:

    apt-get install wamerican wbritish wfrench myspell-sq hunspell-tools

English is the union of /usr/share/dict/american-english and british-english,
French /usr/share/dict/french, Albanian the Hunspell dictionary
/usr/share/hunspell/sq_AL.{dic,aff} expanded by hunspell-tools' unmunch.

offensive writes DIR/english-offensive.txt and DIR/french-offensive.txt from
the lists of the npm package naughty-words, unpacked from the tarball that

    npm pack naughty-words && tar xzf naughty-words-*.tgz

leaves (its package/ folder is the argument), with the few French words below
that it lacks.  The Albanian list, albanian-offensive.txt, is written by hand
and not rebuilt here.

Every file is UTF-8, one word a line, folded as the engine folds names
(ReadNameList): upper case A-Z and Ë, accents dropped, deduplicated and
sorted, so that the engine reads it with its own reader.

check verifies that every line of the given files is one such word.

Nothing is downloaded: the sources are installed packages and a given folder.
"""

import argparse
import gzip
import json
import os
import subprocess
import sys
import unicodedata

# Names are at most 13 letters, and a word of one letter is no name.
SHORTEST = 2
LONGEST = 13

# Words are kept up to 7 letters.  A made name of a shape is a word by chance
# less and less often the longer it is: the strings of a shape grow about
# fivefold a letter while a language's words grow far slower.  Among names made
# in each style on the shapes of its own names, with the whole lists, words
# were 12-32% of the names of 4 letters, 2-12% of 5, 1-4% of 6 and 0.2-1.6% of
# 7, but 0.3% or less of 8 and under 0.1% from 10 on: the long words are ones
# a reader all but never meets.  Kept whole, the lists would weigh 0.17 MB
# (English), 0.7 MB (French, mostly verb forms) and 0.9 MB (Albanian, its
# dictionary expanded) gzipped, more than the whole program may; up to 7
# letters they weigh 62, 111 and 216 KB.
LONGEST_KEPT = 7

ENGLISH_SOURCES = ["/usr/share/dict/american-english", "/usr/share/dict/british-english"]
FRENCH_SOURCE = "/usr/share/dict/french"
ALBANIAN_DIC = "/usr/share/hunspell/sq_AL.dic"
ALBANIAN_AFF = "/usr/share/hunspell/sq_AL.aff"

# Vulgar French words naughty-words lacks, or holds only within a phrase
# ("nique ta mère"), that a made French name could spell.
FRENCH_OFFENSIVE_EXTRA = [
    "bite", "branle", "chiant", "couille", "ejac", "enculer", "foutu", "nique",
    "niquer", "pine", "pisse", "pouf", "putes", "queutard", "salopard", "zob",
]

VOWELS = set("AEIOUYË")

# Letters folded to more than their base letter, as the engine folds them.
SPECIAL = {"æ": "AE", "œ": "OE", "ß": "SS", "ð": "D", "þ": "TH", "ø": "O", "đ": "D", "ł": "L", "ı": "I"}


def fold(word):
    """The word as the engine folds it, or None when it holds anything but
    letters of the Latin script (a digit, an apostrophe, a hyphen, a space)."""
    out = []
    for c in word:
        lower = c.lower()
        if lower == "ë":
            out.append("Ë")
            continue
        if lower in SPECIAL:
            out.append(SPECIAL[lower])
            continue
        base = unicodedata.normalize("NFD", lower)[0]
        if not ("a" <= base <= "z"):
            return None
        out.append(base.upper())
    return "".join(out)


def letters(folded):
    return len(folded)


def common_words(entries, longest):
    """Folded common words of a list: capitalised entries are proper nouns (given
    names among them) and possessives and words with digits are no words a name
    could be; both are left out, and so are words without a vowel, which are
    abbreviations and numerals (km, kg, xxv) that a reader does not take for a
    word in a name."""
    words = set()
    for entry in entries:
        entry = entry.strip()
        if not entry or entry[0].isupper():
            continue
        folded = fold(entry)
        if folded and SHORTEST <= letters(folded) <= longest and any(c in VOWELS for c in folded):
            words.add(folded)
    return words


def read_lines(path, encoding="utf-8"):
    with open(path, encoding=encoding) as f:
        return f.read().splitlines()


def albanian_entries():
    # unmunch writes the dictionary's own 8-bit encoding, which the .aff names.
    encoding = "iso-8859-1"
    for line in read_lines(ALBANIAN_AFF, "iso-8859-1"):
        if line.startswith("SET "):
            encoding = line.split()[1]
    out = subprocess.run(["unmunch", ALBANIAN_DIC, ALBANIAN_AFF], check=True, capture_output=True).stdout
    return out.decode(encoding).splitlines()


def write(path, words):
    text = "".join(w + "\n" for w in sorted(words)).encode("utf-8")
    with open(path, "wb") as f:
        f.write(text)
    print(f"{path}: {len(words)} words, {len(text)} bytes, {len(gzip.compress(text, 9))} gzipped")


def build_common(out):
    english = []
    for source in ENGLISH_SOURCES:
        english += read_lines(source)
    sources = {
        "english": english,
        "french": read_lines(FRENCH_SOURCE),
        "albanian": albanian_entries(),
    }
    for language, entries in sources.items():
        write(os.path.join(out, f"{language}-words.txt"), common_words(entries, LONGEST_KEPT))


def offensive_words(entries):
    """Each entry of a naughty-words list as one word: a phrase is run together,
    since a name could spell it only so; entries with digits are left out."""
    words = set()
    for entry in entries:
        folded = fold("".join(entry.replace("-", " ").split()))
        if folded and SHORTEST <= letters(folded) <= LONGEST:
            words.add(folded)
    return words


def build_offensive(out, package):
    def load(name):
        with open(os.path.join(package, name), encoding="utf-8") as f:
            return json.load(f)

    write(os.path.join(out, "english-offensive.txt"), offensive_words(load("en.json")))
    french = load("fr.json") + load("fr-CA-u-sd-caqc.json") + FRENCH_OFFENSIVE_EXTRA
    write(os.path.join(out, "french-offensive.txt"), offensive_words(french))


def check(paths):
    ok = True
    for path in paths:
        with open(path, "rb") as f:
            data = f.read()
        try:
            lines = data.decode("utf-8").split("\n")
        except UnicodeDecodeError:
            print(f"{path}: not UTF-8", file=sys.stderr)
            ok = False
            continue
        if lines[-1] != "":
            print(f"{path}: no newline at the end", file=sys.stderr)
            ok = False
        lines = lines[:-1]
        for n, line in enumerate(lines, 1):
            if fold(line) != line or not SHORTEST <= len(line) <= LONGEST:
                print(f"{path}:{n}: not a folded word: {line!r}", file=sys.stderr)
                ok = False
                break
        if lines != sorted(set(lines)):
            print(f"{path}: not sorted, or a word twice", file=sys.stderr)
            ok = False
    return ok


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="command", required=True)
    common = sub.add_parser("common")
    common.add_argument("--out", required=True)
    offensive = sub.add_parser("offensive")
    offensive.add_argument("--out", required=True)
    offensive.add_argument("package")
    checked = sub.add_parser("check")
    checked.add_argument("files", nargs="+")
    args = parser.parse_args()
    if args.command == "common":
        build_common(args.out)
    elif args.command == "offensive":
        build_offensive(args.out, args.package)
    else:
        sys.exit(0 if check(args.files) else 1)


if __name__ == "__main__":
    main()
