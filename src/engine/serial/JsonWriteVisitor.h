/*
 * Turns visited fields into entries of a JSON object, the counterpart of JsonReadVisitor. The
 * overloads reduce their value to JSON and end in Put, which applies the name filter, notes the
 * hit and stores the entry. DescribeNode in Template.cpp uses it without a filter to describe
 * whole components.
 */
#pragma once
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/serial/FieldVisitor.h"

namespace engine {

// Writes every field into a JSON object; references are written by the given function.
// With a field name set, writes only that one (for the driver's field reads).
class JsonWriteVisitor : public FieldVisitor {
public:
    using RefWriter = std::function<nlohmann::json(ObjectId)>;
    // The output is held by reference and must outlive the visitor. An empty name switches the
    // filter off.
    JsonWriteVisitor(nlohmann::json& out, RefWriter refWriter, std::string only = {})
        : out_(out), refWriter_(std::move(refWriter)), only_(std::move(only)) {}

    using FieldVisitor::Field;
    // Put tests the name itself, so overloads with nothing costly to convert call it directly.
    void Field(const char* name, int& value) override { Put(name, value); }
    void Field(const char* name, float& value) override { Put(name, value); }
    void Field(const char* name, bool& value) override { Put(name, value); }
    void Field(const char* name, std::string& value) override { Put(name, value); }
    void Field(const char* name, glm::vec2& value) override {
        if (Wanted(name)) Put(name, nlohmann::json{value.x, value.y});
    }
    void Field(const char* name, glm::vec3& value) override {
        if (Wanted(name)) Put(name, nlohmann::json{value.x, value.y, value.z});
    }
    void Field(const char* name, Color& value) override {
        if (Wanted(name)) Put(name, ToJson(value));
    }
    void Field(const char* name, Asset& value) override { Put(name, value.path); }
    void Field(const char* name, std::vector<int>& value) override { Put(name, value); }
    void Field(const char* name, std::vector<float>& value) override { Put(name, value); }
    void Field(const char* name, std::vector<bool>& value) override { Put(name, value); }
    void Field(const char* name, std::vector<std::string>& value) override { Put(name, value); }
    void Field(const char* name, std::vector<Color>& value) override;
    void Field(const char* name, std::vector<Asset>& value) override;

    // Tells a filtered read whether the name matched a visited field; without a filter it turns
    // true at the first field written.
    bool Found() const { return found_; }
    // Alpha is written even when opaque, giving the four-number form [r, g, b, a].
    static nlohmann::json ToJson(const Color& c) { return nlohmann::json{c.r, c.g, c.b, c.a}; }

protected:
    // Only a wanted field is converted: a reference becomes a node path, which is costly to build.
    void Reference(const char* name, ObjectId& id, const RefType&) override {
        if (Wanted(name)) Put(name, refWriter_(id));
    }
    void References(const char* name, std::vector<ObjectId>& ids, const RefType&) override;

private:
    // Comparing a std::string with name compares the characters, not the pointers.
    bool Wanted(const char* name) const { return only_.empty() || only_ == name; }
    void Put(const char* name, nlohmann::json value) {
        if (!Wanted(name)) return;
        found_ = true;
        // A null out_ becomes an object at the first store, and a repeated name replaces the
        // earlier value.
        out_[name] = std::move(value);
    }

    nlohmann::json& out_;
    RefWriter refWriter_;
    std::string only_;
    bool found_ = false;
};

}
