/*
 * Checks that Log::Error stores and echoes each message as one line, with control characters
 * turned into visible escapes and other bytes, even invalid UTF-8, left as they are.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"

using engine::Log;

namespace {

TEST(LogTest, ControlCharactersAreEscapedSoEachCallIsOneLine) {
    const struct {
        std::string text;
        std::string logged;
    } cases[] = {
        {"plain text, \xc3\xa9 and \xff bytes", "plain text, \xc3\xa9 and \xff bytes"},
        {"http://host/a\r\nX-Forged: 1", "http://host/a\\r\\nX-Forged: 1"},
        {"tab\there", "tab\\there"},
        {"\x1b[2Jcleared", "\\x1b[2Jcleared"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"del\x7f", "del\\x7f"},
    };
    Log::SetEcho(true);
    for (const auto& c : cases) {
        // The capture wraps a single call, so the echo must equal that one line, prefix and
        // newline included.
        testing::internal::CaptureStderr();
        Log::Error(c.text);
        const std::string echoed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Log::Lines().back().text, c.logged);
        EXPECT_EQ(echoed, "[E] " + c.logged + "\n");
    }
}

}
