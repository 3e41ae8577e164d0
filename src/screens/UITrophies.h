#pragma once
#include <array>
#include <string>

#include "engine/core/Color.h"
#include "engine/scene/Ref.h"
#include "engine/serial/Asset.h"
#include "match/OvBehaviour.h"

namespace Orvanta {

class UITrophiesDataManager;
class UITrophiesTrophy;

// The trophies of the current map on the finish screen, one view per question mode.
class UITrophies : public OvBehaviour {
    ENGINE_COMPONENT(UITrophies)
public:
    enum class E_Color { Bronze = 0, Silver = 1, Gold = 2 };

    static inline const std::string SOUND_INGAME = "uitrophies-trophyInGame";
    static inline const std::string SHADER_UNLIT = "Unlit";
    static constexpr int VIEW_WIDTH = 400;
    static constexpr int VIEW_HEIGHT = 600;

    engine::Asset pfTrophy;
    float zoom = 1.0f;
    engine::Color colorBronze{0.678f, 0.541f, 0.337f, 1.0f};
    engine::Color colorSilver{0.843f, 0.843f, 0.843f, 1.0f};
    engine::Color colorGold{0.788f, 0.69f, 0.216f, 1.0f};
    engine::Asset materialBlack;
    engine::Ref<UITrophiesTrophy> trophy1;
    engine::Ref<UITrophiesTrophy> trophy2;
    engine::Ref<UITrophiesTrophy> trophy3;
    engine::Ref<UITrophiesDataManager> trophiesDataManager;
    // Shader names: "Unlit" draws flat, any other name lit.
    std::string shaderStandard = "Standard";
    std::string shaderUnlit = SHADER_UNLIT;
    int numMap = 0;

    void SetTrophy(int map, const engine::Asset& trophy);
    void EditorGenerate();
    void Unlock(int rank);
    void PlayInGameSound();
    std::array<int, 2> GetTrophys() const;

    // The colour of a trophy for a saved rank, and whether it is won (lit).
    static bool IsWon(int rank);
    engine::Color ColorOf(int rank) const;

    void Visit(engine::FieldVisitor& v) override;
    void Awake() override;
};

}
