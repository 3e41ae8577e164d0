#!/usr/bin/env python3
"""The scene checker lays texts out as the game does: the cases the engine's layout test also reads."""
import json
import sys
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))
import check_scene  # noqa: E402

CASES = ROOT / "tests" / "fixtures" / "text_layout.json"
BREAKS = {"none": check_scene.NO_BREAK, "afterHyphen": check_scene.AFTER_HYPHEN,
          "betweenLetters": check_scene.BETWEEN_LETTERS}


class CheckSceneLayoutTest(unittest.TestCase):
    def test_best_fit_gives_the_engines_size_lines_and_word_break(self):
        font = check_scene.Font(check_scene.ASSETS / "Fonts/DejaVuSans-Bold.ttf")
        cases = json.loads(CASES.read_text(encoding="utf-8"))
        self.assertTrue(cases)
        for case in cases:
            label = {key: case[key] for key in ("fontSize", "minSize", "autoSize")}
            label["bold"] = True
            fit = check_scene.best_fit(case["text"], tuple(case["box"]), label, font)
            with self.subTest(text=case["text"], box=case["box"]):
                self.assertTrue(fit.fits)
                self.assertEqual((fit.size, fit.lines, fit.word_break),
                                 (case["size"], case["lines"], BREAKS[case["wordBreak"]]))

    def test_hyphen_parts_keep_leading_and_trailing_hyphens(self):
        for word, parts in [("Papagaio-do-mar", ["Papagaio-", "do-", "mar"]), ("-5", ["-5"]),
                            ("abc-", ["abc-"]), ("a--b", ["a-", "-b"])]:
            self.assertEqual(check_scene.hyphen_parts(word), parts, word)


if __name__ == "__main__":
    unittest.main()
