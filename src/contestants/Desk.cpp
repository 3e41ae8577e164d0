/*
 * Shows one contestant's progress through a question on their desk, by colour, a suspense sign and
 * an optional protective shell. AddPlayer seats a new contestant, and loading its model calls back
 * into Reset, which lights the desk. SetAnswer then hides the sign and paints the answer, and Lose
 * or disabling the desk turns the colour off. The colours come from the shared resources manager,
 * so without one the desk keeps its current colour.
 */
#include "contestants/Desk.h"

#include "content/ResourcesManager.h"
#include "contestants/Player.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/Template.h"
#include "framework/VibrationManager.h"
#include "util/OvNodeExtensions.h"
#include "util/OvRendererExtensions.h"

namespace Orvanta {

ENGINE_REGISTER_COMPONENT(Desk)

void Desk::Visit(engine::FieldVisitor& v) {
    OvBehaviour::Visit(v);
    v.Field("deskRend", deskRend);
    v.Field("suspence", suspence);
    v.Field("playerPos", playerPos);
    v.Field("answer", answer);
    v.Field("isProtected", isProtected);
    v.Field("_shield", _shield);
}

void Desk::Awake() {
    OvBehaviour::Awake();
    Colour(&ResourcesManager::cOff);
    _shield = OvNodeExtensions::GetChildNodeByNameRec(GetNode(), "Protection", true);
    if (_shield) _shield->SetActive(false);
}

void Desk::OnDisable() { Colour(&ResourcesManager::cOff); }

// The argument is a pointer to a colour member, so the value is read from the resources manager at
// the moment of the call.
void Desk::Colour(engine::Color ResourcesManager::*colour) {
    if (RESOURCESMANAGER) OvRendererExtensions::SetColor(deskRend.Get(), RESOURCESMANAGER.Get()->*colour);
}

Player* Desk::AddPlayer(bool isIa) {
    if (!RESOURCESMANAGER) return nullptr;
    engine::Node* seat = playerPos ? playerPos.Get() : GetNode();
    engine::Node* node = engine::Template::Instantiate(RESOURCESMANAGER->player, seat);
    auto* contestant = node ? node->GetComponent<Player>() : nullptr;
    if (!contestant) {
        OvNodeExtensions::_AssertObject(seat, false, "Player", true);
        return nullptr;
    }
    // Both fields must be set before LoadCharacter: it picks the model by isIa and resets the desk
    // through this link.
    contestant->isIa = isIa;
    contestant->desk = this;
    contestant->LoadCharacter();
    return contestant;
}

Player* Desk::GetPlayer() const {
    const engine::Node* seat = playerPos ? playerPos.Get() : GetNode();
    return seat->GetComponentInChildren<Player>(false);
}

void Desk::SetAnswer(int index) {
    answer = index;
    if (suspence) suspence->SetActive(false);
    Colour(index != 0 ? &ResourcesManager::cAnswer2 : &ResourcesManager::cAnswer1);
    if (Playframe::VibrationManager* vibration = vibrationManager()) vibration->LightImpact(0.03f, "DeskShowAnswer");
}

void Desk::Reset() {
    answer = -1;
    Colour(&ResourcesManager::cOn);
    if (suspence) suspence->SetActive(true);
}

void Desk::Lose() { Colour(&ResourcesManager::cOff); }

void Desk::SetProtected(bool value) {
    if (value) {
        isProtected = true;
        if (_shield) _shield->SetActive(true);
        return;
    }
    if (!isProtected) return;
    isProtected = false;
    if (!_shield) return;
    // The shell is not hidden here: its pieces are released to physics and fall away. A second
    // call with false returns earlier, because isProtected is already cleared.
    for (engine::Rigidbody* piece : _shield->GetComponentsInChildren<engine::Rigidbody>(true)) {
        piece->useGravity = true;
        piece->isKinematic = false;
    }
}

}
