/*
 * Fills both clip maps on waking, one from each sound folder, for SoundManager to search by clip
 * name.
 */
#include "framework/SoundResourcesManager.h"

#include "framework/AResourcesManager.h"

namespace Orvanta::Playframe {

ENGINE_REGISTER_COMPONENT(SoundResourcesManager)

void SoundResourcesManager::Awake() {
    effects = AResourcesManager::LoadDictionary(AResourcesManager::Kind::AudioClip, EFFECTS_FOLDER);
    musics = AResourcesManager::LoadDictionary(AResourcesManager::Kind::AudioClip, MUSICS_FOLDER);
}

}
