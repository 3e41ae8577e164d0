#pragma once
#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {
class Node;
}

// Loads everything under the content folder (ContentStore::Root) without a scene and writes
// one line per problem a content author can make, then "content: N problems" or "content: clean".
class ContentCheck {
public:
    explicit ContentCheck(std::ostream& out);
    // 0 when the content is clean, 1 otherwise.
    int Run();

private:
    void CheckJsonSyntax();
    void CheckPictures();
    void CheckSeries();
    void CheckNodeFiles();
    void CheckTemplate(const std::string& asset, const nlohmann::json& description);
    void CheckScene(const std::string& asset, const nlohmann::json& description);
    void CheckBuiltTree(const std::string& asset, const engine::Node& root);
    void CheckMap(const std::string& file, const engine::Node& map);
    std::unique_ptr<engine::Node> BuildNamedTemplate(const std::string& asset);
    void CheckKeyTemplate(const std::string& asset);
    void CheckContestantTemplate(const std::string& asset);
    void CheckDeclared(const std::string& file, const nlohmann::json& node, const std::string& nodePath);
    void CheckRequiredChildren(const std::string& file, const nlohmann::json& node, const std::string& nodePath);
    void CheckAssetFields(const std::string& file, const std::string& nodePath, const std::string& type,
                          const nlohmann::json& fields, bool withDefaults);
    void CheckController(const std::string& asset);
    void CheckThisOrThatBank();
    void CheckQuizBank();
    void CheckQuestionText(const std::string& file, int line, const std::string& question);
    void AddLookedUpKey(const std::string& key);
    void CheckEffects();
    void CheckTranslations();
    void CheckCapitalSentence(const std::string& file, const std::map<std::string, std::string>& table);

    void ReportLogLines(size_t mark, const std::string& tag);
    void Problem(const std::string& line);
    void Info(const std::string& line);

    std::ostream& out_;
    std::set<std::string> reported_;
    int problems_ = 0;
    std::vector<std::string> jsonAssets_;  // content paths of the JSON files that parse
    std::set<std::string> checkedNamedTemplates_;
    std::set<std::string> lookedUpKeys_;  // translation keys the game asks for
    bool hasSoundManager_ = false;
};
