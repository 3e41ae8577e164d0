/*
 * Looks for "OpenGL ES" in the version string. Without a current context the wrong answer could
 * stick.
 */
#include "engine/render/gl/GlProfile.h"

#include <cstring>

#include <epoxy/gl.h>

namespace engine {

bool GlProfile::IsEs() {
    static const bool es = [] {
        const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        return version && std::strstr(version, "OpenGL ES") != nullptr;
    }();
    return es;
}

}
