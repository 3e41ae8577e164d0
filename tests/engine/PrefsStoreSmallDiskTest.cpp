// The store on a tiny, full or read-only file system: a tmpfs of its own, mounted by the test;
// skipped where this process may not mount one.
#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <sys/mount.h>
#include <unistd.h>

namespace fs = std::filesystem;
using engine::Log;
using engine::PrefsStore;

namespace {

class SmallDisk : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "prefs-disk-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        if (mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=1m") != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
        mounted_ = true;
        file_ = (dir_ / "prefs.sqlite").string();
        Log::SetEcho(false);
        Log::Clear();
    }
    void TearDown() override {
        store_.Close();
        if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
        fs::remove_all(dir_);
    }

    // Writes a file until the disk has no room left.
    void FillTheDisk() const {
        std::ofstream filler(dir_ / "filler", std::ios::binary);
        const std::string block(4096, 'f');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) filler.flush();
    }
    void MakeReadOnly() const { ASSERT_EQ(mount(nullptr, dir_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0); }

    static std::string Text(int n) { return "text " + std::to_string(n) + std::string(200, 'x'); }

    size_t WriteFailures() const {
        size_t count = 0;
        for (const Log::Line& line : Log::Lines()) count += line.text.find(" failed: ") != std::string::npos;
        return count;
    }

    fs::path dir_;
    std::string file_;
    bool mounted_ = false;
    PrefsStore store_;
};

// A few KB of data written over and over, as many matches would, keeps fitting in 1 MB.
TEST_F(SmallDisk, ThousandsOfWritesFitInOneMegabyte) {
    ASSERT_TRUE(store_.Open(file_));
    for (int i = 0; i < 3000; ++i) {
        store_.SetInt("COINS1", i);
        store_.SetString("TEXT" + std::to_string(i % 20), Text(i));
        if (i % 10 == 0) store_.EndWriteBurst();
    }
    EXPECT_EQ(WriteFailures(), 0u);
    store_.Close();
    ASSERT_TRUE(store_.Open(file_));
    EXPECT_EQ(store_.GetInt("COINS1", -1), 2999);
    EXPECT_EQ(store_.GetString("TEXT19", ""), Text(2999));
}

// The log holds space the file system needs: a write that finds the disk full folds the log into
// the store, empties it and goes through.
TEST_F(SmallDisk, AWriteThatFindsTheDiskFullIsRetriedAfterEmptyingTheLog) {
    ASSERT_TRUE(store_.Open(file_));
    for (int key = 0; key < 20; ++key) store_.SetString("TEXT" + std::to_string(key), Text(key));
    store_.Close();
    ASSERT_TRUE(store_.Open(file_));
    for (int key = 0; key < 10; ++key) store_.SetString("TEXT" + std::to_string(key), Text(100 + key));
    FillTheDisk();
    for (int key = 10; key < 20; ++key) store_.SetString("TEXT" + std::to_string(key), Text(100 + key));
    EXPECT_EQ(WriteFailures(), 0u);
    for (int key = 0; key < 20; ++key) EXPECT_EQ(store_.GetString("TEXT" + std::to_string(key), ""), Text(100 + key));
    store_.Close();
    fs::remove(dir_ / "filler");
    ASSERT_TRUE(store_.Open(file_));
    EXPECT_EQ(store_.GetString("TEXT19", ""), Text(119));
}

// What is saved shows when the store cannot be written; what the session sets lasts until it closes.
TEST_F(SmallDisk, AStoreThatCannotBeWrittenOpensReadOnly) {
    for (const bool readOnlyFolder : {false, true}) {
        SCOPED_TRACE(readOnlyFolder ? "read-only folder" : "full disk");
        if (readOnlyFolder) {
            fs::remove(dir_ / "filler");
            fs::remove(dir_ / "prefs.sqlite.lock");
            MakeReadOnly();
        } else {
            ASSERT_TRUE(store_.Open(file_));
            store_.SetInt("COINS1", 200);
            store_.SetString("PSEUDO1", "Kim");
            store_.Close();
            FillTheDisk();
        }
        Log::Clear();
        ASSERT_TRUE(store_.Open(file_));
        EXPECT_TRUE(store_.IsReadOnly());
        EXPECT_EQ(store_.GetInt("COINS1", 0), 200);
        EXPECT_EQ(store_.GetString("PSEUDO1", ""), "Kim");
        EXPECT_EQ(store_.All().size(), 2u);
        store_.SetInt("COINS1", 250);
        store_.DeleteKey("PSEUDO1");
        EXPECT_EQ(store_.GetInt("COINS1", 0), 250) << "kept for the session";
        EXPECT_FALSE(store_.HasKey("PSEUDO1"));
        ASSERT_EQ(store_.All().size(), 1u);
        EXPECT_EQ(store_.All()[0].value, "250");
        EXPECT_EQ(WriteFailures(), 0u) << "said once at the opening, not at every write";
        size_t notices = 0;
        for (const Log::Line& line : Log::Lines()) notices += line.text.find("progress is not saved") != std::string::npos;
        EXPECT_EQ(notices, 1u);
        store_.Close();
    }
}

}
