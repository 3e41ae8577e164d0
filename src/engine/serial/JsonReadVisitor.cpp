/*
 * Loads fields from JSON by looking each one up by name and converting what it finds. An absent
 * name leaves the field as it was, so the JSON need list only what differs from the values already
 * there. Read handles plain values through the FromJson overload for the field's type, and the
 * reference methods hand text to the resolver to get ids. A value that does not fit is counted and
 * logged by Fail, and the walk can go on to the next field.
 */
#include "engine/serial/JsonReadVisitor.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/serial/ReferenceResolver.h"

namespace engine {

namespace {
bool FromJson(const nlohmann::json& j, int& v) {
    if (!j.is_number()) return false;
    // Out of range (or NaN) has no int value: converting it would be undefined.
    const double number = j.get<double>();
    if (!(number >= INT_MIN && number <= INT_MAX)) return false;
    // A fraction is cut toward zero: 2.9 gives 2 and -2.9 gives -2.
    v = j.is_number_integer() ? j.get<int>() : static_cast<int>(number);
    return true;
}
bool FromJson(const nlohmann::json& j, float& v) {
    if (!j.is_number()) return false;
    v = j.get<float>();
    return true;
}
// Whole numbers count as flags, 0 for false and others for true; 1.0 is held as a float and is
// refused.
bool FromJson(const nlohmann::json& j, bool& v) {
    if (j.is_boolean()) v = j.get<bool>();
    else if (j.is_number_integer()) v = j.get<long long>() != 0;
    else return false;
    return true;
}
bool FromJson(const nlohmann::json& j, std::string& v) {
    if (!j.is_string()) return false;
    v = j.get<std::string>();
    return true;
}
bool FromJson(const nlohmann::json& j, glm::vec2& v) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    v = {j[0].get<float>(), j[1].get<float>()};
    return true;
}
bool FromJson(const nlohmann::json& j, glm::vec3& v) {
    // One number sets all three axes: 2 gives (2, 2, 2).
    if (j.is_number()) {
        v = glm::vec3(j.get<float>());
        return true;
    }
    if (!j.is_array() || j.size() != 3) return false;
    for (int i = 0; i < 3; ++i) {
        if (!j[i].is_number()) return false;
        v[i] = j[i].get<float>();
    }
    return true;
}
bool FromJson(const nlohmann::json& j, Color& v) { return ParseColor(j, v); }
bool FromJson(const nlohmann::json& j, Asset& v) {
    // An explicit null clears the path, unlike an absent field, which keeps it.
    if (j.is_null()) {
        v.path.clear();
        return true;
    }
    if (!j.is_string()) return false;
    v.path = j.get<std::string>();
    return true;
}
template <class T>
bool FromJson(const nlohmann::json& j, std::vector<T>& v) {
    if (!j.is_array()) return false;
    // Built aside and moved in only when every item converts, so [1, "x", 3] for a list of ints
    // leaves the old list whole.
    std::vector<T> out(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        T item{};
        if (!FromJson(j[i], item)) return false;
        out[i] = item;
    }
    v = std::move(out);
    return true;
}
bool FromJson(const nlohmann::json& j, std::vector<bool>& v) {
    if (!j.is_array()) return false;
    std::vector<bool> out;
    for (const auto& item : j) {
        bool b = false;
        if (!FromJson(item, b)) return false;
        out.push_back(b);
    }
    v = std::move(out);
    return true;
}

// The value for a log line. Nested containers are only counted: writing them out recurses once per
// level, and content can nest deeper than the stack allows.
std::string Brief(const nlohmann::json& j) {
    constexpr size_t kMaxChars = 120;
    // For an object this looks at the member values. [[1], [2]] is logged as "an array of 2
    // items", while [1, 2] is written out.
    const bool nested = j.is_structured() && std::any_of(j.begin(), j.end(), [](const nlohmann::json& item) {
        return item.is_structured();
    });
    if (nested) return j.is_array() ? "an array of " + std::to_string(j.size()) + " items"
                             : "an object of " + std::to_string(j.size()) + " members";
    std::string text = JsonText(j);
    if (text.size() > kMaxChars) text = text.substr(0, kMaxChars) + "...";
    return text;
}
}

bool ParseColor(const nlohmann::json& j, Color& out) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        // Alpha starts opaque for the six-digit form: "#ff8000" reads three numbers and gives
        // about (1, 0.5, 0, 1).
        unsigned r = 0, g = 0, b = 0, a = 255;
        const int n = std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a);
        // The length test turns away "#ff80001", from which sscanf would take a one-digit alpha.
        if (n < 3 || (s.size() != 7 && s.size() != 9)) return false;
        out = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
        return true;
    }
    if (!j.is_array() || j.size() < 3 || j.size() > 4) return false;
    // Array numbers are used as they stand, not divided by 255, and a missing fourth keeps alpha
    // at 1.
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return false;
        c[i] = j[i].get<float>();
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

void JsonReadVisitor::Fail(const char* name, const std::string& why) {
    ++errors_;
    Log::Error("[Template] " + source_ + ": field \"" + name + "\" " + why);
}

template <class T>
void JsonReadVisitor::Read(const char* name, T& value) {
    auto it = fields_.find(name);
    if (it == fields_.end()) return;
    if (!FromJson(*it, value)) Fail(name, "has the wrong type: " + Brief(*it));
}

// Each of these forwards to Read, where the type of value picks the FromJson overload; a list
// converts item by item through the overload for its element.
void JsonReadVisitor::Field(const char* name, int& value) { Read(name, value); }
void JsonReadVisitor::Field(const char* name, float& value) { Read(name, value); }
void JsonReadVisitor::Field(const char* name, bool& value) { Read(name, value); }
void JsonReadVisitor::Field(const char* name, std::string& value) { Read(name, value); }
void JsonReadVisitor::Field(const char* name, glm::vec2& value) { Read(name, value); }
void JsonReadVisitor::Field(const char* name, glm::vec3& value) { Read(name, value); }
void JsonReadVisitor::Field(const char* name, Color& value) { Read(name, value); }
void JsonReadVisitor::Field(const char* name, Asset& value) { Read(name, value); }
void JsonReadVisitor::Field(const char* name, std::vector<int>& value) { Read(name, value); }
void JsonReadVisitor::Field(const char* name, std::vector<float>& value) { Read(name, value); }
void JsonReadVisitor::Field(const char* name, std::vector<bool>& value) { Read(name, value); }
void JsonReadVisitor::Field(const char* name, std::vector<std::string>& value) { Read(name, value); }
void JsonReadVisitor::Field(const char* name, std::vector<Color>& value) { Read(name, value); }
void JsonReadVisitor::Field(const char* name, std::vector<Asset>& value) { Read(name, value); }

void JsonReadVisitor::Reference(const char* name, ObjectId& id, const RefType& type) {
    auto it = fields_.find(name);
    if (it == fields_.end()) return;
    // Null clears the reference; leaving the name out keeps it.
    if (it->is_null()) {
        id = {};
        return;
    }
    if (!it->is_string()) return Fail(name, "must be a reference text");
    std::string error;
    // The id is stored before the error is looked at, so after a failure the field holds whatever
    // the resolver returned.
    id = resolver_.Resolve(it->get<std::string>(), type, error);
    if (!error.empty()) Fail(name, "refers to " + error);
}

void JsonReadVisitor::References(const char* name, std::vector<ObjectId>& ids, const RefType& type) {
    auto it = fields_.find(name);
    if (it == fields_.end()) return;
    if (!it->is_array()) return Fail(name, "must be a list of references");
    // Cleared only once the value is known to be a list, so a wrong type keeps the old references.
    ids.clear();
    for (const auto& item : *it) {
        std::string error;
        // Each item yields one id, so positions hold: ["A", null, "B"] gives three entries with a
        // null id in the middle.
        ids.push_back(item.is_string() ? resolver_.Resolve(item.get<std::string>(), type, error) : ObjectId{});
        if (!error.empty()) Fail(name, "refers to " + error);
    }
}

}
