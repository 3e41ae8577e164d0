#!/usr/bin/env python3
"""The quiz checker finds each kind of fault in a small bank, and passes a sound one."""
import json
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

CHECKER = Path(__file__).resolve().parents[2] / "tools" / "check_questions_quiz.py"
NBSP = "\u00a0"


def question(text, right, wrong):
    return {"question": text, "answerRight": right, "answerWrong": wrong}


SOUND = [
    question("Which planet is known as the Red Planet?", "Mars", "Jupiter"),
    question("Which metal is liquid at room temperature?", "Mercury", "Lead"),
    question("What is the capital of France?", "Paris", "Lyon"),
    question("What is the capital of United States?", "Washington", "New York"),
]


def translations(bank, french_question=None):
    tables = {}
    for language in ("FR", "ES", "DE"):
        entries = {}
        for element in bank:
            text = element["question"]
            if text.startswith("What is the capital of") and "United States" not in text:
                entries["What is the capital of"] = "¿Capital de" if language == "ES" else "Capitale de"
                entries[text.split("of ")[1][:-1]] = "Francia"
            else:
                entries[text] = ("¿" if language == "ES" else "") + "Question" + (NBSP if language == "FR" else "") + "?"
            entries[element["answerRight"]] = element["answerRight"]
            entries[element["answerWrong"]] = element["answerWrong"]
        tables[language] = entries
    if french_question:
        tables["FR"][SOUND[0]["question"]] = french_question
    return tables


class CheckQuestionsQuizTest(unittest.TestCase):
    def run_checker(self, bank, tables):
        with tempfile.TemporaryDirectory() as root:
            bank_dir = Path(root) / "assets" / "QuestionsQuiz" / "EN"
            bank_dir.mkdir(parents=True)
            (bank_dir / "Mixed.json").write_text(json.dumps(bank), encoding="utf-8")
            sources = Path(root) / "tools" / "i18n"
            sources.mkdir(parents=True)
            (sources / "questions_quiz.json").write_text(json.dumps(tables), encoding="utf-8")
            run = subprocess.run([sys.executable, str(CHECKER), "--root", root], capture_output=True, text=True)
        lines = run.stdout.splitlines()
        # A bank this small always misses the size floors; those lines are not what is tested here.
        problems = [line for line in lines[:-1] if not line.startswith(("  ", "note: ", "bank: "))]
        return run.returncode, problems

    def test_a_sound_bank_has_no_problem_beyond_its_size(self):
        code, problems = self.run_checker(SOUND, translations(SOUND))
        self.assertEqual(problems, [])
        self.assertEqual(code, 1)  # the size floors

    def test_each_fault_is_reported_once_on_its_own_line(self):
        long_answer = "An answer far too long for a button"
        bank = SOUND + [
            question("Which planet is known as  the red planet?", "Red dwarf", "Dwarf planet"),
            question("Which planet has the Great Red Spot?", "Mars", "Jupiter"),
            question("Which bird cannot fly?", "Penguin", "Emperor penguin"),
            question("Which answer is long?", long_answer, "Short"),
        ]
        tables = translations(bank, french_question="Quelle planète est la planète rouge ?")
        endless = " ".join(["Pourquoi"] * 120) + NBSP + "?"
        tables["FR"]["Which bird cannot fly?"] = endless
        code, problems = self.run_checker(bank, tables)
        self.assertEqual(code, 1)
        # The label size comes from the game scene, so only the start of the fit line is fixed here.
        self.assertTrue(problems[-1].startswith(f"fit FR: {endless!r} does not fit tQuestion"), problems[-1])
        self.assertEqual(problems[:-1], [
            "Mixed.json[6]: one answer contains the other: 'Penguin' / 'Emperor penguin'",
            f"Mixed.json[7]: answer longer than 22 characters: '{long_answer}'",
            "Mixed.json[4]: same question as Mixed.json[0]: 'Which planet is known as  the red planet?'",
            "Mixed.json[5]: same answers as Mixed.json[0]: 'Mars' / 'Jupiter'",
        ] + [f"i18n {language}: answer '{long_answer}' translated longer than 24 characters: '{long_answer}'"
             for language in ("DE", "ES", "FR")] + [
            "i18n FR: no no-break space before '?' in 'Quelle planète est la planète rouge ?'",
        ])

    def test_a_word_cut_between_letters_is_a_problem_and_a_break_after_a_hyphen_is_not(self):
        # Too wide for the question label at its minimum size, whole or in its two halves.
        cut = "Welcher Planet ist der Donaudampfschifffahrtsgesellschaftskapitänsmützenabzeichen?"
        hyphenated = "Welches Metall ist das Donaudampfschifffahrtsgesellschafts-Kapitänsmützenabzeichen?"
        tables = translations(SOUND)
        tables["DE"][SOUND[0]["question"]] = cut
        tables["DE"][SOUND[1]["question"]] = hyphenated
        _, problems = self.run_checker(SOUND, tables)
        self.assertEqual(len(problems), 1, problems)
        self.assertTrue(problems[0].startswith(f"fit DE: {cut!r} is cut inside a word on tQuestion"), problems[0])

    def test_a_missing_translation_in_a_shipped_language_is_a_problem(self):
        tables = translations(SOUND)
        del tables["DE"]["Mercury"]
        _, problems = self.run_checker(SOUND, tables)
        self.assertEqual(problems, ["i18n DE: no translation for 'Mercury'"])


if __name__ == "__main__":
    unittest.main()
