/*
 * Animates a gauge towards the unlock fill kept in the data manager and moves on to the next map
 * once the gauge is full. OnEnable starts the gauge at the saved value, AddFill raises that value,
 * and Update closes the gap frame by frame. The saved fill is therefore the target and iFill only
 * the display.
 */
#include "screens/UnlockMap.h"

#include <algorithm>
#include <cmath>

#include <glm/vec3.hpp>

#include "content/DataManager.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/time/Time.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "match/Game.h"
#include "screens/MenuHome.h"
#include "screens/ScreenServices.h"
#include "screens/UIGaugeBattle.h"

namespace Orvanta {

ENGINE_REGISTER_COMPONENT(UnlockMap)

void UnlockMap::Visit(engine::FieldVisitor& v) {
    OvBehaviour::Visit(v);
    v.Field("iImage", iImage);
    v.Field("iFill", iFill);
    v.Field("tFill", tFill);
    v.Field("fxReward", fxReward);
}

float UnlockMap::AddedFill(float saved, float fill) {
    // Written as a negation so that NaN is turned away too.
    if (!(fill > 0.0f)) return saved;
    return std::min(saved + fill, 1.0f);
}

std::string UnlockMap::PercentText(float fillAmount) {
    // Rounded down, so 0.999 shows 99% and 100% waits for a full gauge.
    return std::to_string(static_cast<int>(std::floor(fillAmount * 100.0f))) + "%";
}

void UnlockMap::AddFill(float fill) {
    if (!(fill > 0.0f)) return;
    const float stored = AddedFill(dataManager()->GetUnlockMapFill(), fill);
    dataManager()->SetUnlockMapFill(stored);
    if (stored == 1.0f && iImage) {
        engine::tweens::Scale(iImage->GetNode(), glm::vec3(PULSE_SCALE), PULSE_TIME)
            ->SetLoops(-1, engine::LoopType::Yoyo);
    }
}

void UnlockMap::OnEnable() {
    if (fxReward) fxReward->SetActive(false);
    if (iFill && dataManager()) iFill->SetFillAmount(dataManager()->GetUnlockMapFill());
    if (iImage) engine::tweens::Kill(iImage->GetNode(), true);
}

void UnlockMap::Update() {
    // The active reward effect doubles as the done flag: it halts updates until OnEnable hides it.
    if (!iFill || !dataManager() || (fxReward && fxReward->ActiveSelf())) return;
    const float saved = dataManager()->GetUnlockMapFill();
    iFill->SetFillAmount(UIGaugeBattle::MoveTowards(iFill->fillAmount, saved, engine::Time::deltaTime() * FILL_SPEED));
    if (tFill) tFill->SetText(PercentText(iFill->fillAmount));
    if (iFill->fillAmount < 1.0f) return;
    if (fxReward) fxReward->SetActive(true);
    ScreenServices::PlaySound(SOUND_UNLOCK);
    dataManager()->NextNumMap();
    // Back to zero, so the next map starts with an empty gauge.
    dataManager()->SetUnlockMapFill(0.0f);
    if (game() && game()->menuHome) game()->menuHome->newMap = true;
}

}
