#pragma once
#include <functional>
#include <optional>
#include <string>

namespace engine {
class Component;
}

namespace Orvanta {

// The framework services the screens call, reached through the framework root. A missing root or
// manager (a scene run without the framework) reads as "nothing to show": rewards report false,
// interstitial continuations run at once, texts stay their keys, sounds and haptics are skipped.
class ScreenServices {
public:
    static std::string Translate(const std::string& key);
    // The current language's own text for the key, without falling back to English.
    static std::optional<std::string> FindTranslation(const std::string& key);
    // Calls the handler after every language change while the host lives.
    static void OnLanguageChange(const engine::Component* host, std::function<void()> handler);
    static void PlaySound(const std::string& soundName, float volume = 1.0f);
    // The music loop for the screen the player is on (see SoundManager::SwitchMusic).
    static void SwitchMusic(const std::string& musicName);
    static void LightImpact(const std::string& key = "");
    static void MediumImpact();

    static bool IsRewardedReady();
    static void ShowRewarded(std::function<void(bool)> done);
    static void ShowInterstitial(std::function<void()> closed);

    static void ShowSettings();

    // Stands in for the advertising manager (tests, tools); null goes back to the manager.
    struct Ads {
        virtual ~Ads() = default;
        virtual bool IsRewardedReady() = 0;
        virtual void ShowRewarded(std::function<void(bool)> done) = 0;
        virtual void ShowInterstitial(std::function<void()> closed) = 0;
    };
    static void SetAds(Ads* ads);
};

}
