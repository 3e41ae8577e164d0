#pragma once
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace Orvanta {

// One question of a bank: never changed once loaded, shared by whoever holds it.
struct QuestionData {
    std::string question;
    std::string answerRight;
    std::string answerWrong;

    bool IsComplete() const { return !question.empty() && !answerRight.empty() && !answerWrong.empty(); }
    // Compact JSON with the fields in the order question, answerRight, answerWrong.
    std::string ToJson() const;
};

using QuestionPtr = std::shared_ptr<const QuestionData>;

// Missing or non-text fields read as empty texts.
void from_json(const nlohmann::json& j, QuestionData& q);

}
