/*
 * Draws a crowd of lit boxes with plain SDL and OpenGL and returns the frame rate. RenderFloorFps
 * owns the whole run: it opens a window and a context, builds the program, uploads the geometry,
 * times the frames and tears everything down again, so it can be called repeatedly. UnitBox
 * supplies one cube and Crowd a matrix and colour for each box; UploadCrowd ties both to the
 * shader's attribute locations. Any failure ends in 0, which the benchmark at the bottom turns
 * into a skip.
 */
#include "RenderFloor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include <SDL.h>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

// 100 characters of 13 boxes each, lit by one directional light per pixel, in one instanced call
// at the game's window size, with a clear and a swap per frame.
namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 1170;
constexpr int kCharacters = 100;
constexpr int kFrames = 240;
// The 100-contestant map's crowd: ten rows of ten characters three units tall, seen from its camera.
constexpr float kScale = 1.25f;
const glm::vec2 kSeatSpacing(2.5f, 3.4f);
const glm::vec3 kCameraPosition(0.0f, 23.3f, -25.1f);
constexpr float kCameraPitch = 28.0f;
// glm::perspective takes this as the vertical angle. At 540 x 1170 the horizontal one is only
// about 27.6 degrees.
constexpr float kFieldOfView = 56.0f;

// iModel fills locations 2 to 5, one per column, which is why iColor sits at 6. Using mat3(iModel)
// on normals holds only because the boxes are scaled and moved but never rotated: an axis-aligned
// normal then changes length, not direction, and the fragment shader normalises it. Rotated boxes
// or other meshes would need the inverse transpose.
const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 iModel;
layout(location = 6) in vec3 iColor;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec3 vColor;
void main() {
    vNormal = mat3(iModel) * aNormal;
    vColor = iColor;
    gl_Position = uViewProjection * iModel * vec4(aPosition, 1.0);
}
)";

// Ambient 0.35 plus diffuse: a top face gets about 0.35 + 0.85 = 1.2 times its colour, and
// anything above 1 is clamped on output. Faces turned away from the light keep the ambient share.
const char* const kFragmentShader = R"(#version 330 core
in vec3 vNormal;
in vec3 vColor;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, normalize(vec3(0.35, 0.85, -0.4))), 0.0);
    fragColor = vec4(vColor * (0.35 + diffuse), 1.0);
}
)";

// Copied to the GPU as it stands, so the attribute offsets in UploadCrowd must follow any change
// to these fields.
struct Instance {
    glm::mat4 model;
    glm::vec3 color;
};

// Position is the centre of the box relative to its seat, and both position and size are taken
// before kScale.
struct Part {
    glm::vec3 position, size, color;
};

// Body, head, two eyes, nose, two arms, two hands, two legs, two feet.
const Part kParts[13] = {
    {{0, 1.3f, 0}, {0.6f, 0.9f, 0.45f}, {0.3f, 0.5f, 0.9f}},    {{0, 2.1f, 0}, {0.6f, 0.6f, 0.6f}, {1, 0.8f, 0.65f}},
    {{-0.12f, 2.15f, -0.3f}, {0.1f, 0.1f, 0.05f}, {0, 0, 0}},   {{0.12f, 2.15f, -0.3f}, {0.1f, 0.1f, 0.05f}, {0, 0, 0}},
    {{0, 2.05f, -0.33f}, {0.08f, 0.08f, 0.08f}, {0.9f, 0.5f, 0.4f}},
    {{-0.42f, 1.35f, 0}, {0.16f, 0.7f, 0.16f}, {0.3f, 0.5f, 0.9f}}, {{0.42f, 1.35f, 0}, {0.16f, 0.7f, 0.16f}, {0.3f, 0.5f, 0.9f}},
    {{-0.42f, 0.95f, 0}, {0.15f, 0.15f, 0.15f}, {1, 0.8f, 0.65f}}, {{0.42f, 0.95f, 0}, {0.15f, 0.15f, 0.15f}, {1, 0.8f, 0.65f}},
    {{-0.15f, 0.45f, 0}, {0.18f, 0.8f, 0.18f}, {0.2f, 0.2f, 0.3f}}, {{0.15f, 0.45f, 0}, {0.18f, 0.8f, 0.18f}, {0.2f, 0.2f, 0.3f}},
    {{-0.15f, 0.03f, -0.05f}, {0.2f, 0.06f, 0.3f}, {0.05f, 0.05f, 0.05f}},
    {{0.15f, 0.03f, -0.05f}, {0.2f, 0.06f, 0.3f}, {0.05f, 0.05f, 0.05f}},
};

// A unit cube: 6 faces of 4 corners with their face normal, wound counter-clockwise from outside.
void UnitBox(std::vector<float>& vertices, std::vector<unsigned>& indices) {
    const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& n : normals) {
        // u must not be parallel to n, or the cross product would be zero; only the top and bottom
        // faces need the x axis.
        const glm::vec3 u = glm::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        // This order makes u x v equal n, which gives the winding that face culling relies on. For
        // n = +x, u is +y and v is +z.
        const glm::vec3 v = glm::cross(n, u);
        // Six floats make one vertex, so the third face starts at vertex 12. Corners are not
        // shared between faces, as each face needs its own normal.
        const auto first = static_cast<unsigned>(vertices.size() / 6);
        for (const glm::vec2 c : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
            // For n = +x the corner (-1, -1) becomes (0.5, -0.5, -0.5), so the cube has side 1 and
            // a part's size is its real extent.
            const glm::vec3 p = 0.5f * (n + c.x * u + c.y * v);
            vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
        }
        // Two triangles share the diagonal from the first to the third corner, giving 36 indices
        // for the cube.
        indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }
}

std::vector<Instance> Crowd() {
    std::vector<Instance> crowd;
    for (int i = 0; i < kCharacters; ++i) {
        // The offset 11.25 is half of nine gaps of 2.5, which centres the columns on x = 0.
        // Character 37 sits at x = 6.25, z = 10.2.
        const glm::vec3 seat(static_cast<float>(i % 10) * kSeatSpacing.x - 11.25f, 0.0f,
                             static_cast<float>(i / 10) * kSeatSpacing.y);
        // The matrix scales first and translates second, so the size does not stretch the
        // position. The head is centred at 1.25 * 2.1 = 2.625 and its top reaches 3.
        for (const Part& part : kParts)
            crowd.push_back({glm::scale(glm::translate(glm::mat4(1.0f), seat + kScale * part.position), kScale * part.size),
                             part.color});
    }
    return crowd;
}

GLuint Program() {
    // Compile status is not read here, because a shader that fails to compile also makes the link
    // fail, and that is checked below.
    auto compile = [](GLenum stage, const char* source) {
        const GLuint shader = glCreateShader(stage);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        return shader;
    };
    const GLuint program = glCreateProgram();
    const GLuint vertex = compile(GL_VERTEX_SHADER, kVertexShader);
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // An attached shader is only marked for deletion, so the program keeps it until it is deleted
    // itself.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    return linked == GL_TRUE ? program : 0;
}

// Uploads the box and the crowd into one vertex array; returns its index count.
GLsizei UploadCrowd(GLuint vertexArray, GLuint buffers[3]) {
    std::vector<float> vertices;
    std::vector<unsigned> indices;
    UnitBox(vertices, indices);
    const std::vector<Instance> crowd = Crowd();
    // Bound first, because the vertex array records the attribute setup and the index buffer
    // binding that follow.
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned)), indices.data(),
                 GL_STATIC_DRAW);
    // glVertexAttribPointer captures the buffer bound at the time of the call, so the instance
    // buffer has to be bound before the attributes below.
    glBindBuffer(GL_ARRAY_BUFFER, buffers[2]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(crowd.size() * sizeof(Instance)), crowd.data(), GL_STATIC_DRAW);
    // A mat4 attribute is set as four vec4 columns, at byte offsets 0, 16, 32 and 48. Divisor 1
    // advances them once per box instead of once per vertex.
    for (GLuint column = 0; column < 4; ++column) {
        glEnableVertexAttribArray(2 + column);
        glVertexAttribPointer(2 + column, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(column * sizeof(glm::vec4)));
        glVertexAttribDivisor(2 + column, 1);
    }
    glEnableVertexAttribArray(6);
    glVertexAttribPointer(6, 3, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(offsetof(Instance, color)));
    glVertexAttribDivisor(6, 1);
    return static_cast<GLsizei>(indices.size());
}

}

double RenderFloorFps() {
    // SDL counts subsystem users, so the matching quit at the end leaves video running for anyone
    // else who started it.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 0.0;
    // GL attributes only affect windows and contexts created after they are set.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight,
                                          SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    double fps = 0.0;
    if (context) {
        // Turns off waiting for the display's refresh, which would otherwise cap the figure.
        SDL_GL_SetSwapInterval(0);
        const GLuint program = Program();
        GLuint vertexArray = 0, buffers[3] = {};
        glGenVertexArrays(1, &vertexArray);
        glGenBuffers(3, buffers);
        const GLsizei indexCount = UploadCrowd(vertexArray, buffers);
        const float pitch = glm::radians(kCameraPitch);
        // Looks along +z and down by the pitch, about (0, -0.47, 0.88).
        const glm::vec3 forward(0.0f, -std::sin(pitch), std::cos(pitch));
        const glm::mat4 view = glm::lookAt(kCameraPosition, kCameraPosition + forward, glm::vec3(0, 1, 0));
        const glm::mat4 projection =
            glm::perspective(glm::radians(kFieldOfView), float(kWidth) / kHeight, 0.3f, 600.0f);
        glUseProgram(program);
        glUniformMatrix4fv(glGetUniformLocation(program, "uViewProjection"), 1, GL_FALSE,
                           glm::value_ptr(projection * view));
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glViewport(0, 0, kWidth, kHeight);
        auto frame = [&] {
            glClearColor(0.2f, 0.25f, 0.35f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr, kCharacters * 13);
            SDL_GL_SwapWindow(window);
        };
        // An untimed frame, finished before the clock starts, keeps first-use costs out of the
        // figure.
        frame();
        glFinish();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kFrames; ++i) frame();
        // Waits for the frames still queued on the GPU, so that the elapsed time covers all
        // kFrames of them.
        glFinish();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Program returns 0 when linking fails; the frames then count for nothing and the result
        // is 0.
        fps = program && seconds > 0.0 ? kFrames / seconds : 0.0;
        // GL objects are deleted while their context is still current.
        glDeleteBuffers(3, buffers);
        glDeleteVertexArrays(1, &vertexArray);
        glDeleteProgram(program);
        SDL_GL_DeleteContext(context);
    }
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fps;
}

namespace {

void BM_RenderFloor(benchmark::State& state) {
    double fps = 0.0;
    for (auto _ : state) {
        fps = RenderFloorFps();
        if (fps <= 0.0) {
            state.SkipWithError("no display for a GL window");
            return;
        }
        // The inverse of the rate is the mean frame time: 500 frames per second is reported as 2
        // ms.
        state.SetIterationTime(1.0 / fps);
    }
    state.counters["fps"] = fps;
}
BENCHMARK(BM_RenderFloor)->Iterations(1)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}
