#!/usr/bin/env python3
"""Checks the ThisOrThat question files and their translations.

Usage: tools/check_questions_tot.py [--root REPO_ROOT] [--themes]
Every text must be translated in each shipped language; languages still in progress are reported
with their coverage. Prints each problem on stderr, then a one-line summary (with --themes, the
pair count of each theme first); exits 1 on any problem.
"""
import argparse
import json
import sys
from pathlib import Path

from build_i18n import SHIPPED

QUESTIONS_DIR = Path("assets/QuestionsTot/EN")
# The sources that hold this bank's texts; any other source may translate them too.
OWN_TRANSLATIONS = (Path("tools/i18n/questions_tot.json"), Path("tools/i18n/tot_themes.json"))
ALL_TRANSLATIONS_GLOB = "tools/i18n/*.json"

LANGUAGES = tuple(language for language in SHIPPED if language != "EN")
LOWER_CASE_LANGUAGES = ("FR", "ES", "IT", "PT", "NL")  # German nouns keep their capital letter
MIN_FILES = 80
MIN_PAIRS = 1500
MAX_PAIRS_PER_THEME = 30
MAX_ANSWER_CHARS = 22
MAX_TRANSLATED_ANSWER_CHARS = 28
# The in-match display rewrites questions containing this phrase.
CAPITAL_QUESTION = "What is the capital of"
FILE_KEYS = {"question", "answers"}
PAIR_KEYS = {"answerRight", "answerWrong"}


class DuplicateKey(ValueError):
    pass


def reject_duplicate_keys(pairs):
    result = {}
    for key, value in pairs:
        if key in result:
            raise DuplicateKey(f"duplicate key {key!r}")
        result[key] = value
    return result


def load_json(path):
    raw = path.read_bytes()
    if raw.startswith(b"\xef\xbb\xbf"):
        raise ValueError("starts with a UTF-8 byte order mark")
    return json.loads(raw.decode("utf-8"), object_pairs_hook=reject_duplicate_keys)


def text_problem(value):
    if not isinstance(value, str):
        return "is not a string"
    if not value.strip():
        return "is empty"
    if value != value.strip():
        return "has leading or trailing blanks"
    return None


class Checker:
    def __init__(self, root):
        self.root = root
        self.problems = []
        self.questions = set()
        self.answers = set()
        self.pairs = {}
        self.file_count = 0
        self.pair_count = 0
        self.theme_sizes = {}
        self.own_keys = set()

    def report(self, where, message):
        self.problems.append(f"{where}: {message}")

    def check_question_files(self):
        folder = self.root / QUESTIONS_DIR
        if not folder.is_dir():
            self.report(QUESTIONS_DIR, "folder not found")
            return
        for path in sorted(folder.iterdir()):
            where = path.relative_to(self.root)
            if path.suffix != ".json" or not path.is_file():
                self.report(where, "not a .json file (the loader reads every file here)")
                continue
            self.file_count += 1
            try:
                document = load_json(path)
            except (ValueError, UnicodeDecodeError) as error:
                self.report(where, f"unreadable: {error}")
                continue
            self.check_question_file(where, document)

    def check_question_file(self, where, document):
        if not isinstance(document, dict):
            self.report(where, "top level is not an object")
            return
        for key in sorted(set(document) - FILE_KEYS):
            self.report(where, f"unknown key {key!r} (ignored by the loader)")
        question = document.get("question")
        problem = text_problem(question)
        if problem:
            self.report(where, f"question {problem}")
        elif CAPITAL_QUESTION in question:
            self.report(where, f"question contains {CAPITAL_QUESTION!r}")
        else:
            self.questions.add(question)
        answers = document.get("answers")
        if not isinstance(answers, list) or not answers:
            self.report(where, "answers is missing, not a list or empty")
            return
        self.theme_sizes[where.stem] = len(answers)
        if len(answers) > MAX_PAIRS_PER_THEME:
            self.report(where, f"{len(answers)} pairs, at most {MAX_PAIRS_PER_THEME} in one theme")
        for index, pair in enumerate(answers):
            self.check_pair(f"{where} answers[{index}]", pair)

    def check_pair(self, where, pair):
        if not isinstance(pair, dict):
            self.report(where, "is not an object")
            return
        for key in sorted(set(pair) - PAIR_KEYS):
            self.report(where, f"unknown key {key!r} (ignored by the loader)")
        texts = []
        for key in ("answerRight", "answerWrong"):
            answer = pair.get(key)
            problem = text_problem(answer)
            if problem:
                self.report(where, f"{key} {problem}")
                continue
            if len(answer) > MAX_ANSWER_CHARS:
                self.report(where, f"{key} {answer!r} is longer than {MAX_ANSWER_CHARS} characters")
            if answer[0].isupper():
                self.report(where, f"{key} {answer!r} should start in lower case")
            texts.append(answer)
        if len(texts) < 2:
            return
        self.pair_count += 1
        self.answers.update(texts)
        identity = frozenset(text.lower() for text in texts)
        first, second = (f" {' '.join(text.lower().split())} " for text in texts)
        if len(identity) == 1:
            self.report(where, f"both answers are {texts[0]!r}")
        elif first in second or second in first:
            self.report(where, f"one answer holds the other's words: {texts[0]!r}, {texts[1]!r}")
        elif identity in self.pairs:
            self.report(where, f"same pair as {self.pairs[identity]}")
        else:
            self.pairs[identity] = where

    def load_translations(self):
        """Every source merged by language, as the table builder merges them."""
        merged = {}
        for path in sorted(self.root.glob(ALL_TRANSLATIONS_GLOB)):
            where = path.relative_to(self.root)
            try:
                source = load_json(path)
            except (OSError, ValueError, UnicodeDecodeError) as error:
                self.report(where, f"unreadable: {error}")
                continue
            if not isinstance(source, dict) or not all(isinstance(texts, dict) for texts in source.values()):
                self.report(where, "is not an object of languages, each an object of texts")
                continue
            for language, texts in source.items():
                for key, text in texts.items():
                    merged.setdefault(language, {}).setdefault(key, text)
            if where in OWN_TRANSLATIONS:
                self.own_keys.update(key for texts in source.values() for key in texts)
        return merged

    def check_translations(self, merged):
        used = self.questions | self.answers
        for language in LANGUAGES:
            self.check_language(language, merged.get(language, {}), used)
        for key in sorted(self.own_keys - used):
            self.report(", ".join(map(str, OWN_TRANSLATIONS)), f"{key!r} is not used by any question file")

    def check_language(self, language, texts, used):
        where = f"translations {language}"
        for key in sorted(used):
            if key not in texts:
                self.report(where, f"no translation for {key!r}")
                continue
            value = texts[key]
            problem = text_problem(value)
            if problem:
                self.report(where, f"translation of {key!r} {problem}")
            elif key in self.answers:
                self.check_translated_answer(where, key, value, language)

    def check_translated_answer(self, where, key, value, language):
        if len(value) > MAX_TRANSLATED_ANSWER_CHARS:
            self.report(where, f"{value!r} ({key!r}) is longer than {MAX_TRANSLATED_ANSWER_CHARS} characters")
        if language in LOWER_CASE_LANGUAGES and key[0].islower() and value[0].isupper():
            self.report(where, f"{value!r} ({key!r}) should start in lower case")

    def coverage_in_progress(self, merged):
        used = self.questions | self.answers
        lines = []
        for language in sorted(set(merged) - set(SHIPPED)):
            done = len(used & set(merged[language]))
            lines.append(f"{language} {100 * done // max(1, len(used))}%")
        return lines

    def check_counts(self):
        if self.file_count < MIN_FILES:
            self.report(QUESTIONS_DIR, f"{self.file_count} themes, at least {MIN_FILES} expected")
        if self.pair_count < MIN_PAIRS:
            self.report(QUESTIONS_DIR, f"{self.pair_count} answer pairs, at least {MIN_PAIRS} expected")

    def run(self, show_themes):
        self.check_question_files()
        merged = self.load_translations()
        self.check_translations(merged)
        self.check_counts()
        if show_themes:
            for theme, count in sorted(self.theme_sizes.items()):
                print(f"{theme}: {count}")
        for problem in self.problems:
            print(problem, file=sys.stderr)
        texts = len(self.questions | self.answers)
        counts = (f"{self.file_count} themes, {self.pair_count} pairs, {len(self.questions)} questions, "
                  f"{texts} texts")
        if self.problems:
            print(f"questions_tot: FAILED, {len(self.problems)} problems ({counts})")
            return 1
        progress = self.coverage_in_progress(merged)
        in_progress = f"; in progress: {', '.join(progress)}" if progress else ""
        print(f"questions_tot: OK, {counts}, all translated in {', '.join(LANGUAGES)}{in_progress}")
        return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", type=Path, default=Path(__file__).resolve().parent.parent,
                        help="repository root (default: the parent of tools/)")
    parser.add_argument("--themes", action="store_true", help="print the pair count of each theme")
    arguments = parser.parse_args()
    return Checker(arguments.root.resolve()).run(arguments.themes)


if __name__ == "__main__":
    sys.exit(main())
