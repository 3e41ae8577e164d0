/*
 * Converts a question to and from JSON, reading unusable fields as empty texts.
 */
#include "content/QuestionData.h"

#include <nlohmann/json.hpp>

namespace Orvanta {

namespace {
std::string TextField(const nlohmann::json& j, const char* name) {
    if (!j.is_object()) return "";
    auto it = j.find(name);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}
}

std::string QuestionData::ToJson() const {
    // Keeps insertion order; plain json would sort answerRight before question.
    nlohmann::ordered_json j;
    j["question"] = question;
    j["answerRight"] = answerRight;
    j["answerWrong"] = answerWrong;
    // Invalid UTF-8 becomes a replacement character; the default handler would throw.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void from_json(const nlohmann::json& j, QuestionData& q) {
    q.question = TextField(j, "question");
    q.answerRight = TextField(j, "answerRight");
    q.answerWrong = TextField(j, "answerWrong");
}

}
