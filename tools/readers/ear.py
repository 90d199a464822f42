#!/usr/bin/env python3
"""Which of a style's made names are real: an ear learned from half of its names, to weigh draws by.

    ear.py train --style STYLE --out EAR.json [--alphabet standard|illyrian] [--per N] [--longest N]
    ear.py draw --ear EAR.json [--beta B] [--lowest N] KORVANEL-NAMES-OPTIONS...
    ear.py judge --style STYLE [--alphabet standard|illyrian] [--beta B] [--lowest N] [--longest N] [--seed N]

train cuts the style's names in two halves at random, twice; a style learned from one half (the
names as a list of the user's own) makes names of every shape of the lists, and those that are
names of the other half are the real ones.  A logistic regression over the name's letter runs of
one to four letters (--longest), its start and end counting as letters, learns which made names
are real; EAR.json holds its weights.  Made names that happen to be names people bear read as
real names do, so its weights say which runs make a name sound real.

draw stands in for korvanel-names (for reading.py make --variant 'NAME=ear.py draw --ear ...'): it
asks the program for ten times the names, no name twice, and draws the names asked for among them
by exp(B * the weights of their runs of at least N letters).

judge says how often a judge, naive Bayes over runs of one to three letters as name_judge's, tells
made names from real ones: the program's names, names drawn evenly among ten times as many, and
names weighed as draw weighs them.  The style learns from half of the names (the ear from half of
that half) and makes names of the shapes of the other half, which they are judged against.

--program (before the command) is the korvanel-names to run, by default the one built in build/.
"""

import argparse
import collections
import json
import math
import os
import random
import re
import shlex
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import reading  # noqa: E402

LONGEST_RUN = 4  # the ear that read best; runs of five letters learn too few names each
MADE_A_REAL_NAME = 40  # made names asked for each real name of a shape, when training
CANDIDATES = 10  # names draw asks for, for each it gives


def runs(name, lowest=1, longest=LONGEST_RUN):
    padded = '^' + name + '$'
    return [padded[i:i + n] for n in range(lowest, longest + 1) for i in range(len(padded) - n + 1)]


def make(program, like, alphabet, slots, count, seed, extra=()):
    command = [*shlex.split(program), '--like', like, '--alphabet', alphabet, '--slots', slots,
               '--count', str(count), '--seed', str(seed), '--unique', *extra]
    made = subprocess.run(command, capture_output=True, text=True)
    if made.returncode != 0:
        # A pattern of few names: all it can make.
        fewer = re.search(r'give at most (\d+)', made.stderr)
        if fewer and int(fewer.group(1)) < count:
            return make(program, like, alphabet, slots, int(fewer.group(1)), seed, extra) if int(fewer.group(1)) else []
        sys.exit(f'{program}: {made.stderr.strip()}')
    return [reading.fold(name) for name in made.stdout.split()]


def make_for_shapes(program, like, alphabet, shapes, seed):
    """Names for each (slots, count) of shapes, in parallel: one run of the program a shape."""
    jobs = [(slots, count, seed + i) for i, (slots, count) in enumerate(sorted(shapes.items()))]
    with ThreadPoolExecutor(os.cpu_count() or 4) as pool:
        return dict(zip([j[0] for j in jobs], pool.map(lambda j: make(program, like, alphabet, *j), jobs)))


def write_list(path, names):
    with open(path, 'w', encoding='utf-8') as listed:
        listed.write('\n'.join(names) + '\n')


def learn(examples, rnd, epochs=3, rate=0.1, decay=1e-4):
    """Logistic regression by AdaGrad: weights of runs (and of the name's length) and a bias."""
    weights = collections.defaultdict(float)
    squares = collections.defaultdict(lambda: 1e-8)
    bias = 0.0
    for _ in range(epochs):
        rnd.shuffle(examples)
        for features, real in examples:
            z = bias + sum(weights[f] for f in features)
            error = 1 / (1 + math.exp(-max(-30.0, min(30.0, z)))) - real
            bias -= 0.01 * error
            for f in features:
                gradient = error + decay * weights[f]
                squares[f] += gradient * gradient
                weights[f] -= rate * gradient / math.sqrt(squares[f])
    return {f: w for f, w in weights.items() if abs(w) > 1e-6}


def train_ear(program, style_names, alphabet, rnd, per=MADE_A_REAL_NAME, longest=LONGEST_RUN, seed=1):
    illyrian = alphabet == 'illyrian'
    shapes = collections.Counter(reading.shape(n, illyrian) for n in style_names)
    shapes = {slots: count * per for slots, count in shapes.items() if count >= 2 and len(slots) >= 2}
    labels = {}
    with tempfile.TemporaryDirectory() as folder:
        for cut in range(2):
            names = sorted(style_names)
            rnd.shuffle(names)
            learned, other = names[:len(names) // 2], set(names[len(names) // 2:])
            path = os.path.join(folder, f'half{cut}.txt')
            write_list(path, learned)
            for made in make_for_shapes(program, path, alphabet, shapes, seed + 100000 * cut).values():
                for name in made:
                    labels[name] = max(labels.get(name, 0), int(name in other))
    examples = [(runs(name, 1, longest) + [f'#{len(name)}'], real) for name, real in sorted(labels.items())]
    return {'longest': longest, 'weights': learn(examples, rnd)}, sum(labels.values()), len(labels)


def weigh(ear, name, beta, lowest):
    weights = ear['weights']
    return math.exp(beta * sum(weights.get(r, 0.0) for r in runs(name, lowest, ear['longest'])))


def draw_weighed(candidates, count, ear, beta, lowest, rnd):
    pool = [(name, weigh(ear, name, beta, lowest)) for name in candidates]
    chosen = []
    while pool and len(chosen) < count:
        x = rnd.random() * sum(w for _, w in pool)
        at = len(pool) - 1
        for i, (_, w) in enumerate(pool):
            x -= w
            if x <= 0:
                at = i
                break
        chosen.append(pool.pop(at)[0])
    return chosen


def judged(real, made):
    """Naive Bayes over runs of one to three letters, learned on four fifths, five times over."""
    def grams(name):
        padded = '^' + name + '$'
        return [padded[i:i + n] for n in (1, 2, 3) for i in range(len(padded) - n + 1)]
    items = [(n, 1) for n in real] + [(n, 0) for n in made]
    random.Random(5).shuffle(items)
    right = 0
    for fold in range(5):
        counts, totals, names = [collections.Counter(), collections.Counter()], [0, 0], [0, 0]
        for i, (name, label) in enumerate(items):
            if i % 5 != fold:
                names[label] += 1
                for g in grams(name):
                    counts[label][g] += 1
                    totals[label] += 1
        kinds = len(set(counts[0]) | set(counts[1])) + 1
        for name, label in items[fold::5]:
            odds = math.log(names[1] / names[0]) + sum(
                math.log((counts[1][g] + 1) / (totals[1] + kinds)) - math.log((counts[0][g] + 1) / (totals[0] + kinds))
                for g in grams(name))
            right += (odds > 0) == (label == 1)
    return right / len(items)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--program', default=reading.PROGRAM)
    commands = parser.add_subparsers(dest='command', required=True)
    training = commands.add_parser('train')
    training.add_argument('--style', required=True)
    training.add_argument('--out', required=True)
    training.add_argument('--alphabet', choices=('standard', 'illyrian'), default='standard')
    training.add_argument('--per', type=int, default=MADE_A_REAL_NAME)
    training.add_argument('--longest', type=int, default=LONGEST_RUN)
    drawing = commands.add_parser('draw')
    drawing.add_argument('--ear', required=True)
    judging = commands.add_parser('judge')
    judging.add_argument('--style', required=True)
    judging.add_argument('--alphabet', choices=('standard', 'illyrian'), default='standard')
    judging.add_argument('--seed', type=int, default=1)
    judging.add_argument('--longest', type=int, default=LONGEST_RUN)
    for sub in (drawing, judging):
        sub.add_argument('--beta', type=float, default=1.5)
        sub.add_argument('--lowest', type=int, default=1, help='weigh by runs of at least this many letters')
    args, rest = parser.parse_known_args()
    rnd = random.Random(1)

    if args.command == 'train':
        real = reading.real_names(args.style, ('female', 'male'))
        ear, hits, made = train_ear(args.program, real, args.alphabet, rnd, args.per, args.longest)
        with open(args.out, 'w', encoding='utf-8') as out:
            json.dump(ear, out, ensure_ascii=False, sort_keys=True)
        print(f'{args.style}: {hits} of {made} made names are real, {len(ear["weights"])} weights')
    elif args.command == 'draw':
        with open(args.ear, encoding='utf-8') as ear_file:
            ear = json.load(ear_file)
        # The program's options as reading.py gives them: each with a value, but --unique, which
        # the candidates are drawn with anyway.
        given = [o for o in rest if o != '--unique']
        options = dict(zip(given[0::2], given[1::2]))
        count, seed = int(options.get('--count', '9')), int(options.get('--seed', '1'))
        extra = [o for kv in options.items() if kv[0] not in ('--like', '--alphabet', '--slots', '--count', '--seed')
                 for o in kv]
        candidates = make(args.program, options['--like'], options.get('--alphabet', 'standard'), options['--slots'],
                          count * CANDIDATES, seed, extra)
        print('\n'.join(draw_weighed(candidates, count, ear, args.beta, args.lowest, random.Random(seed))))
    else:
        illyrian = args.alphabet == 'illyrian'
        real = reading.real_names(args.style, ('female', 'male'))
        random.Random(args.seed).shuffle(real)
        learned, unseen = real[:len(real) // 2], real[len(real) // 2:]
        ear, _, _ = train_ear(args.program, learned, args.alphabet, random.Random(args.seed + 1), 30, args.longest)
        shapes = collections.Counter(reading.shape(n, illyrian) for n in unseen)
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, 'learned.txt')
            write_list(path, learned)
            made = make_for_shapes(args.program, path, args.alphabet,
                                   {s: c * CANDIDATES for s, c in shapes.items()}, 900)
        plain, even, weighed = [], [], []
        for slots, names in sorted(made.items()):
            plain += names[:shapes[slots]]
            even += random.Random(slots).sample(names, min(shapes[slots], len(names)))
            weighed += draw_weighed(names, shapes[slots], ear, args.beta, args.lowest, random.Random(slots))
        # Drawn evenly among ten times the names, names are less typical than the program's first
        # ones: the ear's weighing starts from there.
        print(f'{args.style}: the judge right {judged(unseen, plain):.1%} of the time against names drawn as the '
              f'program draws them, {judged(unseen, even):.1%} drawn evenly among ten times as many, '
              f'{judged(unseen, weighed):.1%} weighed by the ear')


if __name__ == '__main__':
    main()
