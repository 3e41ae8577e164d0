/*
 * Checks the saved progress of the player: defaults, counters, owned characters and the form in
 * which values reach the store. Tests change values through DataManager or ADataManager and read
 * them back there or directly from the current PrefsStore, where a key carries an extra 1 at its
 * end. Writing to the store directly lets a test plant values that the normal setters would not
 * produce.
 */
#include <gtest/gtest.h>

#include <climits>

#include "MatchScene.h"
#include "content/DataManager.h"
#include "engine/prefs/PrefsStore.h"
#include "framework/ADataManager.h"

using namespace Orvanta;

namespace {

// Adds a DataManager to a new node; the scene must outlive the returned pointer.
DataManager* Save(MatchScene& s) { return s.scene.CreateNode("Save")->AddComponent<DataManager>(); }

engine::PrefsStore& Store() { return engine::PrefsStore::Current(); }

}

TEST(DataManagerTest, FreshInstallDefaults) {
    MatchScene s;
    DataManager* data = Save(s);
    EXPECT_EQ(data->GetLevel(), 1);
    EXPECT_EQ(data->GetCoins(), 0);
    EXPECT_EQ(data->GetNumMap(), 0);
    EXPECT_FLOAT_EQ(data->GetUnlockMapFill(), 0.0f);
    EXPECT_EQ(data->GetNumCharacter(), 0);
    EXPECT_EQ(data->GetPseudo(), "Player");
    // The getters called above return defaults without storing them. IsUnlockNumCharacter(0) is
    // different: it writes its value on the first query.
    EXPECT_TRUE(Store().All().empty()) << "reads write nothing";
}

TEST(DataManagerTest, EveryKeyIsStoredWithTheVersionDigit) {
    MatchScene s;
    DataManager* data = Save(s);
    data->AddCoins(30);
    data->NextLevel();
    data->NextNumMap();
    data->SetUnlockMapFill(0.25f);
    data->SetNumCharacter(3);
    data->SetPseudo("Ana");
    data->UnlockNumCharacter(12);
    struct Case {
        const char* physical;
        const char* logical;
    };
    // The digit is appended to the whole key, so NUMCHARACTER1 is the chosen character, while
    // ownership of character 12 is NUMCHARACTER12 plus 1, NUMCHARACTER121.
    for (const Case& c : {Case{"COINS1", "COINS"}, Case{"LEVEL1", "LEVEL"}, Case{"NUM_MAP1", "NUM_MAP"},
                          Case{"UNLOCK_MAP1", "UNLOCK_MAP"}, Case{"NUMCHARACTER1", "NUMCHARACTER"},
                          Case{"PSEUDO1", "PSEUDO"}, Case{"NUMCHARACTER121", "NUMCHARACTER12"}}) {
        EXPECT_TRUE(Store().HasKey(c.physical)) << c.physical;
        EXPECT_FALSE(Store().HasKey(c.logical)) << c.logical;
    }
    EXPECT_EQ(Store().GetInt("COINS1", 0), 30);
    EXPECT_EQ(Store().GetInt("NUMCHARACTER1", 0), 3) << "the chosen character";
    EXPECT_EQ(Store().GetInt("NUMCHARACTER121", 0), 1) << "ownership of character 12";
    EXPECT_FLOAT_EQ(Store().GetFloat("UNLOCK_MAP1", 0.0f), 0.25f);
}

TEST(DataManagerTest, CharacterZeroIsOwnedFromTheFirstQuery) {
    MatchScene s;
    DataManager* data = Save(s);
    EXPECT_TRUE(data->IsUnlockNumCharacter(0));
    // The query itself stored the ownership: character 0 gives NUMCHARACTER0, and with the digit
    // NUMCHARACTER01.
    EXPECT_EQ(Store().GetInt("NUMCHARACTER01", 0), 1);
    EXPECT_FALSE(data->IsUnlockNumCharacter(5));
    data->UnlockNumCharacter(5);
    EXPECT_TRUE(data->IsUnlockNumCharacter(5));
    Store().SetInt("NUMCHARACTER51", 2);
    EXPECT_FALSE(data->IsUnlockNumCharacter(5)) << "only exactly 1 means owned";
}

TEST(DataManagerTest, CountersAndBalance) {
    MatchScene s;
    DataManager* data = Save(s);
    EXPECT_EQ(data->NextLevel(), 2);
    EXPECT_EQ(data->GetLevel(), 2);
    data->NextNumMap();
    data->NextNumMap();
    EXPECT_EQ(data->GetNumMap(), 2);
    data->AddCoins(30);
    data->AddCoins(-50);
    EXPECT_EQ(data->GetCoins(), -20) << "the balance is not clamped";
    data->SetUnlockMapFill(1.5f);
    EXPECT_FLOAT_EQ(data->GetUnlockMapFill(), 1.5f) << "returned as stored";
}

// Sums outside the int range stop at its ends, since overflow of a signed int is undefined in C++.
// For example 2147483600 + 100 is 53 above INT_MAX and gives INT_MAX, while INT_MAX - 5 + 5 just
// fits.
TEST(DataManagerTest, CoinsAndLevelStopAtTheEndsOfTheirSavedRange) {
    const struct {
        int balance, added, expected;
    } coins[] = {
        {2147483600, 100, INT_MAX}, {INT_MAX, 1, INT_MAX},   {INT_MAX - 5, 5, INT_MAX}, {INT_MAX, -7, INT_MAX - 7},
        {INT_MIN + 3, -10, INT_MIN}, {-5, INT_MIN, INT_MIN}, {100, INT_MAX, INT_MAX},
    };
    for (const auto& c : coins) {
        MatchScene s;
        DataManager* data = Save(s);
        // Sets the starting balance directly, so the single AddCoins() below is the addition under
        // test.
        Playframe::ADataManager::SetInt(DataManager::COINS, c.balance);
        data->AddCoins(c.added);
        EXPECT_EQ(data->GetCoins(), c.expected) << c.balance << " + " << c.added;
    }
    MatchScene s;
    DataManager* data = Save(s);
    Playframe::ADataManager::SetInt(DataManager::LEVEL, INT_MAX - 1);
    // The first call reaches INT_MAX by a normal step; the second has no room left and returns the
    // same level.
    EXPECT_EQ(data->NextLevel(), INT_MAX);
    EXPECT_EQ(data->NextLevel(), INT_MAX);
    EXPECT_EQ(data->GetLevel(), INT_MAX);
}

TEST(DataManagerTest, SaveStoreEncodings) {
    MatchScene s;
    using Playframe::ADataManager;
    ADataManager::SetBool("FLAG", true);
    EXPECT_EQ(Store().GetInt("FLAG1", 0), 1);
    Store().SetInt("FLAG1", 2);
    // The stored 2 gives false even with a default of true, so the default applies to a missing
    // key and not to an odd value.
    EXPECT_FALSE(ADataManager::GetBool("FLAG", true)) << "true only when exactly 1";
    ADataManager::SetInt("KEEP", 4);
    // With false as its argument the call leaves the stored values in place.
    ADataManager::DeleteAll(false);
    EXPECT_EQ(ADataManager::GetInt("KEEP", 0), 4);
}
