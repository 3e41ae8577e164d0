#include "content/ParticlesDestroyer.h"

#include <algorithm>

#include "engine/render/ParticleSystem.h"
#include "engine/scene/Scene.h"

namespace Orvanta {

ENGINE_REGISTER_COMPONENT(ParticlesDestroyer)

// Does not run the base creation step: it needs none of the scene singletons.
void ParticlesDestroyer::Awake() {
    float longest = 0.0f;
    for (const engine::ParticleSystem* system : GetNode()->GetComponentsInChildren<engine::ParticleSystem>(false))
        longest = std::max(longest, system->duration);
    InvokeCallback(longest, [this] { GetNode()->GetScene()->Destroy(GetNode()); });
}

}
