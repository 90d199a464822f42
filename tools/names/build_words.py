#!/usr/bin/env python3
"""Rebuild the word lists that learned styles never give as names.

    build_words.py common --out DIR [LANGUAGE...]
    build_words.py offensive --out DIR NAUGHTY_WORDS_PACKAGE_DIR
    build_words.py check FILE...

common writes DIR/<language>-words.txt for each language of LANGUAGES below,
or for those named, from the Debian word lists it names, which must be
installed first:

    apt-get install wamerican wbritish wfrench myspell-sq wngerman witalian
    apt-get install wspanish wswedish hunspell-pt-pt hunspell-nl hunspell-no
    apt-get install hunspell-da hunspell-sl hunspell-hr hunspell-tr
    apt-get install dict-freedict-fin-eng hunspell-tools

A source is a plain list of words (/usr/share/dict), a Hunspell dictionary
expanded by its affix rules with hunspell-tools' unmunch, a Hunspell
dictionary's stems alone, or the headwords of a FreeDict dictionary.

offensive writes DIR/<language>-offensive.txt from the lists of the npm
package naughty-words 1.2.0, unpacked from the tarball that

    npm pack naughty-words@1.2.0 && tar xzf naughty-words-*.tgz

leaves (its package/ folder is the argument), with the words of Korvanel's
developers below that it lacks; Slovenian and Croatian have only those.  The
Albanian list, albanian-offensive.txt, is written by hand and not rebuilt
here.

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


class Plain:
    """A list of words, one a line, as /usr/share/dict holds them."""

    def __init__(self, path, encoding="utf-8"):
        self.path, self.encoding = path, encoding

    def entries(self):
        return read_lines(self.path, self.encoding)


class Hunspell:
    """A Hunspell dictionary of /usr/share/hunspell, expanded by its affix
    rules with unmunch, or its stems alone.

    The stems are the entries that take affixes, and every entry of up to
    SHORT_ENTRY letters: some dictionaries (Slovenian, Turkish, Dutch) also
    list inflected forms as entries of their own, without flags, and the few
    short ones among them are mostly uninflected words (prepositions,
    conjunctions) worth keeping.  An entry that is only part of a word or a
    misspelling (its flags hold NEEDAFFIX, ONLYINCOMPOUND or FORBIDDENWORD)
    is left out."""

    SHORT_ENTRY = 4

    def __init__(self, name, expanded=False):
        self.dic = f"/usr/share/hunspell/{name}.dic"
        self.aff = f"/usr/share/hunspell/{name}.aff"
        self.expanded = expanded

    def entries(self):
        # The .dic and unmunch's output are in the encoding the .aff names.
        settings = {"SET": "iso-8859-1", "FLAG": "char"}
        aliases = []
        for line in read_lines(self.aff, "iso-8859-1"):
            fields = line.split()
            if len(fields) >= 2 and fields[0] in ("SET", "FLAG", "NEEDAFFIX", "ONLYINCOMPOUND", "FORBIDDENWORD"):
                settings[fields[0]] = fields[1]
            elif len(fields) >= 2 and fields[0] == "AF" and not fields[1].isdigit():
                aliases.append(fields[1])
        encoding = settings["SET"]
        if self.expanded:
            out = subprocess.run(["unmunch", self.dic, self.aff], check=True, capture_output=True).stdout
            return out.decode(encoding).splitlines()
        lines = read_lines(self.dic, encoding)[1:]
        if encoding.lower() != "utf-8":
            # Flags read in the .aff as Latin-1 bytes are the .dic's 8-bit ones.
            settings = {k: v.encode("iso-8859-1").decode(encoding) for k, v in settings.items()}

        def flags(text):
            if aliases and text.isdigit():
                text = aliases[int(text) - 1]
            if settings["FLAG"] == "long":
                return {text[i:i + 2] for i in range(0, len(text), 2)}
            if settings["FLAG"] == "num":
                return set(text.split(","))
            return set(text)

        partial = {settings.get(k) for k in ("NEEDAFFIX", "ONLYINCOMPOUND", "FORBIDDENWORD")} - {None}
        stems = []
        for line in lines:
            fields = line.split()
            if not fields:
                continue
            # A slash escaped with a backslash is part of the word; none of
            # these dictionaries has one in a word a name could be.
            word, _, flagged = fields[0].partition("/")
            if flagged:
                if not flags(flagged) & partial:
                    stems.append(word)
            elif len(word) <= self.SHORT_ENTRY:
                stems.append(word)
        return stems


class FreeDict:
    """The headwords of a FreeDict dictionary for dictd.  The .index holds them
    lower-cased, so each is read from the first line of its entry
    ("Helsinki /ˈhelsɪŋkɪ/ <pn>"), where a proper noun keeps its capital."""

    def __init__(self, name):
        self.index = f"/usr/share/dictd/freedict-{name}.index"
        self.dict = f"/usr/share/dictd/freedict-{name}.dict.dz"

    def entries(self):
        digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"

        def number(text):
            n = 0
            for c in text:
                n = n * 64 + digits.index(c)
            return n

        with gzip.open(self.dict) as f:
            data = f.read()
        words = []
        for line in read_lines(self.index):
            headword, offset, length = line.split("\t")
            if headword.startswith("00database"):
                continue
            start = number(offset)
            first = data[start:start + number(length)].split(b"\n", 1)[0].decode("utf-8")
            words.append(first.split(" /")[0].split(" <")[0].strip())
        return words


class Language:
    """Where a language's common words come from, and its offensive words:
    naughty-words' lists (file names in its package) and words of our own.
    German writes every noun with a capital, so its capitalised entries are
    kept, proper nouns among them (abbreviations aside); elsewhere they are
    proper nouns and left out."""

    def __init__(self, sources, naughty=(), extra=(), capitalised_words=False):
        self.sources = sources
        self.naughty = list(naughty)
        self.extra = list(extra)
        self.capitalised_words = capitalised_words


# The twelve languages after English, French and Albanian may together add
# about 700 KB gzipped to the program (the web page holds the same lists). With
# every inflected form, up to 7 letters, they came to 1.14 MB: Slovenian (its
# dictionary expanded by unmunch to 1.5 million forms) 262 KB, Norwegian Bokmål
# (wnorwegian, every form) 167, Portuguese (wportuguese) 107, Turkish (its
# dictionary's entries, many of them inflected) 103, Dutch (wdutch) 99 and
# Danish (wdanish) 87.  Letters foreign to a language were no help (a few
# hundred words in all), so those six take the stems of their Hunspell
# dictionaries, 81, 80, 26, 72, 55 and 56 KB, 682 KB for the twelve: a stem is
# the form a reader knows best, and inflected forms are most of what the whole
# lists add.  unmunch cannot expand the Turkish and Croatian dictionaries
# anyway (it does not read flags that are numbers or letter pairs).  German,
# Italian, Spanish and Swedish keep their whole lists: no stems are at hand for
# the first three, and Swedish's list is smaller than its dictionary's stems.  Finnish has no Debian word
# list; FreeDict's Finnish-English dictionary gives its headwords, which are
# lemmas.
LANGUAGES = {
    "english": Language(
        [Plain("/usr/share/dict/american-english"), Plain("/usr/share/dict/british-english")],
        naughty=["en.json"]),
    "french": Language(
        [Plain("/usr/share/dict/french")],
        naughty=["fr.json", "fr-CA-u-sd-caqc.json"],
        # Vulgar words naughty-words lacks, or holds only within a phrase
        # ("nique ta mère"), that a made French name could spell.
        extra=["bite", "branle", "chiant", "couille", "ejac", "enculer", "foutu", "nique",
               "niquer", "pine", "pisse", "pouf", "putes", "queutard", "salopard", "zob"]),
    "albanian": Language([Hunspell("sq_AL", expanded=True)]),
    "german": Language(
        [Plain("/usr/share/dict/ngerman")], capitalised_words=True, naughty=["de.json"],
        extra=["fickt", "fotzen", "huren", "kotze", "kotzen", "pisse", "scheiss",
               "schiss", "titte", "wichs"]),
    "italian": Language(
        [Plain("/usr/share/dict/italian")], naughty=["it.json"],
        extra=["cazzi", "culona", "fighe", "merde", "minchie", "puttane", "troie", "zoccole"]),
    "spanish": Language(
        [Plain("/usr/share/dict/spanish")], naughty=["es.json"],
        extra=["cabrona", "cojon", "cojones", "culero", "follo", "joder", "jodido", "mamon",
               "ojete", "pajero", "panocha", "polla", "pollas", "putas", "puto", "zorra"]),
    "portuguese": Language(
        [Hunspell("pt_PT")], naughty=["pt.json"],
        extra=["buceta", "cabrão", "caralhos", "fodido", "merdas", "pica", "picha", "piroca",
               "putas", "rola", "xoxota"]),
    "dutch": Language(
        [Hunspell("nl")], naughty=["nl.json"],
        extra=["kanker", "kankeren", "kutten", "kutje", "lullen", "neuk", "pikken",
               "sletten", "tering", "tyfus"]),
    "swedish": Language(
        [Plain("/usr/share/dict/swedish", "iso-8859-1")], naughty=["sv.json"],
        extra=["fittan", "fittor", "horan", "hora", "knull", "kuken", "kukar", "skiten",
               "slyna"]),
    "norwegian": Language(
        [Hunspell("nb_NO")], naughty=["no.json"],
        extra=["faens", "fitter", "hore", "horer", "knulle", "kuken", "pikken",
               "pule", "ræv"]),
    "danish": Language(
        [Hunspell("da_DK")], naughty=["da.json"],
        extra=["fisser", "fissen", "kneppe", "kusse", "luderen", "pikke", "pikken", "pisse",
               "røven"]),
    "finnish": Language(
        [FreeDict("fin-eng")], naughty=["fi.json"],
        extra=["huora", "kikkeli", "mulkut", "nussi", "paskat", "perseet", "pilluja",
               "vitut"]),
    # No naughty-words list: common vulgar words a made name could spell.
    "slovenian": Language(
        [Hunspell("sl_SI")],
        extra=["drek", "fuk", "fukati", "jebati", "jebem", "jebi", "joški", "kurac", "kurba",
               "kurbe", "kurc", "kurčev", "pedér", "pička", "pičke", "pizda", "rit", "scati", "sranje", "srat", "srati", "tepec", "zajebat"]),
    "croatian": Language(
        [Hunspell("hr_HR")],
        extra=["drolja", "govno", "govna", "jebati", "jebem", "jebeni", "jebo", "kurac",
               "kurca", "kurva", "kurve", "pička", "pičke", "pizda", "pizde", "peder",
               "sise", "sranje", "šupak", "šupci", "drkati", "guzica", "kreten"]),
    "turkish": Language(
        [Hunspell("tr_TR")], naughty=["tr.json"],
        extra=["bok", "boktan", "ibne", "kahpe", "pezevenk", "puşt", "sikik", "yarrak"]),
}

VOWELS = set("AEIOUYË")

# Letters folded to more than their base letter, as the engine folds them.
SPECIAL = {
    "æ": "AE", "œ": "OE", "ß": "SS", "ð": "D", "þ": "TH", "ø": "O", "đ": "D", "ł": "L", "ı": "I",
    "ĳ": "IJ",
}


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


def write(path, words):
    text = "".join(w + "\n" for w in sorted(words)).encode("utf-8")
    with open(path, "wb") as f:
        f.write(text)
    print(f"{path}: {len(words)} words, {len(text)} bytes, {len(gzip.compress(text, 9))} gzipped")


def build_common(out, only=None):
    for language, row in LANGUAGES.items():
        if only and language not in only:
            continue
        entries = []
        for source in row.sources:
            entries += source.entries()
        if row.capitalised_words:
            # A capital after the first letter marks an abbreviation (AfD, AGB).
            entries = [entry[:1].lower() + entry[1:] for entry in entries if entry[1:] == entry[1:].lower()]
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
    for language, row in LANGUAGES.items():
        if not row.naughty and not row.extra:
            continue
        entries = list(row.extra)
        for name in row.naughty:
            with open(os.path.join(package, name), encoding="utf-8") as f:
                entries += json.load(f)
        write(os.path.join(out, f"{language}-offensive.txt"), offensive_words(entries))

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
    common.add_argument("languages", nargs="*", help="only these (all when none is named)")
    offensive = sub.add_parser("offensive")
    offensive.add_argument("--out", required=True)
    offensive.add_argument("package")
    checked = sub.add_parser("check")
    checked.add_argument("files", nargs="+")
    args = parser.parse_args()
    if args.command == "common":
        unknown = sorted(set(args.languages) - set(LANGUAGES))
        if unknown:
            parser.error(f"no such language: {', '.join(unknown)}")
        build_common(args.out, args.languages)
    elif args.command == "offensive":
        build_offensive(args.out, args.package)
    else:
        sys.exit(0 if check(args.files) else 1)


if __name__ == "__main__":
    main()
