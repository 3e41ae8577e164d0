// The shipped Quiz bank, read as a player meets it: shuffled, so no question may hand out the answer
// of another one, nor its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "screens/MenuGame.h"

namespace {

struct Question {
    std::string file, text, answer;
};

std::vector<Question> ShippedQuizBank() {
    std::vector<Question> bank;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(CROWDQUIZ_ASSETS) + "/QuestionsQuiz/EN")) {
        std::ifstream in(entry.path());
        for (const auto& element : nlohmann::json::parse(in))
            bank.push_back({entry.path().filename().string(), element.value("question", ""),
                            element.value("answerRight", "")});
    }
    return bank;
}

// Lower-case words; bytes outside ASCII count as letters so accented words stay whole.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words(1);
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || u >= 0x80) words.back() += static_cast<char>(std::tolower(u));
        else if (!words.back().empty()) words.emplace_back();
    }
    if (words.back().empty()) words.pop_back();
    return words;
}

// The answer is named by the text: every word of it, but a leading article and a "Mount" or "Lake"
// before a name, is a word of the text.
bool Names(const std::string& text, const std::string& answer) {
    std::vector<std::string> words = Words(answer);
    static const std::set<std::string> kDroppable = {"the", "a", "an", "mount", "lake"};
    while (!words.empty() && kDroppable.count(words.front())) words.erase(words.begin());
    if (words.empty()) return false;
    const std::vector<std::string> textWords = Words(text);
    const std::set<std::string> inText(textWords.begin(), textWords.end());
    for (const std::string& w : words)
        if (!inText.count(w)) return false;
    return true;
}

TEST(QuizBankContentTest, TheGiveAwayRuleTellsWhenAQuestionNamesAnAnswer) {
    const struct {
        const char* text;
        const char* answer;
        bool names;
    } cases[] = {
        {"Which ship sank on its first voyage in 1912?", "1912", true},
        {"Which volcano destroyed Pompeii?", "Pompeii", true},
        {"Which city was buried by the eruption of Vesuvius?", "Mount Vesuvius", true},
        {"From which tree does maple syrup come?", "Maple", true},
        {"Which vitamin is found in carrots?", "Vitamin A", false},
        {"Which ship sank in 1912?", "The Lusitania", false},
        {"Who painted the Mona Lisa?", "Leonardo da Vinci", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Names(c.text, c.answer), c.names) << c.text << " / " << c.answer;
}

TEST(QuizBankContentTest, NoQuestionGivesAwayItsOwnAnswerOrTradesAnswersWithAnother) {
    // Known and left to the author of the category: the name of the star holds the word "north".
    const std::set<std::string> reported = {"Which star shows the direction of north?"};
    const std::vector<Question> bank = ShippedQuizBank();
    ASSERT_GT(bank.size(), 500u);
    for (size_t i = 0; i < bank.size(); ++i) {
        const Question& a = bank[i];
        // A capital question names its country, and some capitals carry their country's name.
        const bool capital = Orvanta::MenuGame::CapitalCountry(a.text).has_value();
        if (!capital && !reported.count(a.text)) {
            EXPECT_FALSE(Names(a.text, a.answer)) << a.file << ": " << a.text << " -> " << a.answer;
        }
        for (size_t j = i + 1; j < bank.size(); ++j) {
            const Question& b = bank[j];
            EXPECT_FALSE(Names(b.text, a.answer) && Names(a.text, b.answer))
                << a.file << ": " << a.text << " -> " << a.answer << "\n" << b.file << ": " << b.text << " -> " << b.answer;
        }
    }
}

}
