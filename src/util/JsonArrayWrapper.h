#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/ContentStore.h"

namespace Orvanta {

// Reads a text whose top-level value is an array, by wrapping it as the field "data" of an object.
class JsonArrayWrapper {
public:
    // The elements converted to T; empty, with the reason in error, when the text is no array.
    template <class T>
    static std::vector<T> FromJson(const std::string& str, std::string* error = nullptr) {
        nlohmann::json wrapped;
        std::string reason;
        if (!engine::ContentStore::ParseJson("{\"data\":" + str + "\n}", wrapped, reason)) {
            if (error) *error = reason;
            return {};
        }
        const nlohmann::json& data = wrapped["data"];
        if (!data.is_array()) {
            if (error) *error = "the top-level value is not an array";
            return {};
        }
        std::vector<T> out;
        out.reserve(data.size());
        for (const nlohmann::json& element : data) out.push_back(element.get<T>());
        return out;
    }
};

}
