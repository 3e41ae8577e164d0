/*
 * Starts the game as a child process and turns its JSON answers into plain values a test can
 * compare. Launch must come before any method that sends a command, because they all go through
 * game_. Ok and Step fail the test when a command is refused, while Field, State, Active and Click
 * fold a refusal or a time-out into null, -1 or false, so a test can probe for things that are not
 * there.
 */
#include "DriverFixture.h"

#include <filesystem>
#include <fstream>

using nlohmann::json;

json ShippedConfig() {
    std::ifstream in(std::filesystem::path(CROWDQUIZ_ASSETS) / "OVConfigData.json");
    // The two flags make bad JSON throw and let the file contain comments.
    return json::parse(in, nullptr, true, true);
}

void DriverFixture::Launch(const std::vector<std::string>& extra) {
    std::vector<std::string> args = {"--headless", "--seed", "5"};
    args.insert(args.end(), extra.begin(), extra.end());
    // The new process starts before the old one is released, so end a running game before
    // launching again on the same folder.
    game_ = std::make_unique<DriverProcess>(args, data_.Path());
    ASSERT_TRUE(game_->Started());
    time_ = realTime_ = 0.0;
}

json DriverFixture::Ok(const json& command) {
    json answer = game_->Command(command, 20000);
    EXPECT_TRUE(answer.is_object() && answer.value("ok", false)) << command.dump() << " -> " << answer.dump();
    // An empty object instead of null lets callers use value() with a default, which throws on
    // anything but an object.
    return answer.is_object() ? answer : json::object();
}

void DriverFixture::Step(double seconds) {
    const json answer = Ok({{"cmd", "step"}, {"seconds", seconds}});
    // A failed step leaves both clocks where they were.
    time_ = answer.value("time", time_);
    realTime_ = answer.value("realTime", realTime_);
}

json DriverFixture::Target(const std::string& type, const std::string& ref) {
    json target = {{"component", type}};
    if (!ref.empty()) target["ref"] = ref;
    return target;
}

json DriverFixture::Field(const std::string& type, const std::string& field) {
    const json answer = game_->Command({{"cmd", "get"}, {"component", type}, {"field", field}});
    return answer.is_object() && answer.value("ok", false) ? answer["value"] : json();
}

int DriverFixture::State(const std::string& type) {
    const json value = Field(type, "_state");
    return value.is_number_integer() ? value.get<int>() : -1;
}

bool DriverFixture::Active(const std::string& type, const std::string& ref) {
    json command = Target(type, ref);
    command["cmd"] = "active";
    const json answer = game_->Command(command);
    return answer.is_object() && answer.value("active", false);
}

bool DriverFixture::Click(const std::string& type, const std::string& ref) {
    json command = Target(type, ref);
    command["cmd"] = "click";
    const json answer = game_->Command(command);
    return answer.is_object() && answer.value("ok", false);
}
