#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "DriverProcess.h"

// The framework configuration shipped in the assets folder.
nlohmann::json ShippedConfig();

// A test fixture around the game binary seen through the driver, on a data folder that outlives restarts.
class DriverFixture : public ::testing::Test {
protected:
    // Starts the game headless with seed 5 and the extra arguments; the clocks start at zero.
    void Launch(const std::vector<std::string>& extra);
    // Sends a command; a refused one fails the test.
    nlohmann::json Ok(const nlohmann::json& command);
    // Advances simulated time and keeps both clocks.
    void Step(double seconds);

    nlohmann::json Field(const std::string& type, const std::string& field);
    int State(const std::string& type);  // -1 when there is none
    bool Active(const std::string& type, const std::string& ref = "");
    // True when the button took the press.
    bool Click(const std::string& type, const std::string& ref);

    TempDir data_;
    std::unique_ptr<DriverProcess> game_;
    double time_ = 0.0, realTime_ = 0.0;

private:
    static nlohmann::json Target(const std::string& type, const std::string& ref);
};
