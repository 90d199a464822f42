#!/usr/bin/env python3
"""Rebuild the English and French example lists from the statistics offices' tables.

    build_lists.py english --out DIR [--heldout DIR] yob1950.txt ... yob2016.txt
    build_lists.py french  --out DIR [--heldout DIR] nat2021.csv
    build_lists.py check FILE...

english reads the US Social Security Administration's national files
(yobYYYY.txt: "Name,Sex,Count" per line, F or M); the year is taken from each
file's name and only 1950-2016 are summed.  french reads INSEE's national
"Fichier des prénoms" (nat*.csv: "sexe;preusuel;annais;nombre", 1 = male,
2 = female) and sums 1950-2021.  Both write DIR/<language>-{female,male}.txt as
"Name<TAB>count" lines sorted by name, count being the number of people given
that name in the years summed.  --heldout also writes the names just below the
cut-off (French ones only if they pass the review below), which the lists never
contain, for measuring a model on names it did not learn from.

check verifies that every line of the given files is "Name<TAB>count" with a
positive count, that names are unique and sorted, and that the file is UTF-8
without BOM or carriage returns; it exits non-zero on the first bad file.

Nothing is downloaded: the tables are given as arguments.
"""

import argparse
import collections
import os
import re
import sys
import unicodedata

# A name must be given to this many people in 1950-2016 (about 15 a year) to
# be kept: below that the US table is mostly one-family spellings
# (Jaylynn, Kaydence) that would teach the model noise rather than English.
ENGLISH_YEARS = range(1950, 2017)
ENGLISH_MIN_COUNT = 1000
ENGLISH_HELDOUT_MIN = 500

# A name is on a sex's list only if at least this share of the people given it
# in the years summed are of that sex.  Below it the other sex's count is
# mostly entries recorded under the wrong sex (Emily, Susan and Samantha each
# have thousands of boys in the US table), and teaching them to the men's list
# would blur what a man's name sounds like.  Names truly given to both, like
# Jamie, Casey or Camille, stay on both lists.
MIN_SEX_SHARE = 0.05

FRENCH_YEARS = range(1950, 2022)
FRENCH_TOP = 3000            # per sex, by count, before the review
FRENCH_HELDOUT_TOP = 4500    # ranks FRENCH_TOP+1 .. this, reviewed the same way

# --- French review ---------------------------------------------------------
#
# INSEE counts every name given in France, so its top thousands include many
# names that a French speaker hears as Arabic, Turkish, West African, English,
# Italian, Spanish or Portuguese.  The lists are meant to teach what a French
# given name sounds like, so a name is dropped when any rule below holds.
# Every rule is mechanical; the word lists carry the judgement.
#
# 1. A letter outside French spelling (e.g. ñ, ö, á, ş).
# 2. A letter group foreign to French spelling: w, k (except within "ck"),
#    gh, sh, kh, dh, zh, dj, q not followed by u, a doubled a/i/o/u or an
#    unaccented "ee", "y" between a letter and a vowel (Rayan, Soraya, Lyana;
#    Yann and Sylvie are untouched), an initial "Ou" (Ousmane), a final "ss".
#    Also the endings and groups that mark transcriptions from Arabic, Turkish
#    and West African languages: a vowel then final d other than -aud
#    (Walid, Mourad; not Arnaud), final -im, -ir, -f, -ou other than -lou
#    (Karim, Samir, Youssef, Mamadou; not Lou), h before a consonant other
#    than after c, p or t (Ahmed, Mehdi; not Christophe), and bd (Abdel).
#    FRENCH_SPELLING_ALLOWED lists long-naturalised names these would catch.
# 3. Women's names ending in -a and men's names ending in -o or -a: dropped
#    unless in FRENCH_VOWEL_ENDING_ALLOWED, the common ones a French speaker
#    takes for ordinary French names (Léa, Emma, Clara, Hugo, Théo).
# 4. FRENCH_EXCLUDED: frequent names that pass 1-3 but are still heard as
#    foreign (Mohamed, Dylan, Jennifer, Yasmine).

FRENCH_LETTERS = set("abcdefghijklmnopqrstuvwxyzàâäçéèêëîïôöùûüÿæœ-")
# ä and ö only appear in French names as the diaeresis of ë/ï-like spellings
# on a and o, which French does not use; drop them.
FRENCH_LETTERS -= set("äö")

FOREIGN_GROUPS = re.compile(
    r"w|(?<!c)k|gh|sh|kh|dh|zh|dj|q(?!u)|aa|ii|oo|uu|ee"
    r"|(?<=[a-zàâçéèêëîïôùûüÿ])y(?=[aeiouàâéèêëîïôùû])|^ou|ss$"
    r"|(?<!au)(?<=[aeiouéèëïy])d$|im$|ir$|f$|(?<!l)ou$"
    r"|(?<![cpt])h(?=[^aeiouyàâéèêëîïôùûüœ])|bd")

FRENCH_SPELLING_ALLOWED = {
    # Breton and Germanic names given in France for generations.
    "Edwige", "Erwan", "Erwann", "Ewen", "Gwenaël", "Gwenaëlle", "Gwendal",
    "Gwendoline", "Maïwenn", "Nolwenn", "Ludwig",
    # Northern French forms with gh.
    "Ghislain", "Ghislaine", "Marie-Ghislaine",
    # K names that are French forms or French fashions of their own.
    "Karine", "Kévin", "Kevin", "Annick",
    # Old French names with y before a vowel.
    "Aymar", "Bayard",
    # French names with the endings that mostly mark transcriptions.
    "David", "Alfred", "Joachim", "Casimir", "Siegfried", "Wilfried",
    "Ingrid", "Astrid", "Aaron", "Isaac",
    # Unaccented spellings INSEE records beside the accented ones.
    "Dorothee", "Gwenaelle", "Gwenael",
}

FRENCH_VOWEL_ENDING_ALLOWED = {
    # women
    "Alexandra", "Alexia", "Alicia", "Amélia", "Anna", "Aurélia", "Barbara",
    "Cassandra", "Cécilia", "Célia", "Clara", "Cléa", "Eléa", "Éléa", "Elisa",
    "Élisa", "Ella", "Elsa", "Emma", "Eva", "Éva", "Flora", "Ilona", "Johanna",
    "Julia", "Laetitia", "Laëtitia", "Lana", "Laura", "Léa", "Léana", "Léna",
    "Lina", "Lisa", "Lola", "Louisa", "Louna", "Lucia", "Luna", "Maeva",
    "Maëva", "Marina", "Mélina", "Mélissa", "Mia", "Mila", "Nina", "Nora",
    "Olivia", "Patricia", "Rebecca", "Sabrina", "Sandra", "Stella", "Tessa",
    "Théa", "Vanessa", "Victoria",
    "Flavia", "Livia", "Octavia", "Ophélia",
    # men
    "Arno", "Bruno", "Enzo", "Hugo", "Léo", "Lino", "Malo", "Matéo",
    "Mathéo", "Matthéo", "Mattéo", "Milo", "Nathéo", "Néo", "Nino", "Roméo",
    "Téo", "Théo", "Timéo", "Ugo", "Theo", "Timeo", "Matheo", "Mateo", "Leo",
    "Sacha",
}

FRENCH_EXCLUDED = {
    # Arabic and Berber
    "Abdel", "Abdallah", "Abdelkader", "Abderrahmane", "Adel", "Adem", "Ahmed",
    "Aïcha", "Aicha", "Ali", "Amel", "Amin", "Amine", "Amir", "Anis", "Anissa",
    "Assia", "Ayoub", "Aziz", "Bilal", "Brahim", "Chaïma", "Chaima", "Dalila",
    "Farid", "Fatiha", "Faouzi", "Hakim", "Hamid", "Hassan", "Hicham", "Houria",
    "Ibrahim", "Idriss", "Ilias", "Ilies", "Ilyes", "Imane", "Imène", "Imran",
    "Inaya", "Ismail", "Jamel", "Kamel", "Karim", "Khalid", "Leila", "Leïla",
    "Lilia", "Lounis", "Malik", "Mehdi", "Meriem", "Mohamed",
    "Mohammed", "Mounir", "Mourad", "Nabil", "Nadia", "Nadir", "Nadjib",
    "Naïm", "Naim", "Nassim", "Nawal", "Nesrine", "Nour", "Noura", "Omar",
    "Rachid", "Rachida", "Redouane", "Riad", "Sabri", "Said", "Saïd", "Salim",
    "Samia", "Samir", "Samira", "Selim", "Sofiane", "Soufiane", "Sonia",
    "Tarek", "Wassim", "Yacine", "Yassine", "Yasmine", "Yamina", "Yanis",
    "Yannis", "Younes", "Youssef", "Zineb", "Ines", "Nadjet", "Kader",
    "Lyes", "Mehdy", "Naël", "Nael", "Rayan", "Rayane", "Ryad", "Sami", "Samy",
    "Sarah-Lyne", "Sélim", "Soraya", "Walid", "Yasmina", "Djamel", "Farida",
    "Fatima", "Hafid", "Halim", "Hamza", "Hanane", "Hédi", "Hedi", "Hind",
    "Hocine", "Hosni", "Jalil", "Jamal", "Kamal", "Khadija", "Larbi", "Lakhdar",
    "Lotfi", "Lyna", "Malika", "Manel", "Messaoud", "Mokhtar", "Moussa",
    "Mustapha", "Nacer", "Nasser", "Rabah", "Rachidi", "Rida", "Ridha",
    "Saad", "Sabrine", "Sadia", "Sahra", "Salah", "Salima", "Sana", "Sihem",
    "Siham", "Slimane", "Sofia", "Tahar", "Wafa", "Yazid", "Yousra", "Zahra",
    "Zakaria", "Zohra", "Zoubir", "Ilhem", "Ilham", "Amira", "Amina", "Yanisse",
    "Ismaïl", "Aymen", "Mohamed-Ali", "Mohamed-Amine", "Nesrine", "Ryan",
    "Assya", "Lamia", "Lina-Rose", "Mériem", "Mehdi-Yanis", "Younès",
    "Safia", "Sabah", "Mounia", "Chahinez", "Chérif", "Cherif", "Abdelaziz",
    "Abdellah", "Abdelhak", "Abdoulaye", "Bachir", "Boualem", "Djilali",
    "Djamila", "Fouad", "Habib", "Hamed", "Hamou", "Hassen", "Kaci", "Kamil",
    "Lamine", "Lahcen", "Lyna-Rose", "Madjid", "Mahdi", "Mahmoud", "Mamadou",
    "Moktar", "Nadjim", "Nordine", "Noureddine", "Rachide", "Rafik", "Ramzi",
    "Riyad", "Sadek", "Samuel-Ali", "Smaïl", "Tahir", "Toufik", "Youcef",
    "Zinedine", "Aïssa", "Aissa", "Aïda", "Aida", "Alia", "Asma", "Ayah",
    "Aya", "Chaïma", "Chanez", "Farah", "Ghizlane", "Hafsa", "Hajar", "Hayat",
    "Hiba", "Houda", "Ikram", "Ilyana", "Imen", "Jihane", "Kahina", "Kawtar",
    "Kenza", "Lamya", "Latifa", "Leyla", "Loubna", "Maryam", "Maryem",
    "Meryem", "Nadège-Amel", "Naïma", "Naima", "Nassima", "Nawel", "Nora-Lyne",
    "Ouarda", "Rania", "Rim", "Safa", "Salma", "Samah", "Sanaa", "Sirine",
    "Souad", "Souhila", "Syrine", "Wided", "Yasmin", "Zakia", "Zina", "Zora",
    "Hana", "Hanna", "Lilya", "Inès-Yasmine", "Nabila", "Nadjia", "Nassera",
    "Kheira", "Khedidja", "Fadila", "Fatma", "Fatoumata", "Aminata", "Awa",
    "Mariam", "Mariama", "Oumou", "Coumba", "Kadiatou", "Aïssatou", "Aissatou",
    "Ousmane", "Amadou", "Moussa", "Souleymane", "Boubacar", "Bakary",
    "Mamadou-Lamine", "Seydou", "Demba", "Modibo", "Thierno", "Cheick",
    "Idrissa", "Issa", "Ibrahima", "Adama", "Sekou", "Sékou", "Lassana",
    "Aboubacar", "Alassane", "Malick", "Oumar", "Samba", "Yaya",
    # Turkish
    "Emre", "Enes", "Mert", "Yusuf", "Elif", "Ayse", "Ayşe", "Esra", "Merve",
    "Zeynep", "Hatice", "Emine", "Eren", "Burak", "Berat", "Emir", "Furkan",
    "Hüseyin", "Huseyin", "Mustafa", "Melike", "Selin", "Sevda", "Ebru",
    # English and American
    "Andy", "Billy", "Brandon", "Brian", "Bryan", "Cindy",
    "Danny", "Eddy", "Freddy", "Gary", "Harry", "Jack", "Jackie",
    "Jason", "Jennifer", "Jenny", "Jessy", "Jimmy", "Joey", "Johnny", 
    "Jordy", "Joy", "Joyce", "Kelly", "Kimberley", "Lindsay", "Lucy", "Mandy",
    "Marley", "Mary", "Melody", "Nancy", "Peggy", "Ruddy", "Rudy", "Sandy",
    "Shirley", "Stacy", "Steeve", "Steve", "Steven", "Stevens", "Teddy", "Terry",
    "Tiffany", "Tommy", "Tony", "Tracy", "Wendy", "Willy", "William", "Dany",
    "Betty", "Daisy", "Emily", "Amy", "Lily", "Lilly", "Lily-Rose", "Kim",
    "Ashley", "Cheyenne", "Jennyfer", "Johnny", "Jonhatan", "Jayson", "Jeffrey",
    "Mike", "Kenny", "Kevyn", "Warren", "Wesley", "Stanley", "Jessie",
    "Britney", "Brittany", "Cathy", "Kathy", "Katy", "Pamela", "Sharon",
    "Samantha", "Vicky", "Sally", "Suzy", "Patty", "Dolly", "Molly", "Holly",
    "Debbie", "Jess", "Jessica", "Logan",
    "Ewan", "Owen", "Ryan", "Aiden", "Jayden", "Kylian", "Killian",
    "Kilian", "Kyllian", "Lenny", "Kenzo",
    "Mathew", "Matthew", "Christopher", "Andrew", "Henry", "Nelson", "Wilson",
    "Elliott", "Cameron",
    # Spanish, Portuguese, Italian and Slavic ones rules 2-3 do not reach
    "Carmen", "Dolores", "Inés", "José", "Jose", "Juan", "Luis", "Manuel",
    "Miguel", "Pedro", "Raul", "Raúl", "Jesus", "Jésus", "Joaquim", "Joël-José",
    "Manuela", "Rosa", "Teresa", "Luisa", "Graziella", "Ornella", "Giulia",
    "Chiara", "Paola", "Natacha", "Tatiana", "Katia", "Nadège-Tatiana",
    "Svetlana", "Natalia", "Anastasia", "Ivan", "Igor", 
    "Youri", "Yuri", "Sasha", "Vladimir", "Mario", "Massimo",
}
FRENCH_VOWEL_ENDING_ALLOWED -= FRENCH_EXCLUDED


def french_reason(name, sex):
    """Why a name is dropped from the French lists, or None to keep it."""
    low = name.lower()
    if name in FRENCH_EXCLUDED:
        return "excluded"
    if not set(low) <= FRENCH_LETTERS:
        return "letter"
    if name not in FRENCH_SPELLING_ALLOWED:
        # Each part of a compound name is judged on its own.
        for part in low.split("-"):
            if FOREIGN_GROUPS.search(part):
                return "spelling"
    if name not in FRENCH_VOWEL_ENDING_ALLOWED:
        last = low.split("-")[-1]
        if (sex == "female" and last.endswith("a")) or \
           (sex == "male" and last[-1] in "oa"):
            return "ending"
    return None


def title_case(name):
    """JEAN-PIERRE -> Jean-Pierre; INSEE writes names in capitals."""
    return "-".join(p[:1].upper() + p[1:].lower() for p in name.split("-"))


def read_ssa(paths):
    counts = {"female": collections.Counter(), "male": collections.Counter()}
    years = set()
    for path in paths:
        m = re.search(r"yob(\d{4})", os.path.basename(path))
        if not m:
            sys.exit(f"{path}: not a yobYYYY.txt file")
        year = int(m.group(1))
        if year not in ENGLISH_YEARS:
            continue
        years.add(year)
        with open(path, encoding="utf-8-sig") as f:
            for line in f:
                parts = line.strip().split(",")
                # Some copies carry a header line; skip anything not a record.
                if len(parts) != 3 or not parts[2].isdigit():
                    continue
                name, sex, n = parts
                counts["female" if sex == "F" else "male"][name] += int(n)
    missing = sorted(set(ENGLISH_YEARS) - years)
    if missing:
        sys.exit(f"missing SSA years: {missing}")
    return counts


def read_insee(path):
    counts = {"female": collections.Counter(), "male": collections.Counter()}
    with open(path, encoding="utf-8-sig") as f:
        header = f.readline().strip().split(";")
        col = {k: header.index(k) for k in ("sexe", "preusuel", "annais", "nombre")}
        for line in f:
            p = line.rstrip("\r\n").split(";")
            name, year = p[col["preusuel"]], p[col["annais"]]
            if name.startswith("_") or not year.isdigit() or int(year) not in FRENCH_YEARS:
                continue
            name = unicodedata.normalize("NFC", title_case(name))
            # One letter is an initial, not a name; spaces and apostrophes
            # are too rare to teach anything.
            if len(name) < 2 or not re.fullmatch(r"[^\W\d_]+(-[^\W\d_]+)*", name):
                continue
            sex = "male" if p[col["sexe"]] == "1" else "female"
            counts[sex][name] += int(p[col["nombre"]])
    return counts


def write_list(path, counts):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        for name in sorted(counts):
            f.write(f"{name}\t{counts[name]}\n")


def of_their_sex(counts):
    """Each sex's counts without the names that sex holds less than MIN_SEX_SHARE of."""
    kept = {}
    for sex, other in (("female", "male"), ("male", "female")):
        kept[sex] = collections.Counter({
            n: k for n, k in counts[sex].items()
            if k >= MIN_SEX_SHARE * (k + counts[other].get(n, 0))})
    return kept


def ranked(counter):
    return sorted(counter.items(), key=lambda kv: (-kv[1], kv[0]))


def build_english(args):
    counts = of_their_sex(read_ssa(args.files))
    for sex, c in counts.items():
        keep = {n: k for n, k in c.items() if k >= ENGLISH_MIN_COUNT}
        write_list(os.path.join(args.out, f"english-{sex}.txt"), keep)
        if args.heldout:
            held = {n: k for n, k in c.items() if ENGLISH_HELDOUT_MIN <= k < ENGLISH_MIN_COUNT}
            write_list(os.path.join(args.heldout, f"english-{sex}.txt"), held)


def build_french(args):
    counts = of_their_sex(read_insee(args.files[0]))
    for sex, c in counts.items():
        ranks = ranked(c)
        keep, held, dropped = {}, {}, collections.Counter()
        for i, (name, n) in enumerate(ranks[:FRENCH_HELDOUT_TOP]):
            why = french_reason(name, sex)
            if why:
                if i < FRENCH_TOP:
                    dropped[why] += 1
                continue
            (keep if i < FRENCH_TOP else held)[name] = n
        write_list(os.path.join(args.out, f"french-{sex}.txt"), keep)
        if args.heldout:
            write_list(os.path.join(args.heldout, f"french-{sex}.txt"), held)
        print(f"french-{sex}: kept {len(keep)} of {FRENCH_TOP}, dropped {dict(dropped)}",
              file=sys.stderr)


def check(paths):
    ok = True
    for path in paths:
        raw = open(path, "rb").read()
        problems = []
        if raw.startswith(b"\xef\xbb\xbf"):
            problems.append("starts with a BOM")
        if b"\r" in raw:
            problems.append("has carriage returns")
        if not raw.endswith(b"\n"):
            problems.append("does not end with a newline")
        try:
            text = raw.decode("utf-8")
        except UnicodeDecodeError as e:
            problems.append(f"not UTF-8: {e}")
            text = ""
        names = []
        for no, line in enumerate(text.split("\n")[:-1], 1):
            m = re.fullmatch(r"([^\W\d_]+(?:-[^\W\d_]+)*)\t([1-9]\d*)", line)
            if not m:
                problems.append(f"line {no} is not Name<TAB>count: {line!r}")
                continue
            names.append(m.group(1))
        if len(set(names)) != len(names):
            problems.append("a name appears twice")
        if names != sorted(names):
            problems.append("names are not sorted")
        if not names:
            problems.append("no names")
        for p in problems:
            print(f"{path}: {p}", file=sys.stderr)
        ok = ok and not problems
    return ok


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("what", choices=("english", "french", "check"))
    ap.add_argument("--out", default=".")
    ap.add_argument("--heldout")
    ap.add_argument("files", nargs="+")
    args = ap.parse_args()
    if args.what == "check":
        sys.exit(0 if check(args.files) else 1)
    if args.what == "french" and len(args.files) != 1:
        sys.exit("french takes one nat*.csv file")
    {"english": build_english, "french": build_french}[args.what](args)


if __name__ == "__main__":
    main()
