/*
 * Checks a content folder by loading it much as the game does, and prints one line per problem and
 * a final count. Run calls the passes in an order they depend on: the syntax pass collects the
 * JSON files that CheckNodeFiles walks, that walk finds out whether CheckEffects has work to do,
 * and the two question banks gather the keys that CheckTranslations looks for. Node files are
 * really built, and what the engine logs meanwhile is turned into problems. Problem drops repeats,
 * so passes may find the same fault twice.
 */
#include "app/ContentCheck.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <memory>
#include <ostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "content/QuestionData.h"
#include "content/ResourcesManager.h"
#include "engine/anim/AnimatorController.h"
#include "engine/content/ContentStore.h"
#include "engine/content/PngHeader.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/Template.h"
#include "framework/AResourcesManager.h"
#include "framework/I18nResourcesManager.h"
#include "framework/SoundResourcesManager.h"
#include "screens/MenuGame.h"
#include "util/OvNodeExtensions.h"

using engine::ComponentRegistry;
using engine::ContentStore;
using engine::Node;
using nlohmann::json;
using Orvanta::OvNodeExtensions;
using Orvanta::Playframe::AResourcesManager;
using Kind = AResourcesManager::Kind;

namespace {

namespace fs = std::filesystem;

// Used both to load the series and, in CheckBuiltTree, to tell from its path that a template is a
// numbered map.
constexpr const char* kMapSeries = "Maps/Map";

// The numbered series the content catalogue loads when it is created.
struct Series {
    // The number is appended directly, so "Maps/Map" stands for "Maps/Map0", "Maps/Map1" and so
    // on.
    const char* path;
    Kind kind;
};
constexpr Series kSeries[] = {
    {kMapSeries, Kind::Template},
    {"Characters/Character", Kind::Template},
    {"DeathSprites/Death", Kind::Sprite},
    {"AnimationsPlayer/Idles/Idle", Kind::AnimationClip},
    {"AnimationsPlayer/PushButton1/PushButton1-", Kind::AnimationClip},
    {"AnimationsPlayer/PushButton2/PushButton2-", Kind::AnimationClip},
    {"AnimationsPlayer/WinSteps/WinStep", Kind::AnimationClip},
    {"AnimationsPlayer/WinGames/WinGame", Kind::AnimationClip},
};

// Every effect name the game plays through the sound manager.
constexpr const char* kEffectNames[] = {
    "button", "player-pressButton", "player-winStep", "applaud", "equal", "coin", "uibonuses-bonus",
    "player-buy", "player-select", "uikey-keyTake", "uikey-giftOpen", "uitrophies-trophyInGame", "uiunlock-unlock",
};

// Folders of text items (key maps and question lists), never node descriptions.
constexpr const char* kTextFolders[] = {"QuestionsTot/", "QuestionsQuiz/", "I18n/", "I18nBase/"};

// Ends the search for a name when templates place one another in a circle.
constexpr int kMaxNesting = 16;
// As deep as the game builds a node tree; the shipped content stays within 20.
constexpr int kMaxJsonLevels = 256;

// Searching backwards from position 0 tests the start alone, without scanning the rest of the
// text.
bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// The folder names end in a slash, so "I18n/" does not match "I18nBase/"; each has to be listed.
bool InTextFolder(const std::string& asset) {
    return std::any_of(std::begin(kTextFolders), std::end(kTextFolders),
                       [&](const char* folder) { return StartsWith(asset, folder); });
}

// The file of a content path, relative to the content folder ("Maps/Map0" -> "Maps/Map0.json").
std::string FileOf(const std::string& asset) {
    const auto file = ContentStore::FindFile(asset);
    // An asset without a file keeps its content path, so a report can still name it.
    if (!file) return asset;
    return fs::path(*file).lexically_relative(ContentStore::Root()).generic_string();
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

int LineOf(const std::string& text, size_t offset) {
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

std::string AtLine(int line) { return line > 0 ? "line " + std::to_string(line) + ": " : ""; }

// A position counted over the whole log, not within the lines still kept: with first index 100 and
// 50 lines kept, the next line is number 150.
size_t LogMark() { return engine::Log::FirstIndex() + engine::Log::Lines().size(); }

std::vector<std::string> LogLinesSince(size_t mark) {
    const auto& lines = engine::Log::Lines();
    const size_t first = engine::Log::FirstIndex();
    std::vector<std::string> texts;
    // The log may have dropped old lines since the mark. With mark 150 and first index 120,
    // reading starts at 30; with first index 160 the marked place is gone and reading starts at 0.
    for (size_t i = mark > first ? mark - first : 0; i < lines.size(); ++i) texts.push_back(lines[i].text);
    return texts;
}

// "Maps/Map0: node ..." -> "Maps/Map0.json: node ...".
std::string WithFileName(const std::string& text) {
    // Cuts at the first colon or space, whichever comes first. When the part before it names no
    // content file, the text is returned unchanged.
    const size_t end = text.find_first_of(": ");
    if (end == std::string::npos || end == 0) return text;
    const std::string source = text.substr(0, end);
    if (!ContentStore::FindFile(source)) return text;
    return FileOf(source) + text.substr(end);
}

// The number of a series item ("Map12" after "Map" is 12), or -1 when the name is not one.
int NumberAfter(const std::string& prefix, const std::string& name) {
    if (!StartsWith(name, prefix)) return -1;
    const std::string digits = name.substr(prefix.size());
    // The loader builds names from plain numbers, so "Map01" is no item of the series. Nine digits
    // at most keep stoi within the range of int.
    if (digits.empty() || digits.size() > 9 || (digits.size() > 1 && digits[0] == '0')) return -1;
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return -1;
    return std::stoi(digits);
}

bool IsPlacement(const json& node) {
    return node.is_object() && node.contains("template") && node["template"].is_string();
}

bool IsNodeDescription(const json& j) {
    return j.is_object() && (j.contains("components") || j.contains("children") || IsPlacement(j));
}

// The name the built node will carry.
std::string NodeName(const json& node, int depth = 0) {
    if (!node.is_object()) return "Node";
    // A placement's own name wins over the name of the template it places.
    if (const auto it = node.find("name"); it != node.end() && it->is_string()) return it->get<std::string>();
    if (IsPlacement(node) && depth < kMaxNesting)
        if (const json* nested = ContentStore::Json(node["template"].get<std::string>()))
            return NodeName(*nested, depth + 1);
    return "Node";
}

// Which fields of a component type name content and which refer to nodes or components.
class FieldKinds : public engine::PartialFieldVisitor {
public:
    // The visited component is newly created, so the paths found in it are the type's defaults.
    std::map<std::string, std::vector<std::string>> assets;  // field -> default content paths
    std::set<std::string> references;

    using PartialFieldVisitor::Field;
    void Field(const char* name, engine::Asset& value) override { assets[name] = {value.path}; }
    void Field(const char* name, std::vector<engine::Asset>& values) override {
        std::vector<std::string>& paths = assets[name];
        for (const engine::Asset& a : values) paths.push_back(a.path);
    }

protected:
    // Just the field name matters here; the checks read the reference text from the JSON.
    void Reference(const char* name, engine::ObjectId&, const RefType&) override { references.insert(name); }
    void References(const char* name, std::vector<engine::ObjectId>&, const RefType&) override {
        references.insert(name);
    }
};

// What the checks need to know about a component type, learned once from a throwaway instance.
struct TypeInfo {
    FieldKinds fields;
    bool desk = false;
    bool player = false;
};

// Null for a type the registry does not know.
const TypeInfo* InfoOf(const std::string& type) {
    // Unknown types are stored as null, so they are not created again either. Entries stay for the
    // whole run, and the returned pointers stay valid as the map grows.
    static std::map<std::string, std::unique_ptr<TypeInfo>> cache;
    if (const auto it = cache.find(type); it != cache.end()) return it->second.get();
    std::unique_ptr<TypeInfo> info;
    if (std::unique_ptr<engine::Component> component = ComponentRegistry::Create(type)) {
        info = std::make_unique<TypeInfo>();
        // Visiting the new component fills in which of its fields hold assets and which hold
        // references.
        component->Visit(info->fields);
        info->desk = ComponentRegistry::IsA(component.get(), "Desk");
        info->player = ComponentRegistry::IsA(component.get(), "Player");
    }
    return (cache[type] = std::move(info)).get();
}

// Calls fn with the type and fields of each component a node description declares itself.
void ForEachDeclaredComponent(const json& node, const std::function<void(const std::string&, const json&)>& fn) {
    const auto components = node.find("components");
    if (components == node.end() || !components->is_array()) return;
    // Entries that are no object or have no type text are passed over.
    for (const json& c : *components)
        if (c.is_object() && c.contains("type") && c["type"].is_string()) fn(c["type"].get<std::string>(), c);
}

// An asset field may hold one path or a list of them. Any other kind of value gives no paths.
std::vector<std::string> AssetPaths(const json& value) {
    std::vector<std::string> paths;
    if (value.is_string()) paths.push_back(value.get<std::string>());
    if (value.is_array())
        for (const json& item : value)
            if (item.is_string()) paths.push_back(item.get<std::string>());
    return paths;
}

bool HasComponent(const Node& node, const char* type) {
    return std::any_of(node.Components().begin(), node.Components().end(),
                       [type](const auto& c) { return ComponentRegistry::IsA(c.get(), type); });
}

// The node or a descendant carrying that type; inactive subtrees count only when asked.
bool HasComponentBelow(const Node& node, const char* type, bool activeOnly) {
    // An inactive node hides everything below it, so an active Camera under an inactive parent
    // does not count.
    if (activeOnly && !node.ActiveSelf()) return false;
    if (HasComponent(node, type)) return true;
    return std::any_of(node.Children().begin(), node.Children().end(),
                       [&](const auto& child) { return HasComponentBelow(*child, type, activeOnly); });
}

// Visits a node before its children and includes inactive nodes.
void ForEachComponent(const Node& node, const std::function<void(engine::Component&)>& fn) {
    for (const auto& c : node.Components()) fn(*c);
    for (const auto& child : node.Children()) ForEachComponent(*child, fn);
}

// A scene's roots are checked as the children of one common root, so references are rebased:
// "/Root/A" becomes "Root/A", and "A" inside the root R (relative to R) becomes "R/A".
std::string RebasedReference(const std::string& text, const std::string& rootName) {
    // References starting with "@" are not paths and stay as they are.
    if (StartsWith(text, "@")) return text;
    if (StartsWith(text, "/")) return text.substr(1);
    const size_t hash = text.find('#');
    // The type suffix is set aside while the path is extended: within root R, "A/B#Button" becomes
    // "R/A/B#Button", and "#Button" alone becomes "R#Button".
    const std::string path = text.substr(0, hash);
    const std::string type = hash == std::string::npos ? "" : text.substr(hash);
    return rootName + (path.empty() ? "" : "/" + path) + type;
}

void RebaseFields(json& fields, const std::string& type, const std::string& rootName) {
    const TypeInfo* info = InfoOf(type);
    if (!info || !fields.is_object()) return;
    // Only fields known to be references are rewritten, since any other text may start with a
    // slash by chance. Fields of an unknown type are left alone.
    for (const std::string& name : info->fields.references) {
        const auto it = fields.find(name);
        if (it == fields.end()) continue;
        if (it->is_string()) *it = RebasedReference(it->get<std::string>(), rootName);
        if (it->is_array())
            for (json& item : *it)
                if (item.is_string()) item = RebasedReference(item.get<std::string>(), rootName);
    }
}

void RebaseReferences(json& node, const std::string& rootName) {
    if (!node.is_object()) return;
    if (IsPlacement(node)) {
        // Of a placed template only the "set" values belong to this scene. References inside the
        // template refer to its own tree and must not be changed.
        if (const auto set = node.find("set"); set != node.end() && set->is_object())
            for (auto& [type, fields] : set->items()) RebaseFields(fields, type, rootName);
        return;
    }
    if (const auto components = node.find("components"); components != node.end() && components->is_array())
        for (json& c : *components)
            if (c.is_object() && c.contains("type") && c["type"].is_string())
                RebaseFields(c, c["type"].get<std::string>(), rootName);
    if (const auto children = node.find("children"); children != node.end() && children->is_array())
        for (json& child : *children) RebaseReferences(child, rootName);
}

// Counts how far the JSON reader has read, so a SAX handler knows the line of each value.
struct CountingIterator {
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    const char* at;
    const char* begin;
    // Points to the counter the recorder reads, so each step of the parser is seen there at once.
    size_t* consumed;

    reference operator*() const { return *at; }
    // The count is worked out from the position and not increased, so stepping a copy over the
    // same character does not count it twice.
    CountingIterator& operator++() {
        ++at;
        *consumed = static_cast<size_t>(at - begin);
        return *this;
    }
    CountingIterator operator++(int) {
        CountingIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const CountingIterator& other) const { return at == other.at; }
    bool operator!=(const CountingIterator& other) const { return at != other.at; }
};

// The line of every value of a JSON text down to two levels, by its path ("" the top value, "/answers/3").
class LineRecorder : public nlohmann::json_sax<json> {
public:
    // Enough for "/3" in a quiz list and "/answers/3" in the other bank.
    static constexpr size_t kRecordedLevels = 2;

    // Both arguments are kept as references and must outlive the recorder; consumed changes while
    // the parser runs.
    LineRecorder(const std::string& text, const size_t& consumed) : text_(text), consumed_(consumed) {}

    std::map<std::string, int> lines;

    bool null() override { return Scalar(); }
    bool boolean(bool) override { return Scalar(); }
    bool number_integer(number_integer_t) override { return Scalar(); }
    bool number_unsigned(number_unsigned_t) override { return Scalar(); }
    bool number_float(number_float_t, const string_t&) override { return Scalar(); }
    bool string(string_t&) override { return Scalar(); }
    bool binary(binary_t&) override { return Scalar(); }
    bool start_object(std::size_t) override { return Open(false); }
    // The parser reports a key before its value, so the path is ready when the value is recorded.
    // Keys come only inside an object, so a frame is there.
    bool key(string_t& name) override {
        frames_.back().key = name;
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(true); }
    bool end_array() override { return Close(); }
    // Returning false stops the parser; lines found before the error are kept.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    // One open array or object. Arrays use index and objects use key, as the next part of the
    // path.
    struct Frame {
        bool array;
        size_t index = 0;
        std::string key;
    };

    // The line of the last character read: the opening brace, bracket or quote of the value.
    int CurrentLine() {
        // The last character is left out because the parser reads one past a number to find its
        // end; if that is a newline, the number still belongs to the line before it.
        const size_t last = consumed_ > 0 ? consumed_ - 1 : 0;
        // Counting goes on from where the last call stopped, so the text is scanned once in total,
        // however many values are recorded.
        for (; counted_ < last && counted_ < text_.size(); ++counted_)
            if (text_[counted_] == '\n') ++newlines_;
        return 1 + newlines_;
    }
    // Inside "answers" at index 3 the frames give "/answers/3"; with no open frame the path is
    // empty, which stands for the top value.
    std::string Path() const {
        std::string path;
        for (const Frame& f : frames_) path += "/" + (f.array ? std::to_string(f.index) : f.key);
        return path;
    }
    // Only the levels the checks name ("/3", "/answers/3"): a path per deep value would cost the
    // square of the nesting.
    void Record() {
        if (frames_.size() <= kRecordedLevels) lines[Path()] = CurrentLine();
    }
    // Moves an array on after a whole element, so a nested list or object counts as one.
    void Advance() {
        if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
    }
    bool Scalar() {
        Record();
        Advance();
        return true;
    }
    bool Open(bool array) {
        // Recorded before its frame is pushed, so the container gets its own path and not that of
        // its first child.
        Record();
        frames_.push_back({array, 0, ""});
        return true;
    }
    bool Close() {
        // The frame must go first: Advance then moves the parent's index, not that of the
        // container just closed.
        frames_.pop_back();
        Advance();
        return true;
    }

    const std::string& text_;
    const size_t& consumed_;
    std::vector<Frame> frames_;
    // Offset up to which newlines_ is already complete; it only grows.
    size_t counted_ = 0;
    int newlines_ = 0;
};

std::map<std::string, int> LinesOf(const std::string& text) {
    size_t consumed = 0;
    LineRecorder recorder(text, consumed);
    const char* begin = text.data();
    // Iterators and recorder share consumed, which ties each parser event to a place in the text.
    // The last two flags demand that the whole text is one value and let comments pass.
    json::sax_parse(CountingIterator{begin, begin, &consumed}, CountingIterator{begin + text.size(), begin, &consumed},
                    &recorder, json::input_format_t::json, true, true);
    return recorder.lines;
}

// Returns 0 for a path without a line, which AtLine leaves out of the message.
int LineAt(const std::map<std::string, int>& lines, const std::string& path) {
    const auto it = lines.find(path);
    return it == lines.end() ? 0 : it->second;
}

// A parsed text item of a question folder, with the line of each value; none when it does not
// parse (the syntax pass reports that).
struct TextItem {
    std::string file;
    json value;
    std::map<std::string, int> lines;
};

std::vector<TextItem> TextItems(const std::string& folder) {
    std::vector<TextItem> items;
    for (const std::string& name : ContentStore::List(folder)) {
        const std::string asset = folder + "/" + name;
        // Items that the game's own loader does not deliver as text are passed over, so the bank
        // checks see what the game would see.
        if (!AResourcesManager::Load(Kind::Text, asset)) continue;
        const auto text = ContentStore::ReadText(asset);
        TextItem item{FileOf(asset), {}, {}};
        std::string error;
        if (!text || !ContentStore::ParseJson(*text, item.value, error)) continue;
        // The text is parsed a second time, because the JSON value itself does not keep line
        // numbers.
        item.lines = LinesOf(*text);
        items.push_back(std::move(item));
    }
    return items;
}

// Gives a list such as "answerRight", "answerWrong" with its quotes, or an empty text when nothing
// is missing. The question is left out for answer pairs, which share one question.
std::string MissingFields(const Orvanta::QuestionData& q, bool withQuestion) {
    std::vector<std::string> missing;
    if (withQuestion && q.question.empty()) missing.push_back("\"question\"");
    if (q.answerRight.empty()) missing.push_back("\"answerRight\"");
    if (q.answerWrong.empty()) missing.push_back("\"answerWrong\"");
    std::string list;
    for (const std::string& name : missing) list += (list.empty() ? "" : ", ") + name;
    return list;
}

// The country a capital question means: the text between the phrase and the question mark.
std::string MeantCountry(const std::string& question) {
    const std::string& phrase = Orvanta::MenuGame::CAPITAL_QUESTION;
    // The phrase has to be in the question; the caller makes sure by asking CapitalCountry first.
    size_t start = question.find(phrase) + phrase.size();
    if (start < question.size() && question[start] == ' ') ++start;
    // Without a question mark the length becomes very large and substr takes the rest of the text.
    return question.substr(start, question.find('?', start) - start);
}

// A whole capital question as a key: a language's own sentence for one country, which a language
// gives only where the country's name changes the sentence.
bool IsOwnCapitalSentence(const std::string& key) { return Orvanta::MenuGame::CapitalCountry(key).has_value(); }

// Every file under the content folder, relative to it, sorted.
std::vector<fs::path> ContentFiles() {
    std::vector<fs::path> files;
    std::error_code ec;
    // With the error code a root that cannot be opened gives no files instead of an exception.
    for (const auto& entry : fs::recursive_directory_iterator(ContentStore::Root(), ec))
        if (entry.is_regular_file()) files.push_back(entry.path().lexically_relative(ContentStore::Root()));
    // Directory order is not specified, so sorting keeps the report the same from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

std::string Percent(size_t part, size_t whole) {
    // Rounded down so that 100.0 means complete: 1999 of 2000 gives 999 tenths and prints 99.9.
    // With nothing to translate the result is 100.0.
    const double tenths = whole == 0 ? 1000.0 : std::floor(1000.0 * static_cast<double>(part) / whole);
    std::ostringstream text;
    text << std::fixed << std::setprecision(1) << tenths / 10.0;
    return text.str();
}

}

// Keeps a reference to the stream, which must outlive the check.
ContentCheck::ContentCheck(std::ostream& out) : out_(out) {}

int ContentCheck::Run() {
    engine::Log::SetEcho(false);  // the report below is the output; engine lines stay in the capture
    std::error_code ec;
    // Without a folder the passes are skipped, so a wrong path gives one problem and not one for
    // each expected item.
    if (!fs::is_directory(ContentStore::Root(), ec)) {
        Problem(ContentStore::Root() + ": no such content folder");
    } else {
        CheckJsonSyntax();
        CheckPictures();
        CheckSeries();
        CheckNodeFiles();
        CheckThisOrThatBank();
        CheckQuizBank();
        CheckEffects();
        CheckTranslations();
    }
    engine::Log::SetEcho(true);
    out_ << (problems_ == 0 ? std::string("content: clean") : "content: " + std::to_string(problems_) + " problems")
         << '\n';
    return problems_ == 0 ? 0 : 1;
}

void ContentCheck::CheckJsonSyntax() {
    for (const fs::path& file : ContentFiles()) {
        const std::string asset = (file.parent_path() / file.stem()).generic_string();
        const std::string extension = file.extension().string();
        // Text files are parsed as JSON in the question and language folders alone; elsewhere a
        // .txt file may hold anything.
        if (extension != ".json" && !(extension == ".txt" && InTextFolder(asset))) continue;
        // Reads the file directly and not through the store, so two files that differ only in
        // extension are both checked.
        std::ifstream in(fs::path(ContentStore::Root()) / file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // The walks below recurse through the tree, and their paths grow with its depth.
        if (const size_t past = engine::JsonNestingPastLimit(text.str(), kMaxJsonLevels); past != std::string::npos) {
            Problem(file.generic_string() + ": " + AtLine(LineOf(text.str(), past)) + "nested deeper than " +
                    std::to_string(kMaxJsonLevels) + " levels");
            // The file stays out of jsonAssets_ too, so the recursive node checks never get it.
            continue;
        }
        json value;
        std::string error;
        if (!ContentStore::ParseJson(text.str(), value, error)) Problem(file.generic_string() + ": " + error);
        else if (extension == ".json") jsonAssets_.push_back(asset);
    }
}

// The renderer refuses pictures this large before decoding them.
void ContentCheck::CheckPictures() {
    for (const fs::path& file : ContentFiles()) {
        if (file.extension() != ".png") continue;
        const std::string path = (fs::path(ContentStore::Root()) / file).string();
        // A picture whose header cannot be read is not reported here; this pass is about size.
        const std::optional<engine::PngHeader> header = engine::PngHeader::Read(path);
        if (header && !header->FitsDecoding()) Problem(file.generic_string() + ": " + engine::PngHeader::Refusal(path));
    }
}

// The loader stops at the first missing number: everything numbered after it is never loaded.
void ContentCheck::CheckSeries() {
    for (const Series& series : kSeries) {
        const std::string path = series.path;
        // Ends as the first number that does not load, which is where the game's loader stops as
        // well.
        int gap = 0;
        while (AResourcesManager::Load(series.kind, path + std::to_string(gap))) ++gap;
        // "AnimationsPlayer/PushButton1/PushButton1-" splits into the folder
        // "AnimationsPlayer/PushButton1" and the prefix "PushButton1-".
        const fs::path split(path);
        const std::string folder = split.parent_path().generic_string();
        const std::string prefix = split.filename().string();
        int nextFound = -1;
        for (const std::string& name : ContentStore::List(folder)) {
            const int number = NumberAfter(prefix, name);
            // Looks for the lowest later number that loads. With Map0, Map1, Map3 and Map4
            // present, gap is 2 and nextFound is 3; a series that simply ends leaves nextFound at
            // -1. Loading comes last in the test because it costs the most.
            if (number > gap && (nextFound < 0 || number < nextFound) &&
                AResourcesManager::Load(series.kind, folder + "/" + name))
                nextFound = number;
        }
        if (nextFound >= 0)
            Problem(path + std::to_string(gap) + " is missing but " + path + std::to_string(nextFound) + " exists");
    }
}

void ContentCheck::CheckNodeFiles() {
    for (const std::string& asset : jsonAssets_) {
        if (InTextFolder(asset)) continue;
        const json* description = ContentStore::Json(asset);
        if (!description || !description->is_object()) continue;
        // The content of a file decides how it is checked, not its folder. JSON with none of these
        // shapes is skipped.
        if (description->contains("roots")) CheckScene(asset, *description);
        else if (IsNodeDescription(*description)) CheckTemplate(asset, *description);
        else if (description->contains("states")) CheckController(asset);
    }
}

void ContentCheck::CheckTemplate(const std::string& asset, const json& description) {
    // Taken before the build, so only lines logged by this build are charged to this file.
    const size_t mark = LogMark();
    int errors = 0;
    const std::unique_ptr<Node> root = engine::Template::BuildDetached(description, asset, errors);
    ReportLogLines(mark, "[Template] ");
    // Works on the JSON and not on the built nodes, so it gives results even when the build
    // returned nothing.
    CheckDeclared(FileOf(asset), description, NodeName(description));
    if (root) CheckBuiltTree(asset, *root);
}

void ContentCheck::CheckScene(const std::string& asset, const json& description) {
    const std::string file = FileOf(asset);
    const json& roots = description["roots"];
    if (!roots.is_array()) {
        Problem(file + ": \"roots\" is not a list");
        return;
    }
    // One made-up parent holds the scene's roots, so that references from one root to another
    // resolve within a single detached tree.
    json combined = {{"name", asset}, {"children", json::array()}};
    for (const json& root : roots) {
        // The description is read-only here, so the references are rewritten in a copy.
        json rebased = root;
        RebaseReferences(rebased, NodeName(root));
        combined["children"].push_back(std::move(rebased));
    }
    const size_t mark = LogMark();
    int errors = 0;
    const std::unique_ptr<Node> built = engine::Template::BuildDetached(combined, asset, errors);
    ReportLogLines(mark, "[Template] ");
    // Uses the original roots, so reported node paths start at the root and not at the made-up
    // parent.
    for (const json& root : roots) CheckDeclared(file, root, NodeName(root));
    if (built) CheckBuiltTree(asset, *built);
}

void ContentCheck::CheckBuiltTree(const std::string& asset, const Node& root) {
    const std::string file = FileOf(asset);
    // For "Maps/Map12" the number is 12. A numbered map without AMap is a problem, while any other
    // template with an AMap root is checked as a map as well.
    const bool inMapSeries = NumberAfter(kMapSeries, asset) >= 0;
    if (HasComponent(root, "AMap")) CheckMap(file, root);
    else if (inMapSeries) Problem(file + ": the map's root has no AMap component");
    ForEachComponent(root, [this](engine::Component& c) {
        // Remembered across files; one sound manager anywhere is enough for the effects to be
        // checked.
        if (ComponentRegistry::IsA(&c, "SoundManager")) hasSoundManager_ = true;
        if (const auto* catalogue = dynamic_cast<const Orvanta::ResourcesManager*>(&c)) {
            if (!catalogue->key.Empty()) CheckKeyTemplate(catalogue->key.path);
            if (!catalogue->player.Empty()) CheckContestantTemplate(catalogue->player.path);
        }
    });
}

// The requirements differ in reach: "Players" needs a Desk on itself or below it, with no inactive
// node on the way, while "DeskPlayer" must carry the Desk itself. "Title" may be at any depth.
void ContentCheck::CheckMap(const std::string& file, const Node& map) {
    const Node* players = OvNodeExtensions::GetChildNodeByName(&map, "Players", false);
    if (!players) Problem(file + ": the map has no direct child \"Players\"");
    else if (!HasComponentBelow(*players, "Desk", true)) Problem(file + ": \"Players\" holds no Desk");
    const Node* deskPlayer = OvNodeExtensions::GetChildNodeByName(&map, "DeskPlayer", false);
    if (!deskPlayer) Problem(file + ": the map has no direct child \"DeskPlayer\"");
    else if (!HasComponent(*deskPlayer, "Desk")) Problem(file + ": \"DeskPlayer\" carries no Desk");
    if (!OvNodeExtensions::GetChildNodeByNameRec(&map, "Title", false)) Problem(file + ": no node \"Title\" below the map");
    if (!HasComponentBelow(map, "Camera", true)) Problem(file + ": no active Camera below the map");
}

// Templates named by the catalogue are built again here; their own problems were reported with their files.
std::unique_ptr<Node> ContentCheck::BuildNamedTemplate(const std::string& asset) {
    // Each named template is checked once, however many catalogues name it. Callers treat null as
    // nothing left to check.
    if (!checkedNamedTemplates_.insert(asset).second) return nullptr;
    const json* description = ContentStore::Json(asset);
    if (!description) return nullptr;
    int errors = 0;
    return engine::Template::BuildDetached(*description, asset, errors);
}

void ContentCheck::CheckKeyTemplate(const std::string& asset) {
    // A path that names nothing gives null here and is reported by CheckAssetFields.
    const std::unique_ptr<Node> key = BuildNamedTemplate(asset);
    if (key && !OvNodeExtensions::GetChildNodeByName(key.get(), "KeyRotation", false))
        Problem(FileOf(asset) + ": the key has no direct child \"KeyRotation\"");
}

void ContentCheck::CheckContestantTemplate(const std::string& asset) {
    const std::unique_ptr<Node> contestant = BuildNamedTemplate(asset);
    if (contestant && !HasComponent(*contestant, "Player"))
        Problem(FileOf(asset) + ": the contestant's root has no Player component");
}

// Checks what this description declares itself; placed templates are checked with their own files.
void ContentCheck::CheckDeclared(const std::string& file, const json& node, const std::string& nodePath) {
    if (!node.is_object()) return;
    if (IsPlacement(node)) {
        // A placement is checked just for the values it sets itself, without type defaults, since
        // a field it leaves out keeps what the template gave it.
        if (const auto set = node.find("set"); set != node.end() && set->is_object())
            for (const auto& [type, fields] : set->items()) CheckAssetFields(file, nodePath, type, fields, false);
        return;
    }
    ForEachDeclaredComponent(node, [&](const std::string& type, const json& fields) {
        // Defaults count here: a component that does not mention an asset field still uses the
        // default path of its type.
        CheckAssetFields(file, nodePath, type, fields, true);
    });
    CheckRequiredChildren(file, node, nodePath);
    // The path grows with the depth, so a message can name a node as "Root/Child".
    if (const auto children = node.find("children"); children != node.end() && children->is_array())
        for (const json& child : *children) CheckDeclared(file, child, nodePath + "/" + NodeName(child));
}

void ContentCheck::CheckRequiredChildren(const std::string& file, const json& node, const std::string& nodePath) {
    bool desk = false, player = false;
    ForEachDeclaredComponent(node, [&](const std::string& type, const json&) {
        if (const TypeInfo* info = InfoOf(type)) {
            desk = desk || info->desk;
            player = player || info->player;
        }
    });
    // Returning early spares a separate build for the many nodes that have neither component.
    if (!desk && !player) return;
    // Built on its own so that children placed from other templates count; its log lines were
    // already reported with the whole file.
    int errors = 0;
    const std::unique_ptr<Node> built = engine::Template::BuildDetached(node, file, errors);
    if (!built) return;
    // "Protection" may be at any depth below a Desk, but "Character" must be a direct child of the
    // Player's node.
    if (desk && !OvNodeExtensions::GetChildNodeByNameRec(built.get(), "Protection", false))
        Problem(file + ": node " + Quoted(nodePath) + " has a Desk but no \"Protection\" below it");
    if (player && !OvNodeExtensions::GetChildNodeByName(built.get(), "Character", false))
        Problem(file + ": node " + Quoted(nodePath) + " has a Player but no direct child \"Character\"");
}

void ContentCheck::CheckAssetFields(const std::string& file, const std::string& nodePath, const std::string& type,
                                    const json& fields, bool withDefaults) {
    const TypeInfo* info = InfoOf(type);
    if (!info || !fields.is_object()) return;
    for (const auto& [field, defaults] : info->fields.assets) {
        const auto it = fields.find(field);
        // A written value replaces the defaults completely; the defaults are used only when the
        // field is absent and withDefaults is set.
        const std::vector<std::string> paths = it != fields.end() ? AssetPaths(*it)
                                               : withDefaults    ? defaults
                                                                 : std::vector<std::string>{};
        // An empty path means that no asset is set, which is allowed.
        for (const std::string& path : paths)
            if (!path.empty() && !ContentStore::Exists(path))
                Problem(file + ": node " + Quoted(nodePath) + ": " + type + "." + field + " names " + Quoted(path) +
                        ", which does not exist");
    }
}

void ContentCheck::CheckController(const std::string& asset) {
    const std::string file = FileOf(asset);
    const size_t mark = LogMark();
    const engine::ControllerPtr controller = engine::AnimatorController::Load(asset);
    if (!controller) {
        // The loader gives the reason for a failure only in the log, so the lines about this
        // controller are picked out by their prefix, which is then replaced by the file name.
        const std::string prefix = "[Anim] animator controller " + Quoted(asset) + ": ";
        for (const std::string& line : LogLinesSince(mark))
            if (StartsWith(line, prefix)) Problem(file + ": " + line.substr(prefix.size()));
        return;
    }
    // A state without a clip is accepted.
    for (const auto& state : controller->states)
        if (!state.clip.empty() && !ContentStore::Exists(state.clip))
            Problem(file + ": state " + Quoted(state.name) + " plays " + Quoted(state.clip) + ", which does not exist");
}

void ContentCheck::CheckThisOrThatBank() {
    for (const TextItem& item : TextItems(Orvanta::ResourcesManager::QUESTIONS_TOT)) {
        if (!item.value.is_object()) {
            Problem(item.file + ": not a JSON object");
            continue;
        }
        // The question stands once at the top of the file and applies to each pair in "answers".
        const Orvanta::QuestionData shared = item.value.get<Orvanta::QuestionData>();
        if (shared.question.empty()) Problem(item.file + ": missing or empty \"question\"");
        else CheckQuestionText(item.file, LineAt(item.lines, "/question"), shared.question);
        const auto answers = item.value.find("answers");
        if (answers == item.value.end() || !answers->is_array() || answers->empty()) {
            Problem(item.file + ": no answers");
            continue;
        }
        for (size_t i = 0; i < answers->size(); ++i) {
            const Orvanta::QuestionData pair = (*answers)[i].get<Orvanta::QuestionData>();
            const std::string missing = MissingFields(pair, false);
            if (!missing.empty())
                Problem(item.file + ": " + AtLine(LineAt(item.lines, "/answers/" + std::to_string(i))) +
                        "missing or empty " + missing);
            // An incomplete pair still adds the answer it has; the empty one is dropped by
            // AddLookedUpKey.
            AddLookedUpKey(pair.answerRight);
            AddLookedUpKey(pair.answerWrong);
        }
    }
}

// The game skips an incomplete element, so its texts are never looked up.
void ContentCheck::CheckQuizBank() {
    for (const TextItem& item : TextItems(Orvanta::ResourcesManager::QUESTIONS_QUIZ)) {
        if (!item.value.is_array()) {
            Problem(item.file + ": not a JSON array");
            continue;
        }
        for (size_t i = 0; i < item.value.size(); ++i) {
            const Orvanta::QuestionData q = item.value[i].get<Orvanta::QuestionData>();
            // The index in the list is also the recorded path, so element 3 is found under "/3".
            const int line = LineAt(item.lines, "/" + std::to_string(i));
            if (!q.IsComplete()) {
                Problem(item.file + ": " + AtLine(line) + "missing or empty " + MissingFields(q, true));
                continue;
            }
            CheckQuestionText(item.file, line, q.question);
            AddLookedUpKey(q.answerRight);
            AddLookedUpKey(q.answerWrong);
        }
    }
}

// The display looks a capital question up as the phrase and the country it cuts out of the text.
void ContentCheck::CheckQuestionText(const std::string& file, int line, const std::string& question) {
    const auto country = Orvanta::MenuGame::CapitalCountry(question);
    if (!country) {
        // An ordinary question is translated as a whole, so its full text is the key.
        AddLookedUpKey(question);
        return;
    }
    // One translated sentence serves all countries, so phrase and country are separate keys.
    AddLookedUpKey(Orvanta::MenuGame::CAPITAL_QUESTION);
    AddLookedUpKey(*country);
    const std::string meant = MeantCountry(question);
    // The two cuts are made in different ways. Where they disagree, the game would look up a
    // country other than the one written in the question.
    if (*country != meant)
        Problem(file + ": " + AtLine(line) + "the country " + Quoted(meant) + " would be looked up as " +
                Quoted(*country) + " (cut at \"f \")");
}

void ContentCheck::AddLookedUpKey(const std::string& key) {
    // Missing texts are reported with their question file; as keys they would be reported again
    // for each language.
    if (!key.empty()) lookedUpKeys_.insert(key);
}

// Only content that holds the sound manager plays effects.
void ContentCheck::CheckEffects() {
    // Depends on CheckNodeFiles having built the scenes and templates before.
    if (!hasSoundManager_) return;
    const std::string folder = Orvanta::Playframe::SoundResourcesManager::EFFECTS_FOLDER;
    for (const char* name : kEffectNames)
        if (!AResourcesManager::Load(Kind::AudioClip, folder + "/" + name))
            Problem(folder + ": effect " + Quoted(name) + " has no clip");
}

void ContentCheck::CheckTranslations() {
    using Orvanta::Playframe::I18nResourcesManager;
    I18nResourcesManager tables;
    const size_t mark = LogMark();
    tables.Load();
    // Called for its log lines: tables are read here, between the mark and the report, so that
    // their errors are captured.
    for (const std::string& lang : tables.Languages()) tables.GetStrings(lang);
    ReportLogLines(mark, "[Playframe][I18N] ");
    std::set<std::string> keys = lookedUpKeys_;
    // A key that one language has is expected in the others. With three languages, a key found in
    // one table gives two problems.
    for (const std::string& lang : tables.Languages())
        for (const auto& [key, text] : *tables.GetStrings(lang))
            if (!key.empty() && !IsOwnCapitalSentence(key)) keys.insert(key);
    for (const std::string& lang : tables.Languages()) {
        const auto& table = *tables.GetStrings(lang);
        const std::string asset = std::string(I18nResourcesManager::FOLDER) + "/" + lang;
        const json* source = ContentStore::Json(asset);
        // Without this, a broken language file would give one more problem for every key.
        if (!source || !source->is_object()) continue;  // reported above
        const std::string file = FileOf(asset);
        size_t translated = 0;
        for (const std::string& key : keys) {
            const auto it = table.find(key);
            // An empty translation counts as missing.
            if (it == table.end() || it->second.empty()) Problem(file + ": no translation for " + Quoted(key));
            else ++translated;
        }
        CheckCapitalSentence(file, table);
        // Printed for information and not counted, so a complete language leaves the result at 0.
        Info(file + ": " + std::to_string(translated) + " of " + std::to_string(keys.size()) + " keys translated (" +
             Percent(translated, keys.size()) + "%)");
        const std::string flag = I18nResourcesManager::FLAGS_FOLDER + lang;
        if (!AResourcesManager::Load(Kind::Sprite, flag)) Problem(file + ": no flag picture " + Quoted(flag));
    }
}

// The capital phrase's translation is the sentence the country's name goes into.
void ContentCheck::CheckCapitalSentence(const std::string& file, const std::map<std::string, std::string>& table) {
    using Orvanta::MenuGame;
    const auto it = table.find(MenuGame::CAPITAL_QUESTION);
    // A missing or empty sentence is left to the key check; this one looks for the placeholder in
    // a sentence that is there.
    if (it != table.end() && !it->second.empty() && it->second.find(MenuGame::COUNTRY) == std::string::npos)
        Problem(file + ": the sentence of " + Quoted(MenuGame::CAPITAL_QUESTION) + " has no " + MenuGame::COUNTRY);
}

void ContentCheck::ReportLogLines(size_t mark, const std::string& tag) {
    // Lines of other engine parts may lie between; the tag selects the wanted ones and is cut off
    // before printing.
    for (const std::string& line : LogLinesSince(mark))
        if (StartsWith(line, tag)) Problem(WithFileName(line.substr(tag.size())));
}

void ContentCheck::Problem(const std::string& line) {
    // The same line is printed and counted once, so the final number is that of different
    // problems.
    if (!reported_.insert(line).second) return;
    out_ << line << '\n';
    ++problems_;
}

void ContentCheck::Info(const std::string& line) { out_ << line << '\n'; }
