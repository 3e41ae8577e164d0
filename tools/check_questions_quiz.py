#!/usr/bin/env python3
"""Checks the Quiz question bank and its translation table.

Validates every file of assets/QuestionsQuiz/EN (shape, empty or duplicate
entries, answer length, capital-question form) and checks that every key the
in-match display looks up has a French, Spanish and German text in
tools/i18n/questions_quiz.json. Prints one summary line; exits 1 on problems.
"""
import json
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
BANK_DIR = ROOT / "assets" / "QuestionsQuiz" / "EN"
TABLE_FILE = ROOT / "tools" / "i18n" / "questions_quiz.json"

LANGUAGES = ("FR", "ES", "DE")
FIELDS = ("question", "answerRight", "answerWrong")
CAPITAL_PHRASE = "What is the capital of"
WHOLE_CAPITAL_MARKER = "United States"
CAPITAL_FORM = re.compile(r"^What is the capital of (.+)\?$")

MIN_FILES = 6
MIN_QUESTIONS = 520
MIN_CAPITALS = 160
MAX_ANSWER_LENGTH = 22
MAX_TRANSLATED_ANSWER_LENGTH = 24


class Report:
    def __init__(self):
        self.problems = []

    def add(self, where, message):
        self.problems.append(f"{where}: {message}")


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


def display_keys(question):
    """The translation keys the in-match display looks up for a question text."""
    if CAPITAL_PHRASE in question and WHOLE_CAPITAL_MARKER not in question:
        pieces = question.split("f ")
        country = pieces[1].split("?")[0] if len(pieces) > 1 else ""
        return [CAPITAL_PHRASE, country]
    return [question]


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


def check_question_text(question, where, report):
    """Returns the country named by a capital question, or None."""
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


def check_answers(element, where, report):
    right, wrong = element["answerRight"], element["answerWrong"]
    if right == wrong:
        report.add(where, "right and wrong answers are the same")
    for answer in (right, wrong):
        if len(answer) > MAX_ANSWER_LENGTH:
            report.add(where, f"answer longer than {MAX_ANSWER_LENGTH} characters: {answer!r}")


def load_bank(report):
    files = sorted(BANK_DIR.iterdir()) if BANK_DIR.is_dir() else []
    if not files:
        report.add(str(BANK_DIR.relative_to(ROOT)), "missing or empty")
    questions = []
    json_files = 0
    for path in files:
        if path.suffix != ".json" or not path.is_file():
            # Every item of the folder is read as a question file.
            report.add(path.name, "not a .json question file")
            continue
        json_files += 1
        data = read_json(path, report)
        if data is None:
            continue
        if not isinstance(data, list) or not data:
            report.add(path.name, "top level is not a non-empty array")
            continue
        for index, element in enumerate(data):
            where = f"{path.name}[{index}]"
            if check_element(element, where, report):
                questions.append((where, element))
    return json_files, questions


def check_bank(questions, report):
    seen = {}
    countries = []
    for where, element in questions:
        question = element["question"]
        if question in seen:
            report.add(where, f"duplicate of {seen[question]}: {question!r}")
        seen.setdefault(question, where)
        country = check_question_text(question, where, report)
        if country is not None:
            countries.append(country)
        check_answers(element, where, report)
    return countries


def load_table(report):
    if not TABLE_FILE.is_file():
        report.add(str(TABLE_FILE.relative_to(ROOT)), "missing")
        return {}
    data = read_json(TABLE_FILE, report)
    if not isinstance(data, dict):
        report.add(TABLE_FILE.name, "top level is not an object")
        return {}
    for extra in sorted(set(data) - set(LANGUAGES)):
        report.add(TABLE_FILE.name, f"unexpected language '{extra}'")
    table = {}
    for language in LANGUAGES:
        entries = data.get(language)
        if not isinstance(entries, dict):
            report.add(TABLE_FILE.name, f"'{language}' missing or not an object")
            entries = {}
        for key, text in entries.items():
            if not isinstance(text, str) or not text.strip():
                report.add(TABLE_FILE.name, f"{language} text for {key!r} is empty")
        table[language] = entries
    return table


def check_question_translation(language, key, text, report):
    where = f"{TABLE_FILE.name} {language}"
    if not text.endswith("?"):
        report.add(where, f"translation of {key!r} does not end with '?'")
    if language == "ES" and "¿" not in text:
        report.add(where, f"translation of {key!r} has no opening '¿'")


def check_table(questions, countries, table, report):
    question_keys, answer_keys = set(), set()
    for _, element in questions:
        question_keys.update(display_keys(element["question"]))
        answer_keys.update((element["answerRight"], element["answerWrong"]))
    needed = question_keys | answer_keys
    for language in LANGUAGES:
        entries = table.get(language, {})
        where = f"{TABLE_FILE.name} {language}"
        for key in sorted(needed - set(entries)):
            report.add(where, f"no translation for {key!r}")
        for key in sorted(set(entries) - needed - set(countries)):
            report.add(where, f"translation {key!r} is never looked up")
        for key in sorted(question_keys & set(entries)):
            if key not in countries and key != CAPITAL_PHRASE:
                check_question_translation(language, key, entries[key], report)
        if CAPITAL_PHRASE in entries and language == "ES" and not entries[CAPITAL_PHRASE].startswith("¿"):
            report.add(where, f"translation of {CAPITAL_PHRASE!r} does not open with '¿'")
        for key in sorted(answer_keys & set(entries)):
            if len(entries[key]) > MAX_TRANSLATED_ANSWER_LENGTH:
                report.add(where, f"answer {key!r} translated longer than "
                                  f"{MAX_TRANSLATED_ANSWER_LENGTH} characters: {entries[key]!r}")
    return len(needed)


def check_counts(json_files, questions, countries, report):
    if json_files < MIN_FILES:
        report.add("bank", f"{json_files} question files, expected at least {MIN_FILES}")
    if len(questions) < MIN_QUESTIONS:
        report.add("bank", f"{len(questions)} valid questions, expected at least {MIN_QUESTIONS}")
    if len(set(countries)) < MIN_CAPITALS:
        report.add("bank", f"{len(set(countries))} capital questions, expected at least {MIN_CAPITALS}")
    if WHOLE_CAPITAL_MARKER not in countries:
        report.add("bank", f"no capital question for {WHOLE_CAPITAL_MARKER!r}")


def main():
    report = Report()
    json_files, questions = load_bank(report)
    countries = check_bank(questions, report)
    check_counts(json_files, questions, countries, report)
    table = load_table(report)
    key_count = check_table(questions, countries, table, report)
    for problem in report.problems:
        print(problem)
    status = "FAIL" if report.problems else "OK"
    print(f"check_questions_quiz: {status}: {json_files} files, {len(questions)} questions "
          f"({len(countries)} capitals, {len(questions) - len(countries)} general), "
          f"{key_count} keys x {'/'.join(LANGUAGES)}, {len(report.problems)} problems")
    return 1 if report.problems else 0


if __name__ == "__main__":
    sys.exit(main())
