#pragma once
#include <string>
#include <unordered_map>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

// A linked GLSL program with its uniforms looked up by name. Needs a current GL context.
class Shader {
public:
    // Compile and link errors are logged under the given name; the shader is then invalid.
    Shader(const std::string& name, const char* vertexSource, const char* fragmentSource);
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    bool Valid() const { return program_ != 0; }
    void Use() const;

    void Set(const char* uniform, int value) const;
    void Set(const char* uniform, float value) const;
    void Set(const char* uniform, const glm::vec2& value) const;
    void Set(const char* uniform, const glm::vec3& value) const;
    void Set(const char* uniform, const glm::vec4& value) const;
    void Set(const char* uniform, const glm::mat4& value) const;
    void SetArray(const char* uniform, const glm::vec3* values, int count) const;
    void SetArray(const char* uniform, const float* values, int count) const;

private:
    int Location(const char* uniform) const;

    std::string name_;
    unsigned program_ = 0;
    mutable std::unordered_map<std::string, int> locations_;
};

}
