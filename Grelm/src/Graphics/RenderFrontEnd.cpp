/*
 * Keeps the one front-end state in a function-local static: the command list with its heap block,
 * the window that sets the aspect ratio, the current render flags and the camera. Before
 * InitRenderer the list has no capacity, so commands land in the scratch area. Each frame,
 * BeginRenderFrame resets the list and writes view and projection into it. The draw and light
 * functions then append to the list, and EndRenderFrame passes it to the backend.
 */
#include "Graphics/RenderFrontEnd.h"

#include "Core/Assert.h"
#include "Core/Maths.h"
#include "Core/Window.h"
#include "Graphics/RenderBackend.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cstring>
#include <memory>

namespace grm {
namespace {

constexpr size_t kCommandBufferSize = 4u * 1024u * 1024u;
constexpr float kDegreesToRadians = 0.017453292f;

struct FrontEnd {
    RenderCommandList list;
    std::unique_ptr<uint8_t[]> block;
    const Window* window = nullptr;
    // Copied into every command header by AppendCommand; nothing here changes it from 0.
    uint32_t renderFlags = 0;
    // Camera state.
    float fieldOfView = 50.0f;
    glm::vec3 target{0.0f};
    float pitch = 25.0f;
    float yaw = 0.0f;
    float distance = 100.0f;
};

// A function-local static, so the state is built on first use and every function here shares it.
FrontEnd& State() {
    static FrontEnd state;
    return state;
}

template <class Command>
Command* AppendCommand(RenderCommandKind kind) {
    FrontEnd& s = State();
    // Starts at 0 because Allocate leaves it untouched when the buffer is full, and the header
    // then records that value.
    uint32_t allocated = 0;
    auto* command = static_cast<Command*>(s.list.Allocate(sizeof(Command), &allocated));
    command->header.kind = kind;
    command->header.size = static_cast<uint8_t>(allocated);
    command->header.reserved = 0;
    command->header.renderFlags = s.renderFlags;
    return command;
}

} // namespace

void InitRenderer(const Window* window) {
    FrontEnd& s = State();
    s.window = window;
    s.block = std::make_unique<uint8_t[]>(kCommandBufferSize);
    s.list.Initialize(kCommandBufferSize, s.block.get());
}

void ShutdownRenderer() {
    FrontEnd& s = State();
    s.window = nullptr;
    // The list is replaced before the block is freed, so base no longer points into the freed
    // memory.
    s.list = RenderCommandList{};
    s.block.reset();
}

void BeginRenderFrame() {
    FrontEnd& s = State();
    s.list.Reset();
    RenderBackend::BeginFrame();
    // Without a window the aspect ratio comes from a fixed 1920 x 1080.
    float width = s.window ? static_cast<float>(s.window->GetWidth()) : 1920.0f;
    float height = s.window ? static_cast<float>(s.window->GetHeight()) : 1080.0f;
    ComputeCameraMatrices(width, height);
}

void EndRenderFrame() { RenderBackend::Render(State().list); }

RenderCommandList& GetRenderCommandList() { return State().list; }

void AddDirectionalLight(glm::vec3 direction, glm::vec3 color) {
    // A light without a direction lights nothing rather than turning the
    // whole frame NaN.
    DirectionalLight light{glm::vec4(NormalizeOr(direction, glm::vec3(0.0f)), 0.0f), glm::vec4(color, 1.0f)};
    State().list.AddDirectionalLight(light);
}

void AddPointLight(glm::vec3 position, glm::vec3 color) {
    State().list.AddPointLight({glm::vec4(position, 1.0f), glm::vec4(color, 1.0f)});
}

void AddSpotLight(glm::vec3 position, glm::vec3 direction, float angleDegrees, glm::vec3 color) {
    SpotLight light{};
    light.positionWS = glm::vec4(position, 1.0f);
    light.directionWS = glm::vec4(NormalizeOr(direction, glm::vec3(0.0f)), 0.0f);
    light.color = glm::vec4(color, 1.0f);
    light.angle = angleDegrees * kDegreesToRadians;
    State().list.AddSpotLight(light);
}

void DrawCube(const glm::mat4& transform, glm::vec3 color) {
    auto* command = AppendCommand<RenderCommandCube>(RenderCommandKind_Cube);
    command->color = color;
    command->transform = transform;
}

void DrawModel(const glm::mat4& transform, const Model* model, glm::vec3 color) {
    if (!model) {
        DrawCube(transform, color);
        return;
    }
    auto* command = AppendCommand<RenderCommandModel>(RenderCommandKind_Model);
    command->color = color;
    command->model = model;
    command->transform = transform;
}

void DrawLine(glm::vec3 from, glm::vec3 to, glm::vec3 color) {
    auto* command = AppendCommand<RenderCommandLine>(RenderCommandKind_Line);
    command->color = color;
    command->from = from;
    command->to = to;
}

void SetCameraState(glm::vec3 target, float pitch, float distance, float yaw) {
    FrontEnd& s = State();
    s.target = target;
    s.pitch = pitch;
    s.distance = distance;
    s.yaw = yaw;
}

void SetFieldOfView(float degrees) { State().fieldOfView = degrees; }

void ComputeCameraMatrices(float width, float height) {
    FrontEnd& s = State();
    GRM_ASSERT(width > 0.0f, "width > static_cast<T>(0)");
    GRM_ASSERT(height > 0.0f, "height > static_cast<T>(0)");
    GRM_ASSERT(s.fieldOfView > 0.0f, "fov > static_cast<T>(0)");
    // Pitch turns the +z axis about x, then yaw turns the result about z. For example, pitch 0 and
    // distance 100 put the eye 100 units straight above the target. A positive pitch tilts the eye
    // towards -y before yaw is applied.
    glm::mat4 rotation = glm::rotate(glm::mat4(1.0f), s.yaw, glm::vec3(0, 0, 1)) *
                         glm::rotate(glm::mat4(1.0f), s.pitch, glm::vec3(1, 0, 0));
    glm::vec3 eye = s.target + s.distance * glm::vec3(rotation * glm::vec4(0, 0, 1, 0));
    s.list.view = glm::lookAtRH(eye, s.target, glm::vec3(0, 1, 0));
    // Uses a depth range of 0 to 1 (ZO), with near 0.1 and far 1000 world units. The field of view
    // is converted from degrees here.
    s.list.projection = glm::perspectiveFovRH_ZO(s.fieldOfView * kDegreesToRadians, width, height, 0.1f, 1000.0f);
}

const glm::mat4& GetView() { return State().list.view; }
const glm::mat4& GetProjection() { return State().list.projection; }

} // namespace grm
