#!/usr/bin/env python3
"""Rebuild the built-in styles' example lists from published tables of names.

    build_lists.py english --out DIR [--heldout DIR] yob1950.txt ... yob2016.txt
    build_lists.py french  --out DIR [--heldout DIR] nat2021.csv
    build_lists.py styles  --out DIR [--heldout DIR] [--sources DIR] [STYLE...]
    build_lists.py albanian --out DIR [--sources DIR] [--origins FILE]
    build_lists.py check FILE...

english reads the US Social Security Administration's national files
(yobYYYY.txt: "Name,Sex,Count" per line, F or M); the year is taken from each
file's name and only 1950-2016 are summed.  french reads INSEE's national
"Fichier des prénoms" (nat*.csv: "sexe;preusuel;annais;nombre", 1 = male,
2 = female) and sums 1950-2021.  styles rebuilds german, spanish, portuguese,
swedish, norwegian, finnish, slovenian, italian, dutch, danish, croatian and
turkish (or the ones named) from the tables in tools/names/sources (see its
README.md and STYLES below), and albanian joins the open first-name
database's Albanian entries with the hand-written lists there.  All write
DIR/<style>-{female,male}.txt as "Name<TAB>count" lines sorted by name, count
being the number of people given or bearing that name in the table (a rough
count for tables of frequency classes).  --heldout also writes the names just
below the cut-off (ones that pass the review only), which the lists never
contain, for measuring a model on names it did not learn from.

check verifies that every line of the given files is "Name<TAB>count" with a
positive count, that names are unique and sorted, and that the file is UTF-8
without BOM or carriage returns; it exits non-zero on the first bad file.

Nothing is downloaded: the tables are given as arguments or committed.
"""

import argparse
import collections
import csv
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



# --- Reading the other tables ----------------------------------------------
#
# Each reader returns {"female": Counter, "male": Counter} of people per name,
# names in their usual capitalisation and NFC.

def name_form(name):
    """A table's name as a list holds it, or None when it is no name to learn.

    Tables in capitals are title-cased; a name of one letter, or with digits,
    spaces, apostrophes or dots, is left out (initials, placeholders, and
    spellings too rare to teach anything)."""
    name = unicodedata.normalize("NFC", name.strip())
    if name.isupper():
        name = title_case(name)
    if len(name) < 2 or not re.fullmatch(r"[^\W\d_]+(-[^\W\d_]+)*", name):
        return None
    return name


def first_part(name):
    """Maria Leonor -> Maria: tables of whole given names credit the first."""
    return name.split()[0] if name.split() else name


def new_counts():
    return {"female": collections.Counter(), "male": collections.Counter()}


def read_xlsx(path):
    """{sheet name: rows of cell texts} of an Office Open XML workbook.

    Only what the statistics offices' workbooks use: shared and inline strings
    and numbers; enough that the published files are read as they are."""
    import zipfile
    import xml.etree.ElementTree as ET
    ns = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
    rel_ns = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}"
    z = zipfile.ZipFile(path)
    shared = []
    if "xl/sharedStrings.xml" in z.namelist():
        for si in ET.fromstring(z.read("xl/sharedStrings.xml")).iter(ns + "si"):
            shared.append("".join(t.text or "" for t in si.iter(ns + "t")))
    rels = {r.get("Id"): r.get("Target") for r in
            ET.fromstring(z.read("xl/_rels/workbook.xml.rels"))}
    book = {}
    for sheet in ET.fromstring(z.read("xl/workbook.xml")).iter(ns + "sheet"):
        target = rels[sheet.get(rel_ns + "id")].lstrip("/")
        target = target if target.startswith("xl/") else "xl/" + target
        rows = []
        for row in ET.fromstring(z.read(target)).iter(ns + "row"):
            cells = {}
            for c in row.iter(ns + "c"):
                letters = re.match(r"[A-Z]+", c.get("r")).group()
                col = 0
                for ch in letters:
                    col = col * 26 + ord(ch) - 64
                v = c.find(ns + "v")
                if c.get("t") == "s":
                    text = shared[int(v.text)]
                elif c.get("t") == "inlineStr":
                    text = "".join(t.text or "" for t in c.iter(ns + "t"))
                else:
                    text = v.text if v is not None else ""
                cells[col - 1] = text or ""
            rows.append([cells.get(i, "") for i in range(max(cells) + 1)] if cells else [])
        book[sheet.get("name")] = rows
    return book


def number(text):
    """A count as the tables write it (12 345, 12.345, 12345.0), or 0 for -, .., blank."""
    t = text.strip().replace(" ", "").replace("\u00a0", "")
    if re.fullmatch(r"\d+\.0", t):
        t = t[:-2]
    t = t.replace(".", "")
    return int(t) if t.isdigit() else 0


def read_statistik_austria(path):
    """Statistik Austria: every first given name of a child born 1984-2020."""
    counts = new_counts()
    for sheet, rows in read_xlsx(path).items():
        sex = "male" if sheet.startswith("Buben") else "female"
        for row in rows[5:]:
            if len(row) > 2 and (name := name_form(row[0])):
                counts[sex][name] += number(row[2])
    return counts


def read_ine(female_path, male_path):
    """INE: given names of Spain's residents borne by 20 or more (Padrón)."""
    counts = new_counts()
    for sex, path in (("female", female_path), ("male", male_path)):
        with open(path, encoding="utf-8-sig", newline="") as f:
            rows = list(csv.reader(f))
        start = next(i for i, r in enumerate(rows) if r[:2] == ["Orden", "Nombre"]) + 1
        for row in rows[start:]:
            if len(row) > 2 and (name := name_form(first_part(row[1]))):
                counts[sex][name] += number(row[2])
    return counts


def read_scb(girls_path, boys_path, years):
    """SCB: the usual given names of children born in Sweden, 10 or more a year."""
    counts = new_counts()
    for sex, path in (("female", girls_path), ("male", boys_path)):
        rows = next(iter(read_xlsx(path).values()))
        head = next(i for i, r in enumerate(rows) if r and r[0].startswith("Namn"))
        cols = [i for i, y in enumerate(rows[head]) if y.strip().isdigit() and int(y) in years]
        for row in rows[head + 1:]:
            if row and (name := name_form(row[0])):
                counts[sex][name] += sum(number(row[i]) for i in cols if i < len(row))
    return counts


def read_ssb(female_path, male_path, years):
    """SSB: children born in Norway by first name and year (table 10467)."""
    counts = new_counts()
    for sex, path in (("female", female_path), ("male", male_path)):
        with open(path, encoding="latin-1", newline="") as f:
            for row in csv.reader(f, delimiter=";"):
                if len(row) == 3 and row[1].isdigit() and int(row[1]) in years \
                        and (name := name_form(row[0])):
                    counts[sex][name] += number(row[2])
    return counts


def read_dvv(path):
    """DVV: first given names of living Finnish citizens (five or more bearers)."""
    counts = new_counts()
    for sheet, sex in (("Naiset ens", "female"), ("Miehet ens", "male")):
        for row in read_xlsx(path)[sheet][1:]:
            if len(row) > 1 and (name := name_form(row[0])):
                counts[sex][name] += number(row[1])
    return counts


# The copies of SURS's tables at hand lost their č, š and ž (and ć, đ) to
# U+FFFD on the way: Špela reads "\ufffdpela".  Such a name is mended when
# exactly one way of putting those letters back spells a name of the open
# first-name database (which has them right, for every country); otherwise it
# is left out.  That brings back Špela, Žiga, Urška, Tomaž and most others.
SURS_LOST = "čšžćđ"


def mended(name, known):
    if "\ufffd" not in name:
        return name
    spellings = [""]
    for i, ch in enumerate(name):
        if ch == "\ufffd":
            spellings = [s + (c.upper() if i == 0 else c) for s in spellings for c in SURS_LOST]
        else:
            spellings = [s + ch for s in spellings]
    found = [s for s in spellings if s in known]
    return found[0] if len(found) == 1 else None


def read_surs(female_path, male_path, year, known):
    """SURS: first names of Slovenia's residents and how many bear each."""
    counts = new_counts()
    lost = 0
    for sex, path in (("female", female_path), ("male", male_path)):
        with open(path, encoding="utf-8-sig", newline="") as f:
            rows = list(csv.reader(f))
        head = next(i for i, r in enumerate(rows) if r and r[0] == "FIRST NAME")
        col = rows[head].index(f"Number {year}")
        for row in rows[head + 1:]:
            if len(row) <= col:
                continue
            name = mended(row[0], known)
            if name is None:
                lost += number(row[col])
            elif name := name_form(name):
                counts[sex][name] += number(row[col])
    print(f"slovenian: {lost} bearers of names whose lost letters could not be "
          f"mended are left out", file=sys.stderr)
    return counts


def firstname_db_names(path):
    with open(path, encoding="utf-8", newline="") as f:
        return {row[0] for row in csv.reader(f, delimiter=";")}


def read_irn(path):
    """Given names registered in Portugal in one year (IRN, as Central de Dados
    republished them): "nome,numero,genero", nome being all given names."""
    counts = new_counts()
    with open(path, encoding="utf-8-sig", newline="") as f:
        for row in csv.DictReader(f):
            if (name := name_form(first_part(row["nome"]))) and row["genero"] in "FM":
                counts["female" if row["genero"] == "F" else "male"][name] += number(row["numero"])
    return counts


# The open first-name database gives, per country, not a count but a class x:
# the name is borne by between 2^(x-2)% and 2^(x-1)% of the population
# (-8, the rarest, is about 1 in 100,000; each class up doubles).  A class
# becomes a rough count of bearers per million, at the geometric middle of
# the class: 10^4 * 2^(x-1.5), so -8 gives 14 and 0 gives 3,536.  The sex
# column splits that count: F, 1F (female, or mostly female) all to women,
# M, 1M all to men, ?F three quarters to women and a quarter to men, ?M the
# other way, ? (unisex) half to each.
FIRSTNAME_DB_SHARES = {
    "F": (1.0, 0.0), "1F": (1.0, 0.0), "?F": (0.75, 0.25),
    "M": (0.0, 1.0), "1M": (0.0, 1.0), "?M": (0.25, 0.75), "?": (0.5, 0.5),
}


def firstname_db_count(cls):
    return 10 ** 4 * 2 ** (int(cls) - 1.5)


def read_firstname_db(path, countries):
    """The open first-name database's names of the given countries.

    A name listed for several of them takes its highest class."""
    counts = new_counts()
    with open(path, encoding="utf-8", newline="") as f:
        rows = csv.reader(f, delimiter=";")
        header = next(rows)
        cols = [header.index(c) for c in countries]
        for row in rows:
            classes = [int(row[c]) for c in cols if row[c].strip()]
            if not classes or row[1] not in FIRSTNAME_DB_SHARES:
                continue
            # "+" joins the parts of some East Asian names; none is ours.
            if not (name := name_form(row[0])):
                continue
            n = firstname_db_count(max(classes))
            for sex, share in zip(("female", "male"), FIRSTNAME_DB_SHARES[row[1]]):
                if share:
                    counts[sex][name] += max(1, round(n * share))
    return counts


# --- Review of the other styles ---------------------------------------------
#
# The same idea as the French review: a list is meant to teach what a given
# name of its language sounds like, so names a speaker of the language hears
# as foreign leave it.  Each language has
#   letters  - the letters of its spelling; a name with any other leaves
#              (ø in a German list, ñ in an Italian one, ş outside Turkish);
#   foreign  - letter groups its own names never have (sh in Spanish, rz in
#              Norwegian), unless the name is in `kept`;
#   groups   - which shared lists of frequent foreign names apply (ARABIC,
#              TURKISH and so on below): names of immigrants' languages that
#              the recent tables of Western Europe are full of, and English
#              names given as a fashion;
#   excluded - names of its own to drop that the above miss;
#   kept     - names of its own that one of the above would drop.
# Every name must hold a vowel: the tables hold a few abbreviations (Yz, Sk).

VOWELS = set("aeiouyàáâãäåæèéêëìíîïòóôõöøùúûüýÿıœ")

# Arabic, Persian, Somali and South Asian names, and the Arabic names common
# among Bosniaks, Albanians and Turks.
ARABIC = {
    "Abbas", "Abdallah", "Abdel", "Abdelaziz", "Abdelkader", "Abdellah", "Abdi",
    "Abdirahman", "Abdul", "Abdulkadir", "Abdullah", "Abdullahi", "Abdulrahman",
    "Abdurrahman", "Adel", "Adem", "Adil", "Adnan", "Ahmad", "Ahmed", "Ahmet",
    "Akram", "Ali", "Amin", "Amine", "Amir", "Ammar", "Anas", "Arian", "Arman",
    "Aryan", "Ayman", "Ayoub", "Ayub", "Aziz", "Bilal", "Brahim", "Driss",
    "Fares", "Farid", "Fouad", "Hadi", "Hamid", "Hamza", "Hasan", "Hassan",
    "Hicham", "Hussein", "Ibrahim", "Ibrahima", "Idris", "Ilias", "Ilyas",
    "Imad", "Imran", "Ismail", "Jamal", "Kamal", "Karim", "Khaled", "Khalid",
    "Lahcen", "Mahdi", "Mahmoud", "Mahmud", "Malek", "Malik", "Mamadou",
    "Marwan", "Mehdi", "Mohamad", "Mohamed", "Mohammad", "Mohammed", "Mostafa",
    "Mourad", "Moussa", "Muhamed", "Muhammad", "Muhammed", "Musa", "Mustafa",
    "Mustapha", "Nabil", "Navid", "Omar", "Omer", "Omid", "Osman", "Rachid",
    "Rayan", "Reza", "Said", "Salah", "Salim", "Sami", "Samir", "Saad", "Taha",
    "Talha", "Tarek", "Tarik", "Walid", "Yahya", "Yasin", "Yassin", "Yassine",
    "Yasser", "Younes", "Youness", "Yousef", "Youssef", "Yusuf", "Zaid", "Zain",
    "Zakaria", "Zakariya", "Ayaan", "Abdou", "Amadou", "Ousmane", "Oumar",
    "Abdoulaye", "Mounir", "Soufiane", "Hakim", "Mehmed", "Yosef",
    "Aicha", "Aisha", "Aischa", "Aya", "Amal", "Amina", "Amira", "Asma",
    "Bouchra", "Fadumo", "Farah", "Fatima", "Fatoumata", "Hafsa", "Hajar",
    "Halima", "Hanan", "Hanane", "Hiba", "Houda", "Huda", "Ikram", "Iman",
    "Imane", "Kaoutar", "Karima", "Khadija", "Laila", "Latifa", "Layla",
    "Leila", "Leyla", "Loubna", "Malak", "Manal", "Mariam", "Marwa", "Maryam",
    "Meriem", "Meryem", "Naima", "Nour", "Noor", "Rachida", "Rahma", "Rania",
    "Salma", "Samira", "Sana", "Siham", "Souad", "Soukaina", "Sumaya",
    "Tasnim", "Yasmin", "Yasmina", "Yasmine", "Yousra", "Yusra", "Zahra",
    "Zainab", "Zeinab", "Zineb", "Hayat", "Nawal", "Saida", "Sidra", "Safa",
    "Safia", "Samia", "Isra", "Layan", "Lamar", "Rahaf", "Asiya", "Aliya",
    "Aaliyah", "Aliyah", "Hanifa", "Hawa", "Naila", "Nayla", "Malika",
    "Mariama", "Aminata", "Awa", "Fatma", "Hatice", "Emine", "Zeynep", "Ayse",
}
# Turkish names, for the lists of other languages.
TURKISH = {
    "Ahmet", "Alperen", "Arda", "Baran", "Batuhan", "Berat", "Berkay", "Burak",
    "Can", "Cem", "Deniz", "Efe", "Ege", "Emir", "Emirhan", "Emre", "Enes",
    "Eren", "Eymen", "Furkan", "Hakan", "Halil", "Kaan", "Kadir", "Kerem",
    "Mehmet", "Mert", "Metehan", "Mikail", "Murat", "Onur", "Ramazan", "Selim",
    "Sinan", "Umut", "Yigit", "Yunus", "Kenan", "Harun", "Serkan", "Volkan",
    "Aleyna", "Aylin", "Ayla", "Beyza", "Büsra", "Ceren", "Ceylin", "Defne",
    "Derya", "Dilara", "Ecrin", "Ela", "Elif", "Eslem", "Esila", "Esma",
    "Esra", "Hilal", "Irem", "Kübra", "Melek", "Melike", "Melisa", "Merve",
    "Miray", "Nisa", "Rabia", "Selin", "Sude", "Tuana", "Yaren", "Yasemin",
    "Zehra", "Zeynep", "Betül", "Ebru", "Elanur", "Gizem", "Hira", "Dilan",
}
# Bosniak, Albanian and Serbian names, for the lists of languages farther off
# (Slovenian and Croatian keep the Slavic ones of their own).
BALKAN = {
    "Adis", "Adin", "Admir", "Ajdin", "Aldin", "Almir", "Amar", "Amel", "Anel",
    "Anes", "Armin", "Dzenan", "Edin", "Eldin", "Elvir", "Emin", "Enis",
    "Ermin", "Haris", "Kenan", "Mirza", "Nedim", "Nermin", "Samed", "Sanel",
    "Semir", "Senad", "Mirsad", "Asmir", "Alen", "Elvis", "Edis",
    "Ajla", "Amela", "Amra", "Azra", "Belma", "Lejla", "Lamija", "Medina",
    "Merjem", "Emina", "Enisa", "Sumeja", "Edina", "Elma", "Adna",
    "Arlind", "Arber", "Besnik", "Blerim", "Dardan", "Driton", "Fatmir",
    "Leart", "Lorik", "Rinor", "Albion", "Ardit", "Erion", "Ylli", "Bleron",
    "Albina", "Arta", "Blerta", "Erza", "Rinesa", "Leonita", "Elona", "Era",
    "Dragan", "Goran", "Nemanja", "Milos", "Marko", "Petar",
    "Luka", "Nikola", "Aleksandar", "Jovan", "Lazar", "Vuk", "Ognjen",
    "Milica", "Jovana", "Jelena", "Ivana", "Dragana", "Tijana", "Teodora",
    "Andjela", "Nevena", "Marija", "Sofija", "Anastasija", "Emilija",
    "Viktorija", "Natalija", "Julija", "Aleksandra",
}
# English names given as a fashion in the tables of other languages.
ENGLISH = {
    "Aiden", "Alan", "Andy", "Anthony", "Ashley", "Billy", "Bobby", "Brandon",
    "Brian", "Bryan", "Charlie", "Chris", "Christopher", "Colin", "Connor",
    "Danny", "Dean", "Dylan", "Eddie", "Elliot", "Elliott", "Ethan", "Evan",
    "Harry", "Henry", "Ian", "Jack", "Jackson", "Jacob", "James", "Jamie",
    "Jason", "Jayden", "Jeffrey", "Jeremy", "Jerry", "Jim", "Jimmy", "Joey",
    "John", "Johnny", "Jordan", "Joshua", "Justin", "Keanu", "Kelvin", "Kenny",
    "Kevin", "Liam", "Logan", "Luke", "Marvin", "Mason", "Matthew",
    "Mike", "Morgan", "Nathan", "Neil", "Owen", "Ricky", "Ronny",
    "Ryan", "Sam", "Sammy", "Scott", "Sean", "Steve", "Steven", "Stephen",
    "Terry", "Timothy", "Tommy", "Tony", "Troy", "Tyler", "Wesley", "William",
    "Wilson", "Kenneth", "Dennis", "Joe",
    "Abigail", "Alicia", "Amy", "Ashley", "Bella", "Britney", "Chanel",
    "Chelsea", "Cheyenne", "Chayenne", "Chloe", "Cindy", "Daisy", "Eileen",
    "Ellie", "Emily", "Grace", "Hailey", "Haley", "Holly", "Jacqueline",
    "Jennifer", "Jenny", "Jessica", "Joy", "Joyce", "Kayla", "Kelly", "Kimberly",
    "Kimberley", "Kylie", "Lily", "Lilly", "Lucy", "Mandy", "Mary", "Megan",
    "Melody", "Michelle", "Millie", "Molly", "Nancy", "Peggy", "Samantha",
    "Sandy", "Sharon", "Sheila", "Shirley", "Summer", "Tiffany", "Vicky",
    "Wendy", "Zoe", "Zoey", "Savannah", "Sienna", "Aileen", "Ayleen", "Madison",
    "Jessy", "Kiara", "Janet", "Susan", "Karen", "Debbie", "Doreen", "Maureen",
}
# Polish and Lithuanian names of the Norwegian table (Poles and Lithuanians
# living in Norway) that its spelling rules do not reach.
POLISH_BALTIC = {
    "Piotr", "Pawel", "Marcin", "Michal", "Lukasz", "Tomasz", "Mariusz",
    "Dariusz", "Rafal", "Jacek", "Maciej", "Jaroslaw", "Slawomir", "Dawid",
    "Miroslaw", "Przemyslaw", "Arkadiusz", "Stanislaw", "Janusz", "Karol",
    "Patryk", "Kacper", "Bartosz", "Radoslaw", "Jerzy", "Bartlomiej", "Ryszard",
    "Jozef", "Krystian", "Leszek", "Wieslaw", "Tadeusz", "Henryk", "Ireneusz",
    "Sylwester", "Andrzej", "Grzegorz", "Zbigniew", "Wojciech", "Mateusz",
    "Kamil", "Jakub", "Szymon", "Marek", "Adrian", "Damian", "Dominik",
    "Mindaugas", "Andrius", "Arturas", "Arunas", "Nerijus", "Saulius",
    "Vytautas", "Donatas", "Kestutis", "Egidijus", "Audrius", "Tadas",
    "Paulius", "Linas", "Vaidas", "Dainius", "Giedrius", "Deividas", "Rolandas",
    "Aurimas", "Ramunas", "Mantas", "Ieva", "Rasa",
    "Malgorzata", "Agnieszka", "Katarzyna", "Justyna", "Jolanta", "Sylwia",
    "Dorota", "Iwona", "Ewa", "Ewelina", "Edyta", "Beata", "Marzena",
    "Elzbieta", "Patrycja", "Martyna", "Weronika", "Zuzanna", "Wiktoria",
    "Oliwia", "Kinga", "Aneta", "Agata", "Izabela", "Kamila", "Klaudia",
    "Dominika", "Alicja", "Natalia", "Joanna", "Renata", "Barbara", "Anna",
}
# Names in both a shared list and a language that takes them as its own stay
# on that language's list through `kept` below.

REVIEW = {
    "german": dict(
        letters="abcdefghijklmnopqrstuvwxyzäöüßé-",
        foreign=r"sh|kh|dh|dj|dž|ij|q(?!u)|^ay|ey[lm]|yy|aa(?!ron)|ii|uu",
        groups=(ARABIC, TURKISH, BALKAN, ENGLISH),
        kept={"Aaron", "Nicole", "Vanessa", "Kim", "Dennis", "Jacqueline",
              "Stephanie", "Michelle", "Nadja", "Nadia"},
        excluded={"Chantal", "Jaqueline", "Emely", "Jessika", "Leandro",
                  "Ricardo", "Diego", "Fabio", "Dario", "Alessandro", "Matteo",
                  "Mateo", "Enzo", "Lorenzo", "Angelo", "Giulia", "Chiara",
                  "Alessia", "Francesca", "Emilio", "Antonio", "Leonardo",
                  "Sandro", "Santino", "Valentino", "Nevio", "Elia", "Livio",
                  "Lennox", "Marlon", "Cataleya", "Shirin", "Jamie-Lee"},
    ),
    "spanish": dict(
        letters="abcdefghijklmnopqrstuvwxyzñáéíóúüàèïòç-",
        foreign=r"w|sh|kh|dh|th|q(?!u)|aa|ee|oo|ii|ij|^ou|ou$|ss$|k$|ck|dj"
                r"|(?<=[^aeiou])y(?=[aeiou])|^abd",
        groups=(ARABIC, TURKISH, BALKAN, ENGLISH),
        kept={"Samuel", "Daniel", "Adam", "Nadia", "Cristian", "Christian",
              "Esther", "Ruth", "Judith", "Elisabeth", "Edith", "Aaron",
              "Isaac"},
        excluded={"Jennifer", "Jenifer", "Jonathan", "Jonatan", "Jessica",
                  "Jesica", "Sheila", "Yesica", "Yessica", "Leidy", "Brayan",
                  "Jhon", "Cristhian", "Erick", "Edwin", "Nelson", "Walter",
                  "Richard", "Robert", "Peter", "Mark", "Edgar", "Vasile",
                  "Ioan", "Gheorghe", "Ionut", "Florin", "Nicolae", "Mihai",
                  "Constantin", "Andrei", "Alexandru", "Marius", "Iulian",
                  "Catalin", "Cosmin", "Claudiu", "Costel", "Dumitru",
                  "Mihaela", "Ioana", "Andreea", "Nicoleta", "Ionela",
                  "Georgeta", "Rodica", "Viorica", "Oksana", "Svetlana",
                  "Olena", "Iryna", "Nataliya", "Tetyana", "Svitlana",
                  "Oleksandr", "Volodymyr", "Vasyl", "Andriy", "Mykola", "Oleg",
                  "Igor", "Bogdan", "Vladimir", "Ivan", "Mariya", "Ekaterina",
                  "Tatiana", "Anastasia", "Irina", "Dayana", "Stefan"},
    ),
    "portuguese": dict(
        letters="abcdefghijlmnopqrstuvxzáâãàçéêíóôõú-",
        foreign=r"sh|th|ph|q(?!u)|aa|ee|oo|ss$|ll|^chr|ou$|[bcdfgkptv]$",
        groups=(ARABIC, TURKISH, BALKAN, ENGLISH),
        kept={"David", "Isaac", "Jesus", "Yara", "Katia", "Kátia", "Erika",
              "Érika", "Soraya"},
        excluded={"Mélanie", "Noa", "Iasmin", "Nayara", "Maiara", "Naiara",
                  "Mayara", "Raissa", "Naíma", "Ariele", "Enzo", "Ian", "Iúri",
                  "Andrei", "Alexandru", "Darius", "Ianis", "Davi", "Cauã",
                  "Kauã", "Luan", "Ruan", "Valentino", "Lorenzo", "Giovani",
                  "Denis", "Marlon", "Brian", "Noah"},
    ),
    "swedish": dict(
        letters="abcdefghijklmnopqrstuvwxyzåäöéü-",
        foreign=r"sh|kh|dh|q(?!u)|aa|ee|oo|ii|uu|ij|^ou|ou$|^ay|ey[lm]",
        groups=(ARABIC, TURKISH, BALKAN, ENGLISH),
        kept={"Dennis", "Jan", "Karin", "Nicole", "Joel", "Noel", "Ellen",
              "Sara", "Jacob", "Robin", "Alicia", "Jennifer", "Jessica",
              "Jenny", "Sanna", "Anna", "Natalie", "Ronny", "Adrian",
              "Dominik", "Bo", "Selma"},
        excluded={"Ozzy", "Texas", "Phoenix", "River", "Junior", "Jax", "Zeke",
                  "Xander", "Zander", "Zion", "Lennon", "Marley", "Lincoln",
                  "Aston", "Winston", "Vinston", "Lennox", "Morris", "Dexter",
                  "Otis", "Harley", "Jaxon", "Emmett", "Kid", "Seth",
                  "Matteo", "Mateo", "Enzo", "Lorenzo", "Leonardo", "Antonio",
                  "Mario", "Dino", "Nino", "Angelo", "Alessandro", "Novalie",
                  "Haylie", "Nikki", "Bonnie", "Penny", "Pixie", "Lexie",
                  "Lexi", "Billie", "Hollie", "Ally", "Allie", "Jolie",
                  "Havanna", "Cataleya", "Colin", "Collin"},
    ),
    "norwegian": dict(
        letters="abcdefghijklmnopqrstuvwxyzæøåéü-",
        foreign=r"sh|kh|dh|q(?!u)|ee|oo|ii|uu|ij|^ou|ou$|rz|cz|sz|^ay|ey[lm]"
                r"|utas$",
        groups=(ARABIC, TURKISH, BALKAN, ENGLISH, POLISH_BALTIC),
        kept={"Dennis", "Jan", "Karin", "Joel", "Noel", "Ellen", "Sara",
              "Robin", "Jenny", "Ronny", "Adrian", "Dominik", "Bo", "Anna",
              "Barbara", "Natalia", "Joanna", "Renata", "Kenneth", "Tommy",
              "Johnny", "Jimmy", "Roy", "Glenn", "Kent", "Ken", "Raymond",
              "Remi", "Richard", "Patrick", "Linda", "Karen", "May", "Ann",
              "Damian", "Beata", "Selma", "Marek", "Karol"} - {"Marek", "Karol"},
        excluded={"Thi", "Thanh", "Ma", "Jose", "Juan", "Luis", "Carlos",
                  "Mario", "Antonio", "Pedro", "Francisco", "Jorge", "Manuel",
                  "Miguel", "Marco", "Luca", "Matteo", "Mateo", "Jelena",
                  "Svetlana", "Tatiana", "Tatjana", "Irina", "Olga", "Igor",
                  "Vladimir", "Sergej", "Milan", "Goran", "Imre", "Yonas",
                  "Amanuel", "Janis", "Muna"},
    ),
    "finnish": dict(
        letters="abcdefghijklmnopqrstuvwxyzåäöšž-",
        foreign=r"sh|kh|dh|q|^ay",
        groups=(ARABIC, TURKISH, BALKAN, ENGLISH),
        kept={"Jan", "Karin", "Joel", "Noel", "Ellen", "Sara", "Jenny",
              "Tommy", "Johnny", "Jimmy", "Henry", "Harry", "Linda", "Mary",
              "John", "Bo", "Anna", "Nicole", "Kevin", "Jessica", "Jennifer",
              "Kenneth", "Dennis", "Roy", "Jerry", "Sami", "Leila", "Laila",
              "Samuel", "Jasmin", "Alexandra", "Erika", "Selma", "Julia"},
        excluded={"Thi", "Svetlana", "Ekaterina", "Tatiana", "Irina", "Olga",
                  "Vladimir", "Sergei", "Aleksandr", "Andrei", "Ivan", "Jose",
                  "Marco", "Romeo"},
    ),
    "slovenian": dict(
        letters="abcdefghijklmnoprstuvzčšž-",
        foreign=r"dž|^(mu[hjsa]|ah[mr]|has|haz|sej|sen[ai]d|mir[sz]|fik|ism|suad"
                r"|nij|nih|elv|edin|edis|adis|admir|amir|ami[rn]|almi|hal[ie]|ham"
                r"|esa|ram[io]|fat|fad|raz|suv|zuh|hajr)",
        groups=(ARABIC, TURKISH, ENGLISH, BALKAN - {
            "Marko", "Luka", "Nikola", "Petar", "Jelena", "Ivana", "Marija",
            "Sofija", "Emilija", "Viktorija", "Natalija", "Julija",
            "Aleksandra", "Aleksandar", "Alen", "Teodora", "Dragan", "Goran",
            "Lazar", "Milica"}),
        kept={"Elvira"},
        excluded={"Milorad", "Predrag", "Miodrag", "Nedeljko", "Radovan",
                  "Slobodan", "Dragutin", "Ljubomir", "Dragomir", "Radenko",
                  "Radomir", "Milovan", "Mihajlo", "Dragoljub", "Dragoslav",
                  "Vojislav", "Miladin", "Milutin", "Radivoje", "Velimir",
                  "Tihomir", "Zvonimir", "Branimir", "Stjepan", "Antun", "Ante",
                  "Mijo", "Jozo", "Mato", "Anto", "Jovo", "Jovica", "Stevo",
                  "Rade", "Boban", "Savo", "Pero", "Mile", "Nenad", "Ivica",
                  "Dragana", "Gordana", "Biljana", "Snežana", "Slobodanka",
                  "Desanka", "Jovanka", "Radojka", "Stojanka", "Ljiljana",
                  "Svjetlana", "Alija", "Meho", "Mujo", "Ramo", "Besim",
                  "Ismet", "Safet", "Sead", "Esad", "Izet", "Fikret", "Rasim",
                  "Asim", "Kemal", "Ekrem", "Arif", "Refik", "Zijad", "Nijaz",
                  "Ferid", "Enver", "Sulejman", "Muharem", "Mirzet", "Elvedin",
                  "Mirnes", "Sejad", "Nedim", "Fuad", "Irfan", "Vahid", "Bekim",
                  "Bajram", "Ramadan", "Said", "Almedin", "Mevludin",
                  "Sabahudin", "Hajrudin", "Zuhdija", "Hamdija", "Suljo",
                  "Miralem", "Fatime", "Ramiza", "Fikreta", "Ismeta", "Suada",
                  "Mirsada", "Senada", "Nermina", "Merima", "Enisa", "Elvisa",
                  "Abaz", "Abdija", "Abida", "Abibe", "Almira", "Amila",
                  "Sanela", "Edina", "Indira", "Samira", "Leila", "Amina",
                  "Amira", "Emira", "Esma", "Anela", "Belma", "Ajna", "Adisa",
                  "Asima", "Suvada", "Fadila", "Nejla"},
    ),
    "italian": dict(
        letters="abcdefghijklmnopqrstuvwxyzàèéìíòóùú-",
        foreign=r"sh|th|ph|ee|oo|[bcdfghjkmpqstvwxz]$",
        groups=(ARABIC, TURKISH, BALKAN, ENGLISH),
        kept={"David", "Samuel", "Athos"},
        excluded=set(),
    ),
    "dutch": dict(
        letters="abcdefghijklmnopqrstuvwxyzäëïöüéèáó-",
        foreign=r"sh|kh|dh|q(?!u)|^ay|ey[lm]|ou$|ll$",
        groups=(ARABIC, TURKISH, BALKAN, ENGLISH),
        kept={"Joyce", "Dennis", "Kenneth", "Wilson"} - {"Wilson"},
        excluded={"Audrey", "Trudy", "Debby", "Sally", "Patty", "Dolly",
                  "Maureen", "Doreen", "Gladys", "Ryanne", "Barry", "Berry",
                  "Perry", "Ferry", "Gerry", "Freddy", "Eddy", "Benny",
                  "Rudy", "Randy", "Rowdy", "Humphrey", "Hank", "Jacky",
                  "Mack", "Dexter", "Franklin", "Raymond", "Sylvester",
                  "Betty", "Betsy", "Kitty", "Jenny", "Coby", "Dicky", "Nicky",
                  "Ricky", "Roy", "Boy", "Bobby", "Billy", "Jerry", "Johnny",
                  "Henry", "Harry", "William", "Andy", "Danny", "Ronny",
                  "Wendy", "Cindy", "Mandy", "Sandy", "Sharon", "Shirley",
                  "Samantha", "Cynthia", "Cyntha", "Cyntia", "Mary", "Marry",
                  "Lucy", "Daisy", "Peggy", "Nancy", "Lily"},
    ),
    "danish": dict(
        letters="abcdefghijklmnopqrstuvwxyzæøåéü-",
        foreign=r"sh|kh|dh|q(?!u)|ee|oo|ii|uu|ij|^ou|ou$",
        groups=(ARABIC, TURKISH, BALKAN, ENGLISH),
        kept={"Jan", "Karin", "Ellen", "Sara", "Jenny", "Tommy", "Johnny",
              "Jimmy", "Linda", "John", "Bo", "Anna", "Kenneth", "Dennis",
              "Jacob", "Kenny", "Ronny", "Sonny", "Benny", "Freddy", "Patrick",
              "Kirsten"},
        excluded={"Wilson", "Ethel", "Gladys", "Sheila", "Nicki", "Nicky",
                  "Ricky", "Teddy", "Jerry", "Lizzy", "Merry", "Addy", "Manny",
                  "Denny", "Ayo", "Ayoe", "Aya", "Vicki", "Vickie", "Sally",
                  "Sandy", "Molly", "Joy", "Vicky", "Kelly", "Nancy", "Betty",
                  "Hardy", "Arly", "Harly", "Henry", "Harry", "William",
                  "Johny", "Fredy", "Frederick", "Mary", "Lily", "Lilly"},
    ),
    "croatian": dict(
        letters="abcdefghijklmnoprstuvzčćđšž-",
        foreign=r"dh|sh|th",
        groups=(ARABIC, TURKISH, ENGLISH),
        kept=set(),
        excluded={"Šukrija"},
    ),
    "turkish": dict(
        letters="abcçdefgğhıijklmnoöprsştuüvyzâîû-",
        foreign=r"th|sh|ph|ck|^[^aeıioöuüâîû]+$",
        groups=(ENGLISH,),
        kept=set(),
        excluded={"Ska", "Sakineh", "Kambiz", "Peyman"},
    ),
}
for _r in REVIEW.values():
    _r["foreign"] = re.compile(_r["foreign"]) if _r["foreign"] else None
    _r["letters"] = set(_r["letters"])
    # A name kept on purpose is out of every shared list too.
    _r["dropped"] = (set().union(*_r["groups"]) | _r["excluded"]) - _r["kept"]


def review_reason(style, name):
    """Why a name is dropped from a style's lists, or None to keep it."""
    r = REVIEW.get(style)
    if r is None:
        return None
    low = name.lower()
    if not VOWELS & set(low):
        return "no vowel"
    if name in r["kept"]:
        return None
    if name in r["dropped"]:
        return "excluded"
    if not set(low) <= r["letters"]:
        return "letter"
    if r["foreign"] is not None:
        for part in low.split("-"):
            if r["foreign"].search(part):
                return "spelling"
    return None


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


# --- Building the other styles ---------------------------------------------

# Per style: how its table is read (paths under the sources folder), and how
# many of each sex's most common names are reviewed for the list.  The cap
# keeps a style's two lists near 20-40 KB gzipped; the tables with frequency
# classes hold fewer names than the cap.
STYLE_TOP = 2500
FIRSTNAME_DB = "firstname-database/firstnames.csv"
STYLES = {
    "german": lambda d: read_statistik_austria(
        f"{d}/statistik-austria/liste_aller_jemals_vergebenen_ersten_vornamen_1984-2020.xlsx"),
    "spanish": lambda d: read_ine(f"{d}/ine/nombres_mujeres_padron_2021.csv",
                                  f"{d}/ine/nombres_hombres_padron_2021.csv"),
    "portuguese": lambda d: read_irn(f"{d}/irn/nomes-registados-2014.csv"),
    "swedish": lambda d: read_scb(f"{d}/scb/tilltalsnamn_flickor_1998-2021.xlsx",
                                  f"{d}/scb/tilltalsnamn_pojkar_1998-2021.xlsx",
                                  range(1998, 2022)),
    "norwegian": lambda d: read_ssb(f"{d}/ssb/10467_born_persons_by_first_name_f.csv",
                                    f"{d}/ssb/10467_born_persons_by_first_name_m.csv",
                                    range(1950, 2021)),
    "finnish": lambda d: read_dvv(f"{d}/dvv/etunimitilasto-2022-02-07.xlsx"),
    "slovenian": lambda d: read_surs(f"{d}/surs/female_first_names_2008-2020.csv",
                                     f"{d}/surs/male_first_names_2008-2020.csv", 2020,
                                     firstname_db_names(f"{d}/{FIRSTNAME_DB}")),
    "italian": lambda d: read_firstname_db(f"{d}/{FIRSTNAME_DB}", ["Italy"]),
    "dutch": lambda d: read_firstname_db(f"{d}/{FIRSTNAME_DB}", ["the Netherlands"]),
    "danish": lambda d: read_firstname_db(f"{d}/{FIRSTNAME_DB}", ["Denmark"]),
    "croatian": lambda d: read_firstname_db(f"{d}/{FIRSTNAME_DB}", ["Croatia"]),
    "turkish": lambda d: read_firstname_db(f"{d}/{FIRSTNAME_DB}", ["Turkey"]),
}


def build_style(style, sources, out, heldout=None):
    counts = of_their_sex(STYLES[style](sources))
    for sex, c in counts.items():
        keep, held, dropped = {}, {}, collections.Counter()
        for i, (name, n) in enumerate(ranked(c)[:STYLE_TOP * 3 // 2]):
            why = review_reason(style, name)
            if why:
                if i < STYLE_TOP:
                    dropped[why] += 1
                continue
            (keep if i < STYLE_TOP else held)[name] = n
        write_list(os.path.join(out, f"{style}-{sex}.txt"), keep)
        if heldout:
            write_list(os.path.join(heldout, f"{style}-{sex}.txt"), held)
        print(f"{style}-{sex}: kept {len(keep)} of {min(STYLE_TOP, len(c))}, "
              f"dropped {dict(dropped)}", file=sys.stderr)


# --- Albanian ----------------------------------------------------------------
#
# The Albanian lists join the open first-name database's Albania and Kosovo
# entries (a name's higher class of the two, as a rough count, see above)
# with the lists Korvanel's developers wrote by hand, for the names the
# database lacks.  Those hand-written weights (100 very common, 40 common,
# 10 known, 3 old, regional or rare) are put on the same scale as classes
# -2, -4, -6 and -8.  --origins writes which list each name came from.
ALBANIAN_HAND_CLASS = {100: -2, 40: -4, 10: -6, 3: -8}
# Albanian spelling: no w; ç and ë are letters of their own.
ALBANIAN_LETTERS = set("abcçdeëfghijklmnopqrstuvxyz-")


def read_weights(path):
    with open(path, encoding="utf-8") as f:
        return {name: int(n) for name, n in (line.rstrip("\n").split("\t") for line in f)}


def build_albanian(sources, out, origins_path=None):
    db = of_their_sex(read_firstname_db(f"{sources}/{FIRSTNAME_DB}", ["Albania", "Kosovo"]))
    rows = []
    for sex in ("female", "male"):
        hand = read_weights(f"{sources}/korvanel/albanian-{sex}.txt")
        merged, origin, dropped = {}, {}, []
        for name, n in db[sex].items():
            if set(name.lower()) <= ALBANIAN_LETTERS:
                merged[name], origin[name] = n, "database"
            else:
                dropped.append(name)
        for name, w in hand.items():
            if name in merged:
                origin[name] = "both"
            else:
                merged[name] = round(firstname_db_count(ALBANIAN_HAND_CLASS[w]))
                origin[name] = "hand"
        write_list(os.path.join(out, f"albanian-{sex}.txt"), merged)
        tally = collections.Counter(origin.values())
        print(f"albanian-{sex}: {len(merged)} names: {tally['database']} from the database "
              f"only, {tally['both']} in both, {tally['hand']} from the hand-written list only; "
              f"left out for letters outside Albanian: {sorted(dropped)}", file=sys.stderr)
        rows += [(name, sex, origin[name]) for name in sorted(merged)]
    if origins_path:
        with open(origins_path, "w", encoding="utf-8", newline="\n") as f:
            f.write("# name\tsex\tsource: database (Albania and Kosovo entries of the open "
                    "first-name database), hand (Korvanel's hand-written list) or both\n")
            for row in rows:
                f.write("\t".join(row) + "\n")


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
    ap.add_argument("what", choices=("english", "french", "styles", "albanian", "check"))
    ap.add_argument("--out", default=".")
    ap.add_argument("--heldout")
    ap.add_argument("--sources", default=os.path.join(os.path.dirname(__file__), "sources"))
    ap.add_argument("--origins")
    ap.add_argument("files", nargs="*")
    args = ap.parse_args()
    if args.what == "styles":
        for style in args.files or STYLES:
            if style not in STYLES:
                sys.exit(f"no such style: {style}")
            build_style(style, args.sources, args.out, args.heldout)
        return
    if args.what == "albanian":
        build_albanian(args.sources, args.out, args.origins)
        return
    if not args.files:
        sys.exit(f"{args.what} takes files")
    if args.what == "check":
        sys.exit(0 if check(args.files) else 1)
    if args.what == "french" and len(args.files) != 1:
        sys.exit("french takes one nat*.csv file")
    {"english": build_english, "french": build_french}[args.what](args)


if __name__ == "__main__":
    main()
