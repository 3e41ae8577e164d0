/*
 * Holds the list writers that convert element by element, testing Wanted before the loop so that a
 * filtered-out list costs nothing, and leaving the final store to Put.
 */
#include "engine/serial/JsonWriteVisitor.h"

namespace engine {

void JsonWriteVisitor::Field(const char* name, std::vector<Color>& value) {
    if (!Wanted(name)) return;
    // Starting from an explicit array makes an empty vector come out as [] instead of null.
    nlohmann::json list = nlohmann::json::array();
    for (const Color& c : value) list.push_back(ToJson(c));
    Put(name, std::move(list));
}

void JsonWriteVisitor::Field(const char* name, std::vector<Asset>& value) {
    if (!Wanted(name)) return;
    nlohmann::json list = nlohmann::json::array();
    for (const Asset& a : value) list.push_back(a.path);
    Put(name, std::move(list));
}

void JsonWriteVisitor::References(const char* name, std::vector<ObjectId>& ids, const RefType&) {
    if (!Wanted(name)) return;
    nlohmann::json list = nlohmann::json::array();
    for (ObjectId id : ids) list.push_back(refWriter_(id));
    Put(name, std::move(list));
}

}
