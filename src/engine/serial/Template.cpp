/*
 * Builds node trees from JSON in two passes and turns live trees back into JSON. BuildNode creates
 * nodes and components, descending through children and nested templates, while a shared Build
 * maps old identities to new objects and queues component fields. ReadPendingFields then works
 * through that queue. Instantiate places the finished tree last, whereas LoadScene adopts its
 * roots inactive first, so that paths across roots resolve. Clone describes a tree and
 * instantiates the description. Problems are logged and added to one counter shared by these
 * loads.
 */
#include "engine/serial/Template.h"

#include <map>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/ContentStore.h"
#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/serial/JsonReadVisitor.h"
#include "engine/serial/JsonWriteVisitor.h"
#include "engine/serial/ReferenceResolver.h"

namespace engine {

namespace {

// Bounds template-in-template depth, which also ends the recursion of a template that includes
// itself.
constexpr int kMaxNesting = 16;
constexpr int kMaxLevels = 256;  // node levels in one tree; deeper content would exhaust the stack
// Runs on across loads until TakeErrorCount clears it, so a single build measures its own errors
// as a difference.
int errorCount = 0;

void Error(const std::string& text) {
    ++errorCount;
    Log::Error("[Template] " + text);
}

// Fields are read once the whole tree exists, so references can point anywhere in it.
struct PendingFields {
    // Held as an id, not a pointer, so that a component gone by the second pass can be detected
    // and skipped.
    ObjectId component;
    // Points into the description, which must therefore stay alive and unchanged until
    // ReadPendingFields has run.
    const nlohmann::json* fields;
    // The node that relative reference paths start from.
    Node* root;
    std::string source;
};

struct Build {
    Scene* scene;
    // Maps the key of an "_id" found in the description to the object built for it.
    std::map<uint64_t, ObjectId> remap;
    std::vector<PendingFields> pending;
    std::vector<Node*> roots;  // keeps nested template roots for their own references
    int level = 0;             // node level being built, counted across nested templates
};

// Applies the transform, layer and active flag that are present and leaves the rest of the node as
// it was. BuildNested relies on this to lay a placement's values over those of the template.
void ReadTransform(const nlohmann::json& j, Node& node, const std::string& source) {
    auto vec = [&](const char* key, glm::vec3& out) {
        auto it = j.find(key);
        if (it == j.end()) return false;
        // A single number fills all three axes, so "scale": 2 gives (2, 2, 2).
        if (it->is_number()) {
            out = glm::vec3(it->get<float>());
            return true;
        }
        if (it->is_array() && it->size() == 3 && (*it)[0].is_number() && (*it)[1].is_number() &&
            (*it)[2].is_number()) {
            out = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
            return true;
        }
        Error(source + ": node \"" + node.Name() + "\" has a bad \"" + key + "\"");
        return false;
    };
    glm::vec3 v;
    if (vec("position", v)) node.SetLocalPosition(v);
    if (vec("rotation", v)) node.SetLocalEulerAngles(v);
    if (vec("scale", v)) node.SetLocalScale(v);
    if (auto it = j.find("layer"); it != j.end() && it->is_number_integer()) {
        // A camera's culling mask has one bit per layer.
        if (it->get<long long>() >= 0 && it->get<long long>() < 32) node.SetLayer(it->get<int>());
        else Error(source + ": node \"" + node.Name() + "\" has a bad \"layer\"");
    }
    if (auto it = j.find("active"); it != j.end() && it->is_boolean()) node.SetActive(it->get<bool>());
}

// Notes which new object stands for the described one. DescribeNode writes these "_id" values, so
// they matter mainly when cloning; an absent or malformed one is ignored.
void RecordId(const nlohmann::json& j, ObjectId created, Build& build) {
    auto it = j.find("_id");
    if (it == j.end() || !it->is_string()) return;
    ObjectId original;
    if (std::sscanf(it->get<std::string>().c_str(), "@%u:%u", &original.index, &original.generation) == 2)
        build.remap[ReferenceResolver::Key(original)] = created;
}

std::unique_ptr<Node> BuildNode(const nlohmann::json& j, const std::string& source, Node* templateRoot,
                                Build& build, int depth);

// Builds the template named by a placement node, then applies the placement's name, transform and
// "set" overrides to its root. "components" or "children" written beside "template" are not read.
std::unique_ptr<Node> BuildNested(const nlohmann::json& j, const std::string& source, Node* outerRoot,
                                  Build& build, int depth) {
    const std::string path = j["template"].get<std::string>();
    if (depth >= kMaxNesting) {
        Error(source + ": templates nested too deep at \"" + path + "\"");
        return nullptr;
    }
    const nlohmann::json* nested = ContentStore::Json(path);
    if (!nested || !nested->is_object()) {
        Error(source + ": missing template \"" + path + "\"");
        return nullptr;
    }
    // The null root makes the nested template its own reference root, so its paths keep their
    // meaning wherever it is placed.
    std::unique_ptr<Node> node = BuildNode(*nested, path, nullptr, build, depth + 1);
    if (!node) return nullptr;
    if (auto it = j.find("name"); it != j.end() && it->is_string()) node->SetName(it->get<std::string>());
    ReadTransform(j, *node, source);
    RecordId(j, node->Id(), build);
    if (auto set = j.find("set"); set != j.end() && set->is_object()) {
        for (auto& [typeName, fields] : set->items()) {
            Component* target = nullptr;
            for (const auto& c : node->Components())
                if (typeName == c->TypeName()) target = c.get();
            if (!target) {
                Error(source + ": \"" + path + "\" has no component " + typeName + " to set");
                continue;
            }
            // The template's own fields were queued inside BuildNode above, and the queue is read
            // in order, so overrides land last and win. If the template sets a field to 1 and
            // "set" gives 2, it ends at 2. References in overrides start from the outer root,
            // because the placing description wrote them.
            build.pending.push_back({target->Id(), &fields, outerRoot ? outerRoot : node.get(), source});
        }
    }
    return node;
}

// Builds one node with its subtree and queues the fields of its components. A null result means
// this node could not be built; a bad component or child is reported and left out while the rest
// goes on.
std::unique_ptr<Node> BuildNode(const nlohmann::json& j, const std::string& source, Node* templateRoot,
                                Build& build, int depth) {
    if (!j.is_object()) {
        Error(source + ": a node must be a JSON object");
        return nullptr;
    }
    if (j.contains("template") && j["template"].is_string()) return BuildNested(j, source, templateRoot, build, depth);
    const std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "Node";
    auto node = std::make_unique<Node>(name);
    // A node built without a template root is the root itself, and its descendants receive it
    // through the recursion.
    Node* root = templateRoot ? templateRoot : node.get();
    ReadTransform(j, *node, source);
    RecordId(j, node->Id(), build);
    if (auto it = j.find("components"); it != j.end() && it->is_array()) {
        for (const auto& cj : *it) {
            const std::string type = cj.contains("type") && cj["type"].is_string() ? cj["type"].get<std::string>() : "";
            std::unique_ptr<Component> component = ComponentRegistry::Create(type);
            if (!component) {
                Error(source + ": node \"" + name + "\" has an unknown component type \"" + type + "\"");
                continue;
            }
            // Taken before the move, which leaves the unique_ptr empty.
            Component* raw = component.get();
            node->AddComponent(std::move(component));
            RecordId(cj, raw->Id(), build);
            build.pending.push_back({raw->Id(), &cj, root, source});
        }
    }
    if (auto it = j.find("children"); it != j.end() && it->is_array() && !it->empty()) {
        // The level lives in Build rather than in a parameter, so it keeps counting through nested
        // templates. A top node is built at level 0 and its children at level 1; a node at level
        // 256 is kept without its children.
        if (build.level >= kMaxLevels) {
            Error(source + ": node \"" + name + "\" is nested deeper than " + std::to_string(kMaxLevels) +
                  " levels; its children are left out");
            return node;
        }
        ++build.level;
        for (const auto& child : *it)
            if (auto built = BuildNode(child, source, root, build, depth)) node->AddChild(std::move(built));
        --build.level;
    }
    return node;
}

// Second pass: resolves each queued component and lets its Visit pull values from the JSON. It
// must run after BuildNode is finished, because the identity map is complete only then.
void ReadPendingFields(Build& build) {
    for (const PendingFields& p : build.pending) {
        // The cast holds because the ids queued are those of components.
        auto* component = static_cast<Component*>(Object::Resolve(p.component));
        if (!component) continue;
        // Made anew for each entry, since entries from different templates have different roots.
        ReferenceResolver resolver(p.root, build.scene, &build.remap);
        JsonReadVisitor reader(*p.fields, resolver, p.source);
        component->Visit(reader);
        errorCount += reader.Errors();
    }
}

// Hands ownership to the parent or, without one, to the scene, which must then not be null.
Node* Place(std::unique_ptr<Node> node, Node* parent, Scene* scene) {
    if (parent) return parent->AddChild(std::move(node));
    return scene->AdoptRoot(std::move(node));
}

// An explicit scene wins, then the parent's scene, then the active one.
Scene* SceneFor(Node* parent, Scene* scene) {
    if (scene) return scene;
    if (parent && parent->GetScene()) return parent->GetScene();
    return Scene::Active();
}

// Describes a node and, recursively, its children in the form BuildNode reads, adding an "_id" to
// nodes and components so that a clone can re-point its internal references.
nlohmann::json DescribeNode(const Node* node) {
    nlohmann::json j;
    j["_id"] = ReferenceResolver::IdText(node->Id());
    j["name"] = node->Name();
    j["active"] = node->ActiveSelf();
    j["layer"] = node->Layer();
    const glm::vec3 p = node->LocalPosition(), r = node->LocalEulerAngles(), s = node->LocalScale();
    j["position"] = {p.x, p.y, p.z};
    j["rotation"] = {r.x, r.y, r.z};
    j["scale"] = {s.x, s.y, s.z};
    auto writeRef = [](ObjectId id) -> nlohmann::json {
        // A reference to an object that no longer exists is written as null instead of a stale
        // identity.
        if (!Object::Resolve(id)) return nullptr;
        return ReferenceResolver::IdText(id);
    };
    nlohmann::json components = nlohmann::json::array();
    for (const auto& c : node->Components()) {
        nlohmann::json cj;
        JsonWriteVisitor writer(cj, writeRef);
        c->Visit(writer);
        // Written after the visit, so a field named "type" or "_id" cannot replace these two
        // entries.
        cj["type"] = c->TypeName();
        cj["_id"] = ReferenceResolver::IdText(c->Id());
        components.push_back(std::move(cj));
    }
    j["components"] = std::move(components);
    nlohmann::json children = nlohmann::json::array();
    for (const auto& child : node->Children()) children.push_back(DescribeNode(child.get()));
    j["children"] = std::move(children);
    return j;
}

}

Node* Template::Instantiate(const Asset& asset, Node* parent, Scene* scene) {
    return Instantiate(asset.path, parent, scene);
}

Node* Template::Instantiate(const std::string& path, Node* parent, Scene* scene) {
    const nlohmann::json* description = ContentStore::Json(path);
    if (!description) {
        Error("missing template \"" + path + "\"");
        return nullptr;
    }
    return Instantiate(*description, path, parent, scene);
}

Node* Template::Instantiate(const nlohmann::json& description, const std::string& source, Node* parent,
                            Scene* scene) {
    Build build{SceneFor(parent, scene), {}, {}, {}};
    std::unique_ptr<Node> root = BuildNode(description, source, nullptr, build, 0);
    // Without a scene to go to, the built tree is destroyed here and the caller gets null.
    if (!root || !build.scene) return nullptr;
    // Fields are filled before Place, so hooks that run on entering the scene see the final
    // values.
    ReadPendingFields(build);
    return Place(std::move(root), parent, build.scene);
}

int Template::Validate(const nlohmann::json& description, const std::string& source) {
    int errors = 0;
    BuildDetached(description, source, errors);
    return errors;
}

std::unique_ptr<Node> Template::BuildDetached(const nlohmann::json& description, const std::string& source,
                                              int& errors) {
    const int before = errorCount;
    // With no scene, references that start with "/" find no node.
    Build build{nullptr, {}, {}, {}};
    std::unique_ptr<Node> root = BuildNode(description, source, nullptr, build, 0);
    if (root) ReadPendingFields(build);
    // The difference leaves the shared counter running, so these errors also show up in the next
    // TakeErrorCount.
    errors = errorCount - before;
    return root;
}

Node* Template::Clone(const Node* original, Node* parent, Scene* scene) {
    if (!original) return nullptr;
    // Kept in a local until Instantiate returns, because the queued fields point into it.
    const nlohmann::json description = DescribeNode(original);
    return Instantiate(description, "copy of " + original->Name(), parent, scene);
}

nlohmann::json Template::Describe(const Node* root) { return DescribeNode(root); }

// A scene is built once, so its description is read without being cached.
bool Template::LoadScene(const std::string& path, Scene& scene) {
    nlohmann::json description;
    if (!ContentStore::ReadJson(path, description) || !description.contains("roots") ||
        !description["roots"].is_array()) {
        Error("scene \"" + path + "\" is missing or has no \"roots\" list");
        return false;
    }
    // One Build serves the whole file, so identities are mapped across roots as well.
    Build build{&scene, {}, {}, {}};
    std::vector<std::unique_ptr<Node>> roots;
    // A root that fails to build is skipped; the others still load and the result stays true.
    for (const auto& rj : description["roots"])
        if (auto root = BuildNode(rj, path, nullptr, build, 0)) roots.push_back(std::move(root));
    // Cross-root references need every root in the scene, but hooks must wait for the fields.
    std::vector<Node*> placed;
    std::vector<bool> wasActive;
    for (auto& root : roots) {
        // Remembers the described state before switching the root off, so a root meant to be
        // inactive stays so after the fields are read.
        wasActive.push_back(root->ActiveSelf());
        root->SetActive(false);
        placed.push_back(scene.AdoptRoot(std::move(root)));
    }
    ReadPendingFields(build);
    for (size_t i = 0; i < placed.size(); ++i) placed[i]->SetActive(wasActive[i]);
    return true;
}

int Template::TakeErrorCount() {
    const int count = errorCount;
    errorCount = 0;
    return count;
}

}
