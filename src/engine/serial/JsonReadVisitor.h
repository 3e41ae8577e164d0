/*
 * Fills a component's fields from a JSON object, one visited field at a time. ReadPendingFields in
 * Template.cpp makes a visitor for each queued component, hands it to the component's Visit, then
 * adds Errors() to the count of the load. One visitor therefore serves one JSON object, and its
 * error count starts at zero.
 */
#pragma once
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/serial/FieldVisitor.h"

namespace engine {

class ReferenceResolver;

// Sets the fields a JSON object names; fields it does not name keep their values.
class JsonReadVisitor : public FieldVisitor {
public:
    // The JSON object and the resolver are kept by reference, so both must outlive the visitor;
    // the source text is stored as its own string.
    JsonReadVisitor(const nlohmann::json& fields, const ReferenceResolver& resolver, std::string source)
        : fields_(fields), resolver_(resolver), source_(std::move(source)) {}

    using FieldVisitor::Field;
    // The using-declaration above is needed because these overrides would otherwise hide base
    // overloads of the same name.
    void Field(const char* name, int& value) override;
    void Field(const char* name, float& value) override;
    void Field(const char* name, bool& value) override;
    void Field(const char* name, std::string& value) override;
    void Field(const char* name, glm::vec2& value) override;
    void Field(const char* name, glm::vec3& value) override;
    void Field(const char* name, Color& value) override;
    void Field(const char* name, Asset& value) override;
    void Field(const char* name, std::vector<int>& value) override;
    void Field(const char* name, std::vector<float>& value) override;
    void Field(const char* name, std::vector<bool>& value) override;
    void Field(const char* name, std::vector<std::string>& value) override;
    void Field(const char* name, std::vector<Color>& value) override;
    void Field(const char* name, std::vector<Asset>& value) override;

    int Errors() const { return errors_; }

protected:
    void Reference(const char* name, ObjectId& id, const RefType& type) override;
    void References(const char* name, std::vector<ObjectId>& ids, const RefType& type) override;

private:
    template <class T>
    void Read(const char* name, T& value);
    void Fail(const char* name, const std::string& why);

    const nlohmann::json& fields_;
    const ReferenceResolver& resolver_;
    std::string source_;
    int errors_ = 0;
};

// Parses a colour written as [r, g, b(, a)] in 0..1 or as "#RRGGBB(AA)".
bool ParseColor(const nlohmann::json& value, Color& out);

}
