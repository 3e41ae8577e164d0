/*
 * Compiles a vertex and a fragment source, links them into one program and sets its uniforms by
 * name. The constructor does all the building; if a step fails, program_ stays 0 and Valid() is
 * false. The setters write to whichever program is current, so Use() has to come before them.
 * Uniform locations are looked up once and then kept in locations_.
 */
#include "engine/render/gl/Shader.h"

#include <string_view>
#include <vector>

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/render/gl/GlProfile.h"

namespace engine {

namespace {
std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The length GL reports includes the terminator and is 0 when there is no log; one zeroed byte
    // at least keeps the result a valid empty string.
    std::vector<char> text(static_cast<size_t>(std::max(length, 1)), '\0');
    if (isProgram) glGetProgramInfoLog(object, length, nullptr, text.data());
    else glGetShaderInfoLog(object, length, nullptr, text.data());
    return text.data();
}

// Sources are written for GLSL 3.30 in the subset that GLSL ES 3.00 shares; on an ES context (WebGL 2)
// their #version line gives way to the ES one with default precisions.
std::string ForContext(const char* source) {
    static constexpr std::string_view kEsPreamble =
        "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n";
    std::string text(source);
    // Searching backwards from position 0 is a prefix test, so a source that does not begin with
    // #version passes through unchanged, even on ES.
    if (!GlProfile::IsEs() || text.rfind("#version", 0) != 0) return text;
    const size_t lineEnd = text.find('\n');
    // Only the first line is replaced: "#version 330 core\nin vec2 p;" becomes the preamble
    // followed by "in vec2 p;".
    return std::string(kEsPreamble) + (lineEnd == std::string::npos ? "" : text.substr(lineEnd + 1));
}

GLuint Compile(const std::string& name, GLenum stage, const char* source) {
    const GLuint shader = glCreateShader(stage);
    const std::string text = ForContext(source);
    // Points into text, which must outlive the glShaderSource call; GL takes its own copy there.
    const char* adapted = text.c_str();
    glShaderSource(shader, 1, &adapted, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    Log::Error("[Render] shader " + name + (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
               " failed to compile: " + InfoLog(shader, false));
    glDeleteShader(shader);
    return 0;
}
}

Shader::Shader(const std::string& name, const char* vertexSource, const char* fragmentSource) : name_(name) {
    const GLuint vertex = Compile(name, GL_VERTEX_SHADER, vertexSource);
    // Compiled even when the vertex stage failed, so one run logs the errors of both.
    const GLuint fragment = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    if (vertex && fragment) {
        const GLuint program = glCreateProgram();
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        glLinkProgram(program);
        GLint ok = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (ok == GL_TRUE) program_ = program;
        else {
            Log::Error("[Render] shader " + name + " failed to link: " + InfoLog(program, true));
            glDeleteProgram(program);
        }
    }
    // A shader attached to a live program is only marked here and goes away with that program; one
    // left over from a failed build is freed at once.
    if (vertex) glDeleteShader(vertex);
    if (fragment) glDeleteShader(fragment);
}

Shader::~Shader() {
    if (program_) glDeleteProgram(program_);
}

void Shader::Use() const { glUseProgram(program_); }

int Shader::Location(const char* uniform) const {
    const auto found = locations_.find(uniform);
    if (found != locations_.end()) return found->second;
    // A name the program lacks gives -1, which is cached too. GL ignores writes to location -1, so
    // setting a uniform the GLSL compiler dropped does nothing.
    const int location = program_ ? glGetUniformLocation(program_, uniform) : -1;
    locations_.emplace(uniform, location);
    return location;
}

void Shader::Set(const char* uniform, int value) const { glUniform1i(Location(uniform), value); }
void Shader::Set(const char* uniform, float value) const { glUniform1f(Location(uniform), value); }
void Shader::Set(const char* uniform, const glm::vec2& value) const {
    glUniform2fv(Location(uniform), 1, glm::value_ptr(value));
}
void Shader::Set(const char* uniform, const glm::vec3& value) const {
    glUniform3fv(Location(uniform), 1, glm::value_ptr(value));
}
void Shader::Set(const char* uniform, const glm::vec4& value) const {
    glUniform4fv(Location(uniform), 1, glm::value_ptr(value));
}
void Shader::Set(const char* uniform, const glm::mat4& value) const {
    // No transpose: glm stores matrices column by column, as GL expects.
    glUniformMatrix4fv(Location(uniform), 1, GL_FALSE, glm::value_ptr(value));
}
void Shader::SetArray(const char* uniform, const glm::vec3* values, int count) const {
    // Reads count vectors lying one after another, so values must point to at least that many.
    glUniform3fv(Location(uniform), count, glm::value_ptr(values[0]));
}
void Shader::SetArray(const char* uniform, const float* values, int count) const {
    glUniform1fv(Location(uniform), count, values);
}

}
