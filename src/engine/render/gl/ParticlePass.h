#pragma once
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/gl/DrawStats.h"
#include "engine/render/gl/Shader.h"

namespace engine {

struct CameraView;
struct RenderList;

// Every living particle of the frame as a soft round billboard facing the camera, sorted back to
// front and drawn in one call.
class ParticlePass {
public:
    ParticlePass();
    ~ParticlePass();
    ParticlePass(const ParticlePass&) = delete;
    ParticlePass& operator=(const ParticlePass&) = delete;

    // One draw call at most.
    DrawStats Draw(const RenderList& list, const CameraView& camera);

private:
    struct Billboard {
        glm::vec3 position;
        float size;
        glm::vec4 color;
        float depth;
    };

    Shader shader_;
    unsigned vertexArray_ = 0;
    unsigned cornerBuffer_ = 0;
    unsigned instanceBuffer_ = 0;
    std::vector<Billboard> billboards_;
};

}
