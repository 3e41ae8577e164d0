/*
 * Drives the settings panel the way a player does, by pressing its buttons, and checks what each
 * press changes: saved flags, tints, sound, haptics, language, dialogs and opened addresses. The
 * fixture can launch again with another configuration, since which buttons appear is decided by
 * the game's features and its number of languages. The privacy button has three outcomes covered
 * here: a configured web address goes to an external opener, a missing or unusable one shows the
 * game's own notice, and the consent region brings up a dialog.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "FrameworkHarness.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/AdsManager.h"
#include "framework/HouseAdDialog.h"
#include "framework/HouseAdsService.h"
#include "framework/I18nManager.h"
#include "framework/OVDataManager.h"
#include "framework/OVManager.h"
#include "framework/PrivacyPanel.h"
#include "framework/RequestManager.h"
#include "framework/SettingManager.h"
#include "framework/SoundManager.h"
#include "framework/UrlOpener.h"

using namespace Orvanta::Playframe;
namespace fs = std::filesystem;

namespace {

// An empty reference counts as not shown. The flag is the button node's own, so a button can count
// as shown while the panel is still closed.
bool Shown(const engine::Ref<engine::Button>& b) { return b && b->GetNode()->ActiveSelf(); }

// Callers must pass a live button whose node also carries an Image, as nothing is checked here.
engine::Color Tint(const engine::Ref<engine::Button>& b) { return b->GetNode()->GetComponent<engine::Image>()->color; }

// The French table is optional because the language button depends on there being more than one
// language.
void WriteTables(fwtest::FrameworkHarness& harness, bool twoLanguages) {
    harness.WriteContent("I18n/EN", {{"Hello", "Hello"}, {"SETTINGS", "Settings"}});
    if (twoLanguages) harness.WriteContent("I18n/FR", {{"Hello", "Bonjour"}, {"SETTINGS", "Paramètres"}});
}

class SettingManagerTest : public ::testing::Test {
protected:
    // Tests call this again to try another configuration. It replaces root and settings, so
    // pointers taken from the previous launch must not be used afterwards.
    void Launch(const nlohmann::json& patch, bool twoLanguages) {
        harness.reset();  // one run at a time: the old one gives back the content root and the store
        harness = std::make_unique<fwtest::FrameworkHarness>(patch);
        WriteTables(*harness, twoLanguages);
        root = harness->Start();
        settings = root->settingManager.Get();
        // A failed ASSERT leaves this function, not the test that called it. When the call comes
        // from SetUp, the test body is skipped.
        ASSERT_NE(settings, nullptr);
    }
    void SetUp() override { Launch(nlohmann::json::object(), true); }

    // Held by pointer so that one harness can be destroyed before the next is built.
    std::unique_ptr<fwtest::FrameworkHarness> harness;
    OVManager* root = nullptr;
    SettingManager* settings = nullptr;
};

TEST_F(SettingManagerTest, ThePanelOpensOnShowAndClosesFromBothCloseButtons) {
    EXPECT_FALSE(settings->content->ActiveSelf());
    settings->Show();
    EXPECT_TRUE(settings->content->ActiveSelf());
    EXPECT_TRUE(settings->bClose->Press());
    EXPECT_FALSE(settings->content->ActiveSelf());
    settings->Show();
    EXPECT_TRUE(settings->bCloseBlackBG->Press());
    EXPECT_FALSE(settings->content->ActiveSelf());
}

TEST_F(SettingManagerTest, SwitchesPersistTintAndGateSound) {
    settings->Show();
    EXPECT_TRUE(Shown(settings->bSoundEffect) && Shown(settings->bSoundMusic) && Shown(settings->bVibration));
    EXPECT_EQ(Tint(settings->bSoundEffect), SettingManager::COLOR_ON);
    // One press does three things: it saves the flag, changes the tint and makes PlayEffect return
    // null.
    settings->bSoundEffect->Press();
    EXPECT_FALSE(root->dataManager->GetSoundEffect());
    EXPECT_EQ(Tint(settings->bSoundEffect), SettingManager::COLOR_OFF);
    EXPECT_EQ(root->soundManager->PlayEffect("coin"), nullptr);

    // The relaunch builds new managers, and the fixture's settings pointer still refers to the old
    // ones. From here on the panel is reached through the new root.
    root = harness->Relaunch();
    EXPECT_FALSE(root->dataManager->GetSoundEffect());
    EXPECT_EQ(Tint(root->settingManager->bSoundEffect), SettingManager::COLOR_OFF) << "read from the save data";
    root->settingManager->Show();
    root->settingManager->bSoundEffect->Press();
    EXPECT_NE(root->soundManager->PlayEffect("coin"), nullptr);
}

TEST_F(SettingManagerTest, TheMusicSwitchPausesAndResumesTheTrack) {
    root->soundManager->PlayMusic("Music0");
    settings->Show();
    // The same button toggles both ways. Pausing keeps the source, so the second press makes the
    // same track play again without another PlayMusic.
    settings->bSoundMusic->Press();
    EXPECT_FALSE(root->dataManager->GetSoundMusic());
    EXPECT_FALSE(root->soundManager->GetMusicAudiosource()->IsPlaying());
    EXPECT_EQ(Tint(settings->bSoundMusic), SettingManager::COLOR_OFF);
    settings->bSoundMusic->Press();
    EXPECT_TRUE(root->soundManager->GetMusicAudiosource()->IsPlaying());
}

TEST_F(SettingManagerTest, TurningVibrationOnIsFeltAndTurningItOffIsNot) {
    settings->Show();
    settings->bVibration->Press();
    EXPECT_FALSE(root->dataManager->GetVibration());
    EXPECT_TRUE(harness->Haptics().Played().empty());
    harness->Frames(1);
    settings->bVibration->Press();
    EXPECT_TRUE(root->dataManager->GetVibration());
    // Exactly one light tap after both presses: it belongs to switching on, since the list was
    // still empty after switching off.
    EXPECT_EQ(harness->Haptics().Played(), std::vector<HapticPreset>{HapticPreset::Light});
}

TEST_F(SettingManagerTest, TheLanguageButtonCyclesAndShowsTheFlag) {
    ASSERT_TRUE(Shown(settings->bLang));
    // The flag is the Image on the button's own node, so the pointer stays good while the language
    // changes.
    auto* flag = settings->bLang->GetNode()->GetComponent<engine::Image>();
    EXPECT_EQ(flag->sprite.path, "Sprites/I18n/EN");
    settings->Show();
    settings->bLang->Press();
    EXPECT_EQ(root->i18nManager->GetLanguage(), "FR");
    EXPECT_EQ(flag->sprite.path, "Sprites/I18n/FR");
    settings->bLang->Press();
    EXPECT_EQ(root->i18nManager->GetLanguage(), "EN");
}

TEST_F(SettingManagerTest, TheTitleIsTranslatedAndFollowsTheLanguage) {
    // The language is set while the panel is still closed, so the title must already be French
    // when it opens. The press below then cycles from FR back to EN with the panel open.
    root->i18nManager->SetLanguage("FR");
    settings->Show();
    const engine::Node* title = settings->content->FindPath("Panel/tTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetComponent<engine::Text>()->GetText(), "Paramètres");
    settings->bLang->Press();
    EXPECT_EQ(title->GetComponent<engine::Text>()->GetText(), "Settings");
}

TEST_F(SettingManagerTest, SwitchesFollowTheFeaturesOfTheGame) {
    // With music left out of the game, its switch disappears while the row of buttons stays for
    // the others.
    Launch({{"SoundMusic", false}}, true);
    EXPECT_FALSE(Shown(settings->bSoundMusic));
    EXPECT_TRUE(Shown(settings->bSoundEffect));
    EXPECT_TRUE(settings->panelBts->ActiveSelf());

    // No switch is left and one language gives nothing to cycle through, so the whole row is
    // hidden.
    Launch({{"SoundMusic", false}, {"SoundEffect", false}, {"Vibration", false}}, false);
    EXPECT_FALSE(Shown(settings->bLang)) << "a single language";
    EXPECT_FALSE(settings->panelBts->ActiveSelf());

    // The same features with a second language: the language button alone is enough to keep the
    // row.
    Launch({{"SoundMusic", false}, {"SoundEffect", false}, {"Vibration", false}}, true);
    EXPECT_TRUE(Shown(settings->bLang));
    EXPECT_TRUE(settings->panelBts->ActiveSelf());
}

TEST_F(SettingManagerTest, TheVersionTextNamesTheGameAndFrameworkVersions) {
    EXPECT_EQ(settings->tVersion->GetText(), std::string("v") + CROWDQUIZ_VERSION + "  sdk2.1.0");
    // A forced test sample is added in brackets after the framework version.
    Launch({{"ABForcedSample", "B"}}, true);
    EXPECT_EQ(settings->tVersion->GetText(), std::string("v") + CROWDQUIZ_VERSION + "  sdk2.1.0 (B)");
}

TEST_F(SettingManagerTest, ADoubleTapOnTheVersionOpensTheDebuggingView) {
    // Gives the ad service time to start, as the debugging view belongs to it and reports it as
    // ready.
    harness->RunSeconds(1.0f);
    HouseAdsService* service = root->adsManager->Service();
    ASSERT_NE(service, nullptr);
    settings->Show();
    ASSERT_TRUE(settings->bVersion->Press());
    EXPECT_EQ(service->Dialog(), nullptr) << "a single touch";
    harness->RunSeconds(0.4f);
    // Comes too late to pair with the first touch but starts a new pair itself, so the third
    // touch, 0.2 s later, opens the view. The limit therefore lies between 0.2 and 0.4 s.
    settings->bVersion->Press();
    EXPECT_EQ(service->Dialog(), nullptr) << "0.4 s apart";
    harness->RunSeconds(0.2f);
    settings->bVersion->Press();
    ASSERT_NE(service->Dialog(), nullptr) << "0.2 s apart";
    EXPECT_EQ(service->Dialog()->GetNode()->Name(), "HouseAdDebug");
    EXPECT_NE(service->Dialog()->tMessage->GetText().find("HouseAds ready"), std::string::npos);
    service->Dialog()->bClose->Press();
    // The closed dialog is gone only after a frame.
    harness->Frames(1);
    EXPECT_EQ(service->Dialog(), nullptr);
}

TEST_F(SettingManagerTest, TheCanvasMatchesWidthInPortraitAndHeightInLandscape) {
    auto* canvas = settings->GetNode()->GetComponent<engine::Canvas>();
    EXPECT_FLOAT_EQ(canvas->matchWidthOrHeight, 0.0f);
    engine::Screen::SetSize(2000, 1000);
    // Called by hand, since no frame runs between the change of size and the check.
    settings->UpdateCanvasScaler();
    EXPECT_FLOAT_EQ(canvas->matchWidthOrHeight, 0.69f);
    // The screen size is static and would carry over to later tests, so it is put back to a
    // portrait size.
    engine::Screen::SetSize(1248, 2688);
}

// A stand-in for the desktop opener that writes down its arguments.
class RecordingOpener {
public:
    // The script writes the number of arguments and then the first one, each on its own line, so
    // opening a single address u gives 1, a line break and u. The output path stands in single
    // quotes in the script, so the folder name must not contain one. The file is closed at the end
    // of its statement, before it is made executable and run.
    explicit RecordingOpener(const fs::path& folder) : script_(folder / "opener.sh"), output_(folder / "opened.txt") {
        std::ofstream(script_) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << output_.string() << "'\n";
        fs::permissions(script_, fs::perms::owner_all);
        UrlOpener::command = script_.string();
    }
    // The command is static and shared by the whole process, so it goes back to the usual desktop
    // opener.
    ~RecordingOpener() { UrlOpener::command = "xdg-open"; }

    // The opener runs as a process of its own, so its file may not be there when the press
    // returns. This waits until none is running, for 200 rounds of 10 ms or about 2 s at most, and
    // then reads what is there. A missing file gives an empty string.
    std::string WaitForOutput() const {
        for (int i = 0; i < 200 && UrlOpener::Running() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(output_);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The script creates the file when it runs, so the file's existence is proof enough.
    bool Ran() const { return fs::exists(output_); }

private:
    fs::path script_, output_;
};

TEST_F(SettingManagerTest, ThePrivacyButtonOpensTheAddressAsOneArgumentWithoutAShell) {
    const fs::path marker = harness->Root() / "marker";
    // A shell would cut this address at the semicolon, create the marker file and replace the
    // bracketed command with its output. The expected text is 1 followed by the unchanged address,
    // and the marker must not exist.
    const std::string url = "https://www.orvanta.example/privacy?a=1;touch " + marker.string() + "&b=$(id)";
    // Set after the launch in SetUp, so the press has to use the value of that moment.
    AdsManager::DATA_PRIVACY_URL = url;
    RecordingOpener opener(harness->Root());
    settings->Show();
    settings->bDataPrivacy->Press();
    EXPECT_EQ(opener.WaitForOutput(), "1\n" + url + "\n");
    EXPECT_FALSE(fs::exists(marker));
    EXPECT_FALSE(settings->privacyPanel->IsShown()) << "a policy address replaces the game's own notice";
}

TEST_F(SettingManagerTest, OnlyWebAddressesAreOpened) {
    RecordingOpener opener(harness->Root());
    // Refused are other schemes, a leading dash that a command would take for an option, and a
    // line break inside an address that otherwise looks fine.
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "-h", "https://a.example/\nb", ""}) {
        EXPECT_FALSE(UrlOpener::Open(url)) << url;
    }
    EXPECT_FALSE(opener.Ran());
    // The scheme is compared without regard to case.
    EXPECT_TRUE(UrlOpener::IsWebAddress("HTTPS://www.orvanta.example/privacy"));
}

// Without a web address for the policy the game shows its own notice, in the player's language.
TEST(SettingManagerPrivacyTest, WithoutAPolicyAddressThePrivacyButtonShowsWhatIsKeptAndSent) {
    const struct {
        const char* configured;  // the privacy address
        const char* analytics;   // the analytics server's base address
        const char* language;
        const char* sent;        // what the notice says is sent
    } cases[] = {
        {"", "", "EN", "Nothing is sent anywhere: the game reports to no server, and its advertisements are its own."},
        {"", "http://127.0.0.1:8080/v", "EN", "Sent to 127.0.0.1:8080 when the game pauses or closes"},
        {"www.example.org/privacy", "", "FR", "Rien n'est envoyé nulle part"},
        {"file:///etc/passwd", "https://127.0.0.1/v", "FR", "Envoyé à 127.0.0.1 quand le jeu"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.configured) + " / " + c.analytics);
        fwtest::FrameworkHarness harness({{"dataPrivacyUrl", c.configured}});
        // The notice is written in the shipped texts, which the small tables of WriteTables do not
        // hold.
        harness.CopyShippedTable("EN");
        harness.CopyShippedTable("FR");
        // Set before Start, so the address is in place for the whole launch.
        RequestManager::SetBaseUrlOverride(c.analytics);
        RecordingOpener opener(harness.Root());
        OVManager* root = harness.Start();
        root->i18nManager->SetLanguage(c.language);
        SettingManager* settings = root->settingManager.Get();
        ASSERT_NE(settings->privacyPanel.Get(), nullptr);
        settings->Show();
        EXPECT_FALSE(settings->privacyPanel->IsShown());
        ASSERT_TRUE(settings->bDataPrivacy->Press());
        EXPECT_TRUE(settings->privacyPanel->IsShown());
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the text begins with the expected words. The notice may go on after them.
        EXPECT_EQ(settings->privacyPanel->tSent->GetText().rfind(c.sent, 0), 0u) << settings->privacyPanel->tSent->GetText();
        const engine::Node* stored = settings->privacyPanel->content->FindPath("Panel/tStored");
        EXPECT_EQ(stored->GetComponent<engine::Text>()->GetText(),
                  root->i18nManager->GetString("PRIVACY_STORED"));
        // GetString returns the key when no translation exists, so the comparison above would also
        // hold for an untranslated notice. This rules that out.
        EXPECT_NE(stored->GetComponent<engine::Text>()->GetText(), "PRIVACY_STORED");
        EXPECT_FALSE(opener.Ran());
        ASSERT_TRUE(settings->privacyPanel->bClose->Press());
        EXPECT_FALSE(settings->privacyPanel->IsShown());
        EXPECT_TRUE(settings->content->ActiveSelf()) << "back to the settings";
    }
}

TEST(SettingManagerPrivacyTest, TheServerIsNamedByItsHostAndPort) {
    // The scheme and the path are dropped, and the port is kept where the address has one.
    const std::pair<const char*, const char*> cases[] = {{"http://127.0.0.1:8080/v", "127.0.0.1:8080"},
                                                         {"https://stats.example.org/v", "stats.example.org"},
                                                         {"http://localhost", "localhost"},
                                                         {"", ""}};
    for (const auto& [url, server] : cases) EXPECT_EQ(PrivacyPanel::ServerOf(url), server) << url;
}

TEST(SettingManagerConsentTest, InTheConsentRegionThePrivacyButtonAsksForConsent) {
    // The short delay lets the ad service start within the half second run below.
    fwtest::FrameworkHarness harness({{"houseAds", {{"consentRegion", true}, {"initDelay", 0.1}}}});
    harness.CopyShippedTable("EN");
    harness.CopyShippedTable("DE");
    OVManager* root = harness.Start();
    root->i18nManager->SetLanguage("DE");
    harness.RunSeconds(0.5f);
    root->settingManager->Show();
    root->settingManager->bDataPrivacy->Press();
    HouseAdDialog* dialog = root->adsManager->Service()->Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetNode()->Name(), "HouseAdConsent");
    EXPECT_EQ(dialog->bAccept->GetNode()->FindChild("Text")->GetComponent<engine::Text>()->GetText(), "Zustimmen");
    dialog->bDecline->Press();
    EXPECT_FALSE(root->dataManager->GetGdprAds());
    // Lets the declined dialog go before the button is pressed again to open a new one.
    harness.Frames(1);
    EXPECT_EQ(root->adsManager->Service()->Dialog(), nullptr);
    root->settingManager->bDataPrivacy->Press();
    // A later answer replaces the earlier one: the saved consent goes from false to true.
    root->adsManager->Service()->Dialog()->bAccept->Press();
    EXPECT_TRUE(root->dataManager->GetGdprAds());
}

}
