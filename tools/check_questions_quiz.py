#!/usr/bin/env python3
"""Checks the Quiz question bank and its translations.

  /usr/bin/python3 tools/check_questions_quiz.py [--root REPO_ROOT]

Reads every file of assets/QuestionsQuiz/EN (one category per file; the Capitals* files make one
category together) and the translation sources tools/i18n/*.json. Prints the questions per
category, then every problem, and exits 1 on any of them:
  - a broken file or element, a capital question the display would cut wrongly;
  - a duplicate question (same text once lower-cased, without accents, punctuation and a leading article)
    or the same right and wrong answers twice (numbers apart), across all files;
  - a right answer equal to the wrong one or contained in it as whole words, or the reverse;
  - a text that does not fit its label in some language, or fits only with a word cut between
    letters (laid out with the shipped fonts on the game scene, as the scene check does), an answer
    longer than the character limits;
  - a missing translation in a language the game ships (SHIPPED of the table build),
    a translation never looked up, a French text without a no-break space before ? ! : ;
  - capitals making more than one question in eight, fewer files or questions than the floors.
Notes, which do not fail: the coverage of languages that have translations but no table yet.
"""
import argparse
import json
import re
import sys
import unicodedata
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import check_scene  # noqa: E402
from build_i18n import SHIPPED  # noqa: E402

FIELDS = ("question", "answerRight", "answerWrong")
CAPITAL_PHRASE = "What is the capital of"
WHOLE_CAPITAL_MARKER = "United States"
CAPITAL_FORM = re.compile(r"^What is the capital of (.+)\?$")
CAPITAL_FILES = "Capitals"
QUIZ_SOURCES = ("questions_quiz.json", "quiz_*.json")

MIN_CATEGORIES = 22
MIN_QUESTIONS = 2100
MIN_CAPITALS = 160
MAX_CAPITAL_SHARE = 1 / 8
MAX_ANSWER_LENGTH = 22
MAX_TRANSLATED_ANSWER_LENGTH = 24

QUESTION_LABELS = ("Game/CanvasHud/MenuGame/questionContent/tQuestion",)
ANSWER_LABELS = ("Game/CanvasHud/MenuGame/bAnswer1/tAnsewer1", "Game/CanvasHud/MenuGame/bAnswer2/tAnsewer2",
                 "Game/CanvasHud/MenuGame/goodAnswer/tGoodAnswer")

ARTICLES = {"the", "a", "an"}
NUMBER = re.compile(r"[\d ]+")
FRENCH_SPACED = "?!:;"
NO_BREAK_SPACES = "\u00a0\u202f"


class Report:
    def __init__(self):
        self.problems = []
        self.notes = []

    def add(self, where, message):
        self.problems.append(f"{where}: {message}")

    def note(self, where, message):
        self.notes.append(f"{where}: {message}")


def reject_duplicate_keys(pairs):
    seen = {}
    for key, value in pairs:
        if key in seen:
            raise ValueError(f"duplicate key {key!r}")
        seen[key] = value
    return seen


def read_json(path, report):
    raw = path.read_bytes()
    if raw.startswith(b"\xef\xbb\xbf"):
        # The loader embeds the text inside another JSON object; a BOM breaks it.
        report.add(path.name, "starts with a byte order mark")
        raw = raw[3:]
    try:
        return json.loads(raw.decode("utf-8"), object_pairs_hook=reject_duplicate_keys)
    except (UnicodeDecodeError, ValueError) as error:
        report.add(path.name, f"not valid UTF-8 JSON ({error})")
        return None


def normalised(text):
    """The text as compared for duplicates: lower case, no accents, punctuation or leading article."""
    plain = unicodedata.normalize("NFKD", text.lower())
    words = "".join(c if c.isalnum() else " " for c in plain if not unicodedata.combining(c)).split()
    if not words:
        return text.strip()  # a symbol such as "@" is compared as written
    return " ".join(words[1:] if words[0] in ARTICLES and len(words) > 1 else words)


def category_of(path):
    return CAPITAL_FILES if path.stem.startswith(CAPITAL_FILES) else path.stem


def display_keys(question):
    """The translation keys the in-match display looks up for a question text."""
    if CAPITAL_PHRASE in question and WHOLE_CAPITAL_MARKER not in question:
        pieces = question.split("f ")
        country = pieces[1].split("?")[0] if len(pieces) > 1 else ""
        return [CAPITAL_PHRASE, country]
    return [question]


# ---------------------------------------------------------------------------------------------
# The bank.

def check_element(element, where, report):
    if not isinstance(element, dict):
        report.add(where, "element is not an object")
        return False
    valid = True
    for field in FIELDS:
        value = element.get(field)
        if not isinstance(value, str) or not value:
            report.add(where, f"'{field}' missing or empty")
            valid = False
        elif value != value.strip():
            report.add(where, f"'{field}' has surrounding blanks: {value!r}")
    for extra in sorted(set(element) - set(FIELDS)):
        report.add(where, f"unexpected key '{extra}'")
    return valid


def load_bank(bank_dir, root, report):
    files = sorted(bank_dir.iterdir()) if bank_dir.is_dir() else []
    if not files:
        report.add(str(bank_dir.relative_to(root)), "missing or empty")
    questions = []  # (where, category, element)
    for path in files:
        if path.suffix != ".json" or not path.is_file():
            # Every item of the folder is read as a question file.
            report.add(path.name, "not a .json question file")
            continue
        data = read_json(path, report)
        if data is None:
            continue
        if not isinstance(data, list) or not data:
            report.add(path.name, "top level is not a non-empty array")
            continue
        for index, element in enumerate(data):
            where = f"{path.name}[{index}]"
            if check_element(element, where, report):
                questions.append((where, category_of(path), element))
    return questions


def capital_country(question, where, report):
    """The country named by a capital question, or None."""
    if CAPITAL_PHRASE not in question:
        return None
    match = CAPITAL_FORM.match(question)
    if not match:
        report.add(where, f"capital phrase outside the form '{CAPITAL_PHRASE} X?': {question!r}")
        return None
    country = match.group(1)
    if "f " in country or "?" in country or country != country.strip():
        report.add(where, f"country name would be cut by the display: {country!r}")
    elif WHOLE_CAPITAL_MARKER not in question and display_keys(question)[1] != country:
        report.add(where, f"display would look up {display_keys(question)[1]!r}, not {country!r}")
    return country


def contains_words(outer, inner):
    return f" {inner} " in f" {outer} "


def check_answers(element, where, report):
    right, wrong = element["answerRight"], element["answerWrong"]
    plain_right, plain_wrong = normalised(right), normalised(wrong)
    if plain_right == plain_wrong:
        report.add(where, f"right and wrong answers are the same: {right!r}")
    elif contains_words(plain_right, plain_wrong) or contains_words(plain_wrong, plain_right):
        report.add(where, f"one answer contains the other: {right!r} / {wrong!r}")
    for answer in (right, wrong):
        if len(answer) > MAX_ANSWER_LENGTH:
            report.add(where, f"answer longer than {MAX_ANSWER_LENGTH} characters: {answer!r}")


def check_duplicates(questions, report):
    texts, pairs = {}, {}
    for where, _, element in questions:
        text = normalised(element["question"])
        if text in texts:
            report.add(where, f"same question as {texts[text]}: {element['question']!r}")
        texts.setdefault(text, where)
        pair = (normalised(element["answerRight"]), normalised(element["answerWrong"]))
        if pair in pairs and not all(NUMBER.fullmatch(answer) for answer in pair):
            report.add(where, f"same answers as {pairs[pair]}: {element['answerRight']!r} / "
                              f"{element['answerWrong']!r}")
        pairs.setdefault(pair, where)


def check_bank(questions, report):
    countries = []
    for where, _, element in questions:
        country = capital_country(element["question"], where, report)
        if country is not None:
            countries.append(country)
        check_answers(element, where, report)
    check_duplicates(questions, report)
    return countries


def check_counts(questions, countries, report):
    categories = {category for _, category, _ in questions}
    if len(categories) < MIN_CATEGORIES:
        report.add("bank", f"{len(categories)} categories, expected at least {MIN_CATEGORIES}")
    if len(questions) < MIN_QUESTIONS:
        report.add("bank", f"{len(questions)} valid questions, expected at least {MIN_QUESTIONS}")
    if len(set(countries)) < MIN_CAPITALS:
        report.add("bank", f"{len(set(countries))} capital questions, expected at least {MIN_CAPITALS}")
    if WHOLE_CAPITAL_MARKER not in countries:
        report.add("bank", f"no capital question for {WHOLE_CAPITAL_MARKER!r}")
    if questions and len(countries) > MAX_CAPITAL_SHARE * len(questions):
        report.add("bank", f"{len(countries)} of {len(questions)} questions are capitals, more than one in "
                           f"{round(1 / MAX_CAPITAL_SHARE)}")


# ---------------------------------------------------------------------------------------------
# Translations.

class Sources:
    """The merged translation sources, and which keys the quiz sources bring."""

    def __init__(self, folder, report):
        self.tables = {}       # language -> key -> text, all sources merged as the build does
        self.quiz_keys = {}    # language -> {key: source name} of the quiz sources
        quiz_files = {p for pattern in QUIZ_SOURCES for p in folder.glob(pattern)}
        if not (folder / QUIZ_SOURCES[0]).is_file():
            report.add(str(folder / QUIZ_SOURCES[0]), "missing")
        for path in sorted(folder.glob("*.json")):
            data = read_json(path, report)
            if not isinstance(data, dict):
                report.add(path.name, "top level is not an object")
                continue
            for language, entries in data.items():
                if not isinstance(entries, dict):
                    report.add(path.name, f"'{language}' is not an object")
                    continue
                table = self.tables.setdefault(language, {})
                for key, text in entries.items():
                    if not isinstance(text, str) or not text.strip():
                        report.add(path.name, f"{language} text for {key!r} is empty")
                        continue
                    if key in table and table[key] != text:
                        report.add(path.name, f"{language} {key!r} is {text!r} here but {table[key]!r} elsewhere")
                    table.setdefault(key, text)
                    if path in quiz_files:
                        self.quiz_keys.setdefault(language, {})[key] = path.name

    def languages(self):
        return sorted(set(self.tables) - {"EN"})


def check_question_translation(language, key, text, where, report):
    if not text.endswith("?") and key.endswith("?"):
        report.add(where, f"translation of {key!r} does not end with '?'")
    if language == "ES" and key.endswith("?") and "¿" not in text:
        report.add(where, f"translation of {key!r} has no opening '¿'")


def french_spacing_fault(text):
    for index, char in enumerate(text):
        if char not in FRENCH_SPACED or index == 0:
            continue
        before = text[index - 1]
        after = text[index + 1] if index + 1 < len(text) else ""
        if char == ":" and before.isdigit() and after.isdigit():
            continue  # a score or a time
        if before not in NO_BREAK_SPACES:
            return char
    return None


def check_table(questions, countries, sources, report):
    question_keys, answer_keys = set(), set()
    for _, _, element in questions:
        question_keys.update(display_keys(element["question"]))
        answer_keys.update((element["answerRight"], element["answerWrong"]))
    needed = question_keys | answer_keys
    for language in sources.languages():
        entries = sources.tables[language]
        where = f"i18n {language}"
        missing = sorted(needed - set(entries))
        if language in SHIPPED:
            for key in missing:
                report.add(where, f"no translation for {key!r}")
        else:
            report.note(where, f"{len(needed) - len(missing)} of {len(needed)} quiz keys translated "
                               f"(not shipped yet)")
        for key, source in sorted(sources.quiz_keys.get(language, {}).items()):
            if key not in needed and key not in countries:
                report.add(f"{source} {language}", f"translation {key!r} is never looked up")
        for key in sorted(question_keys & set(entries)):
            if key not in countries and key != CAPITAL_PHRASE:
                check_question_translation(language, key, entries[key], where, report)
        if CAPITAL_PHRASE in entries and language == "ES" and not entries[CAPITAL_PHRASE].startswith("¿"):
            report.add(where, f"translation of {CAPITAL_PHRASE!r} does not open with '¿'")
        for key in sorted(answer_keys & set(entries)):
            if len(entries[key]) > MAX_TRANSLATED_ANSWER_LENGTH:
                report.add(where, f"answer {key!r} translated longer than "
                                  f"{MAX_TRANSLATED_ANSWER_LENGTH} characters: {entries[key]!r}")
        if language == "FR":
            for key in sorted(needed & set(entries)):
                fault = french_spacing_fault(entries[key])
                if fault:
                    report.add(where, f"no no-break space before {fault!r} in {entries[key]!r}")
    return len(needed)


# ---------------------------------------------------------------------------------------------
# Fit on the in-match labels.

class Labels:
    """The question and answer labels of the game scene, measured as the scene check measures them."""

    def __init__(self, report):
        self.labels = {}  # path -> (box, label, font)
        roots = check_scene.load_scene()
        fonts = {False: check_scene.Font(check_scene.ASSETS / "Fonts/DejaVuSans.ttf"),
                 True: check_scene.Font(check_scene.ASSETS / "Fonts/DejaVuSans-Bold.ttf")}
        for path in QUESTION_LABELS + ANSWER_LABELS:
            node = check_scene.find_path(roots, path)
            canvas = node
            while canvas is not None and not canvas.comp("Canvas"):
                canvas = canvas.parent
            if node is None or canvas is None or not node.comp("Text"):
                report.add("scene", f"no text label {path}")
                continue
            rect, scale = check_scene.layout(canvas)[node]
            box = ((rect.x1 - rect.x0) / scale[0], (rect.y1 - rect.y0) / scale[1])
            label = node.comp("Text")
            self.labels[path] = (box, label, fonts[bool(label.get("bold"))])

    def check(self, paths, text, where, report):
        for path in paths:
            if path not in self.labels:
                continue
            box, label, font = self.labels[path]
            fit = check_scene.best_fit(text, box, label, font)
            name = path.rsplit("/", 1)[-1]
            if not fit.fits:
                report.add(where, f"{text!r} does not fit {name} ({box[0]:.0f} x {box[1]:.0f}) even at size {fit.size}")
                return
            if fit.word_break == check_scene.BETWEEN_LETTERS:
                report.add(where, f"{text!r} is cut inside a word on {name} at every size down to "
                                  f"{label.get('minSize', 16)}: {fit.lines}")
                return


def capitalised(text):
    return text[:1].upper() + text[1:]


def check_fit(questions, countries, sources, labels, report):
    texts = {}  # (text, is_question) -> where
    for _, _, element in questions:
        question = element["question"]
        if CAPITAL_PHRASE not in question or WHOLE_CAPITAL_MARKER in question:
            texts.setdefault((question, True), "EN")
        for answer in (element["answerRight"], element["answerWrong"]):
            texts.setdefault((answer, False), "EN")
    for language in sources.languages():
        entries = sources.tables[language]
        for (key, is_question), where in list(texts.items()):
            if where == "EN" and key in entries:
                texts.setdefault((entries[key], is_question), language)
    for (text, is_question), language in sorted(texts.items()):
        if is_question:
            labels.check(QUESTION_LABELS, text, f"fit {language}", report)
        else:
            labels.check(ANSWER_LABELS, capitalised(text), f"fit {language}", report)


# ---------------------------------------------------------------------------------------------

def print_categories(questions):
    counts = {}
    for _, category, _ in questions:
        counts[category] = counts.get(category, 0) + 1
    width = max((len(c) for c in counts), default=0)
    for category, count in sorted(counts.items()):
        print(f"  {category:<{width}}  {count:>4}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", type=Path, default=Path(__file__).resolve().parent.parent,
                        help="the repository whose bank and translation sources are checked")
    args = parser.parse_args()
    root = args.root.resolve()
    report = Report()
    questions = load_bank(root / "assets" / "QuestionsQuiz" / "EN", root, report)
    countries = check_bank(questions, report)
    check_counts(questions, countries, report)
    sources = Sources(root / "tools" / "i18n", report)
    key_count = check_table(questions, countries, sources, report)
    check_fit(questions, countries, sources, Labels(report), report)
    print_categories(questions)
    for line in report.notes:
        print("note: " + line)
    for line in report.problems:
        print(line)
    status = "FAIL" if report.problems else "OK"
    categories = len({category for _, category, _ in questions})
    print(f"check_questions_quiz: {status}: {categories} categories, {len(questions)} questions "
          f"({len(countries)} capitals, {len(questions) - len(countries)} general), "
          f"{key_count} keys x {'/'.join(sources.languages())}, {len(report.problems)} problems, "
          f"{len(report.notes)} notes")
    return 1 if report.problems else 0


if __name__ == "__main__":
    sys.exit(main())
