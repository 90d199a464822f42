#!/usr/bin/env python3
"""Blind readings: do invented names sound like names to people who know the language?

    reading.py make --style STYLE --tag TAG --out DIR [--alphabet standard|illyrian]
                    [--sex either|female|male] [--seed N] [--variant NAME=PROGRAM]...
    reading.py score KEY VERDICTS

make picks five shapes of the style's lists (one of 4-5 letters, two of 6-7, two of 8-11, each
among the six its names have most of, so that each reading differs, or else the commonest others),
takes 12 real names of each and 12 names of each shape from each variant (korvanel-names
programs, or commands that take its options, by default the one built in build/), and shuffles
them into one numbered list, DIR/TAG-list.txt, for the reader.  What each line is goes to
DIR/TAG-key.json, which the reader must never see.  With --sex, the shapes, the real names and
the invented ones are all of that sex: a shape that one sex's names have most of
would make the other sex's invented names read as odd for no fault of theirs.

The reader scores each name 3 (sounds fully like a given name of the language, known or not),
2 (plausible, a little odd) or 1 (does not), one line a name: "N. Name - S".

score prints, for real names and for each variant, the share scored 2 or 3 and the share scored 3,
overall and by length, and each variant's ratios to the real names', beside the goals: invented
names score 2 or 3 at least 0.8 times as often as real ones, and 3 at least half as often.  Given
several readers' keys and verdicts, it pools them and prints each reader's shares too: readers
differ by ten points and more.  A verdict may end in " - K" (the reader knew the name) or " - N"
(did not); when all do, score also prints the shares among names the reader did not know.
"""

import argparse
import collections
import json
import os
import random
import re
import shlex
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, 'tools', 'names'))
from build_words import fold  # noqa: E402  names folded as the engine folds them
STYLES = os.path.join(ROOT, 'src', 'engine', 'styles')
PROGRAM = os.path.join(ROOT, 'build', 'src', 'cli', 'korvanel-names')
ILLYRIAN_PAIRS = ('DH', 'GJ', 'LL', 'RR', 'SH', 'TH', 'ZH')
NAMES_A_SHAPE = 12
BANDS = ((4, 5, 1), (6, 7, 2), (8, 11, 2))  # letters from, to, and how many shapes
GOALS = (0.8, 0.5)


def shape(name, illyrian):
    vowels = 'AEIOUY' + ('Ë' if illyrian else '')
    slots, i = '', 0
    while i < len(name):
        if illyrian and name[i:i + 2] in ILLYRIAN_PAIRS:
            slots, i = slots + 'C', i + 2
            continue
        slots, i = slots + ('V' if name[i] in vowels else 'C'), i + 1
    return slots


def real_names(style, sexes):
    names = set()
    for sex in sexes:
        with open(os.path.join(STYLES, f'{style}-{sex}.txt'), encoding='utf-8') as lines:
            for line in lines:
                # A line of several words, or of letters not of the Latin script, folds to nothing.
                folded = fold(line.split('\t')[0].strip())
                if folded:
                    names.add(folded)
    return sorted(n for n in names if len(n) >= 2)


def invent(program, style, alphabet, sex, slots, count, seed):
    command = [*shlex.split(program), '--like', style, '--alphabet', alphabet, '--slots', slots, '--count', str(count),
               '--seed', str(seed), '--unique']
    if sex != 'either':
        command += ['--sex', sex]
    made = subprocess.run(command, capture_output=True, text=True)
    if made.returncode != 0:
        sys.exit(f'{program}: {made.stderr.strip()}')
    return [fold(name) for name in made.stdout.split()]


def make(args):
    rnd = random.Random(args.seed)
    illyrian = args.alphabet == 'illyrian'
    sexes = ('female', 'male') if args.sex == 'either' else (args.sex,)
    by_shape = collections.defaultdict(list)
    for name in real_names(args.style, sexes):
        by_shape[shape(name, illyrian)].append(name)
    shapes = []
    for low, high, wanted in BANDS:
        common = sorted(((len(names), slots) for slots, names in by_shape.items()
                         if low <= len(slots) <= high and len(names) >= NAMES_A_SHAPE), reverse=True)[:6]
        rnd.shuffle(common)
        shapes += [slots for _, slots in common[:wanted]]
    # A list with too few names of some length (men's Albanian names of 8 letters) takes the
    # commonest shapes of the others instead, so that every reading has five shapes.
    wanted = sum(band[2] for band in BANDS)
    others = sorted(((len(names), slots) for slots, names in by_shape.items()
                     if 4 <= len(slots) <= 11 and len(names) >= NAMES_A_SHAPE and slots not in shapes), reverse=True)
    shapes += [slots for _, slots in others[:wanted - len(shapes)]]
    variants = [tuple(v.split('=', 1)) for v in args.variant] or [('invented', PROGRAM)]
    items = []
    for slots in shapes:
        items += [(name, 'real', slots) for name in rnd.sample(by_shape[slots], NAMES_A_SHAPE)]
        for variant, program in variants:
            made = invent(program, args.style, args.alphabet, args.sex, slots, NAMES_A_SHAPE, rnd.randrange(1, 10**9))
            items += [(name, variant, slots) for name in made]
    rnd.shuffle(items)
    os.makedirs(args.out, exist_ok=True)
    with open(os.path.join(args.out, f'{args.tag}-list.txt'), 'w', encoding='utf-8') as listed:
        for n, (name, _, _) in enumerate(items, 1):
            listed.write(f'{n}. {name.capitalize()}\n')
    with open(os.path.join(args.out, f'{args.tag}-key.json'), 'w', encoding='utf-8') as key:
        json.dump([{'n': n, 'name': name, 'source': source, 'shape': slots}
                   for n, (name, source, slots) in enumerate(items, 1)], key, indent=0)
    print(f'{args.tag}: {len(items)} names of the shapes {" ".join(shapes)}')


def read_verdicts(key_path, verdicts_path):
    """The key's items, each with its verdict and whether the reader knew the name (None if not said)."""
    with open(key_path, encoding='utf-8') as key:
        items = json.load(key)
    verdicts = {}
    with open(verdicts_path, encoding='utf-8') as lines:
        for line in lines:
            found = re.match(r'\s*(\d+)\D.*?([123])(?:\s*-\s*([KN]))?\s*$', line)
            if found:
                verdicts[int(found.group(1))] = (int(found.group(2)), found.group(3))
    missing = [item['n'] for item in items if item['n'] not in verdicts]
    if missing:
        sys.exit(f'{verdicts_path}: no verdict for {len(missing)} names, the first number {missing[0]}')
    return [dict(item, verdict=verdicts[item['n']][0], known=verdicts[item['n']][1]) for item in items]


def ratios(counts, source, field):
    real, made = counts['real'], counts[source]
    return (made[field] / made[0]) / (real[field] / real[0]) if real[field] and made[0] else float('nan')


def score(args):
    if len(args.files) % 2:
        sys.exit('score takes a key and its verdicts, for each reader')
    readings = [read_verdicts(args.files[i], args.files[i + 1]) for i in range(0, len(args.files), 2)]
    counts = collections.defaultdict(lambda: [0, 0, 0])  # names, scored 2 or 3, scored 3
    unknown = collections.defaultdict(lambda: [0, 0, 0])  # the same, of names the reader did not know
    told_known = all(item['known'] for reading in readings for item in reading)
    for number, reading in enumerate(readings, 1):
        mine = collections.defaultdict(lambda: [0, 0, 0])
        for item in reading:
            length = len(item['shape'])
            band = 'short' if length <= 5 else 'middle' if length <= 7 else 'long'
            for group in (item['source'], f'{item["source"]}, {band}'):
                for into in (counts, mine) + ((unknown,) if item['known'] == 'N' else ()):
                    into[group][0] += 1
                    into[group][1] += item['verdict'] >= 2
                    into[group][2] += item['verdict'] == 3
        if len(readings) > 1:
            print(f'reader {number} ({args.files[2 * number - 1]}): ' + ', '.join(
                f'{source} {plausible / n:.0%}/{full / n:.0%}'
                for source, (n, plausible, full) in sorted(mine.items()) if ',' not in source))
    for group, (n, plausible, full) in sorted(counts.items()):
        print(f'{group:24} {n:4} names   2 or 3: {plausible / n:6.1%}   3: {full / n:6.1%}')
    for source in sorted(s for s in counts if ',' not in s and s != 'real'):
        print(f'{source}: 2 or 3 {ratios(counts, source, 1):.2f} times as often as real names (goal {GOALS[0]}), '
              f'3 {ratios(counts, source, 2):.2f} times (goal {GOALS[1]})')
    # Readers give 3 mostly to names they know, and no invented name is on the lists: among names
    # the reader did not know, the shares of 3 compare like with like.
    if told_known:
        for source in sorted(s for s in unknown if ',' not in s):
            n, plausible, full = unknown[source]
            print(f'{source}, not known to the reader: {n} names   2 or 3: {plausible / n:6.1%}   3: {full / n:6.1%}')


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    commands = parser.add_subparsers(dest='command', required=True)
    making = commands.add_parser('make')
    making.add_argument('--style', required=True)
    making.add_argument('--tag', required=True)
    making.add_argument('--out', required=True)
    making.add_argument('--alphabet', choices=('standard', 'illyrian'), default='standard')
    making.add_argument('--sex', choices=('either', 'female', 'male'), default='either')
    making.add_argument('--seed', type=int, default=1)
    making.add_argument('--variant', action='append', default=[], metavar='NAME=PROGRAM')
    scoring = commands.add_parser('score')
    scoring.add_argument('files', nargs='+', metavar='KEY VERDICTS')
    args = parser.parse_args()
    make(args) if args.command == 'make' else score(args)


if __name__ == '__main__':
    main()
