#!/usr/bin/env python3
"""The blind-reading tools on the real program: a list a reader can judge, and verdicts scored."""

import json
import os
import random
import shlex
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.join(HERE, '..', '..', 'tools', 'readers', 'reading.py')
EAR = os.path.join(os.path.dirname(TOOL), 'ear.py')
sys.path.insert(0, os.path.dirname(TOOL))
import ear  # noqa: E402
import reading  # noqa: E402

PROGRAM = sys.argv.pop(1) if len(sys.argv) > 1 else reading.PROGRAM


def run(*args):
    done = subprocess.run([sys.executable, TOOL, *args], capture_output=True, text=True)
    if done.returncode != 0:
        raise AssertionError(done.stderr)
    return done.stdout


class ReadingTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.out = self.folder.name

    def tearDown(self):
        self.folder.cleanup()

    def make(self, tag, *options):
        run('make', '--tag', tag, '--out', self.out, '--variant', f'liked={PROGRAM}',
            '--variant', f'disliked={PROGRAM}', *options)
        with open(os.path.join(self.out, f'{tag}-key.json'), encoding='utf-8') as key:
            return json.load(key)

    def test_lists_hold_real_and_invented_names_of_each_shape(self):
        for style, alphabet, sex in (('french', 'standard', 'either'), ('albanian', 'illyrian', 'male')):
            with self.subTest(style=style, sex=sex):
                key = self.make(style, '--style', style, '--alphabet', alphabet, '--sex', sex, '--seed', '7')
                sexes = ('female', 'male') if sex == 'either' else (sex,)
                real = set(reading.real_names(style, sexes))
                shapes = {item['shape'] for item in key}
                self.assertEqual(len(shapes), 5)
                for slots in shapes:
                    sources = [item['source'] for item in key if item['shape'] == slots]
                    self.assertEqual(sorted(set(sources)), ['disliked', 'liked', 'real'])
                    self.assertTrue(all(sources.count(s) == reading.NAMES_A_SHAPE for s in set(sources)))
                for item in key:
                    self.assertEqual(reading.shape(item['name'], alphabet == 'illyrian'), item['shape'])
                    # A reader must not tell them apart by being a name of the lists.
                    self.assertEqual(item['name'] in real, item['source'] == 'real', item)
                with open(os.path.join(self.out, f'{style}-list.txt'), encoding='utf-8') as listed:
                    lines = listed.read().splitlines()
                self.assertEqual(lines, [f'{item["n"]}. {item["name"].capitalize()}' for item in key])

    def test_scores_by_source_against_real_names(self):
        key = self.make('scored', '--style', 'english', '--seed', '3')
        verdicts = os.path.join(self.out, 'verdicts.txt')
        score = {'real': 3, 'liked': 2, 'disliked': 1}
        with open(verdicts, 'w', encoding='utf-8') as written:
            for item in key:
                written.write(f'{item["n"]}. {item["name"].capitalize()} - {score[item["source"]]}\n')
        printed = run('score', os.path.join(self.out, 'scored-key.json'), verdicts)
        self.assertIn('liked: 2 or 3 1.00 times as often as real names (goal 0.8), 3 0.00 times', printed)
        self.assertIn('disliked: 2 or 3 0.00 times', printed)
        # A verdict missing is an error, not a name scored low.
        with open(verdicts, encoding='utf-8') as read:
            lines = read.read().splitlines()
        with open(verdicts, 'w', encoding='utf-8') as written:
            written.write('\n'.join(lines[1:]) + '\n')
        done = subprocess.run([sys.executable, TOOL, 'score', os.path.join(self.out, 'scored-key.json'), verdicts],
                              capture_output=True, text=True)
        self.assertNotEqual(done.returncode, 0)
        self.assertIn('no verdict for 1 names', done.stderr)

    def test_pools_readers_and_compares_names_they_did_not_know(self):
        key = self.make('pooled', '--style', 'english', '--seed', '5')
        key_path = os.path.join(self.out, 'pooled-key.json')
        # One reader scores as the variants' names say, the other gives every name 3; whether they
        # knew a name is said by both or by one only.
        readers = (({'real': 3, 'liked': 2, 'disliked': 1}, {'real': 'K', 'liked': 'N', 'disliked': 'N'}),
                   ({'real': 3, 'liked': 3, 'disliked': 3}, {'real': 'K', 'liked': 'K', 'disliked': 'N'}))
        for marked in (2, 1):
            with self.subTest(readers_saying_what_they_knew=marked):
                files = []
                for number, (score, known) in enumerate(readers):
                    path = os.path.join(self.out, f'verdicts-{number}.txt')
                    with open(path, 'w', encoding='utf-8') as written:
                        for item in key:
                            mark = f' - {known[item["source"]]}' if number < marked else ''
                            written.write(f'{item["n"]}. {item["name"].capitalize()} - {score[item["source"]]}{mark}\n')
                    files += [key_path, path]
                printed = run('score', *files)
                self.assertIn('liked: 2 or 3 1.00 times as often as real names (goal 0.8), 3 0.50 times', printed)
                self.assertIn('disliked: 2 or 3 0.50 times as often as real names (goal 0.8), 3 0.50 times', printed)
                a_reading = 5 * reading.NAMES_A_SHAPE
                if marked == 2:
                    self.assertIn(f'liked, not known to the reader: {a_reading} names   2 or 3: 100.0%   3:   0.0%',
                                  printed)
                    self.assertIn(f'disliked, not known to the reader: {2 * a_reading} names   '
                                  '2 or 3:  50.0%   3:  50.0%', printed)
                else:
                    self.assertNotIn('not known', printed)
        done = subprocess.run([sys.executable, TOOL, 'score', key_path], capture_output=True, text=True)
        self.assertNotEqual(done.returncode, 0)


class EarTest(unittest.TestCase):
    def test_runs_that_only_real_names_have_weigh_more(self):
        # Names ending in -IN are real, those ending in -UX are not; both share their first letters.
        examples = [(ear.runs(name), 1) for name in ('MARIN', 'DORIN', 'SELIN')] + \
                   [(ear.runs(name), 0) for name in ('MARUX', 'DORUX', 'SELUX')]
        weights = ear.learn(examples * 20, random.Random(1))
        model = {'longest': ear.LONGEST_RUN, 'weights': weights}
        self.assertGreater(weights['IN$'], 0)
        self.assertLess(weights['UX$'], 0)
        self.assertGreater(ear.weigh(model, 'TALIN', 1, 1), ear.weigh(model, 'TALUX', 1, 1))

    def test_draws_stand_in_for_the_program_in_a_reading(self):
        with tempfile.TemporaryDirectory() as out:
            weights = os.path.join(out, 'ear.json')
            done = subprocess.run([sys.executable, EAR, '--program', PROGRAM, 'train', '--style', 'albanian',
                                   '--alphabet', 'illyrian', '--per', '1', '--out', weights],
                                  capture_output=True, text=True)
            self.assertEqual(done.returncode, 0, done.stderr)
            drawn = shlex.join([sys.executable, EAR, '--program', PROGRAM, 'draw', '--ear', weights])
            # Men's names: the program's options then hold a flag between options with values.
            run('make', '--tag', 'ear', '--out', out, '--style', 'albanian', '--alphabet', 'illyrian', '--seed', '4',
                '--sex', 'male', '--variant', f'plain={PROGRAM}', '--variant', f'weighed={drawn}')
            with open(os.path.join(out, 'ear-key.json'), encoding='utf-8') as key_file:
                key = json.load(key_file)
        real = set(reading.real_names('albanian', ('male',)))
        for slots in {item['shape'] for item in key}:
            weighed = [item['name'] for item in key if item['shape'] == slots and item['source'] == 'weighed']
            self.assertEqual(len(set(weighed)), reading.NAMES_A_SHAPE)
        for item in key:
            self.assertEqual(reading.shape(item['name'], True), item['shape'])
            self.assertEqual(item['name'] in real, item['source'] == 'real', item)


if __name__ == '__main__':
    unittest.main()
