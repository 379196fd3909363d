#pragma once
// Render front end: free functions over the one process-wide command list.
//
// Frame order (Application::Run): BeginRenderFrame() -> input, game update,
// draw code submits commands and lights -> EndRenderFrame(). Commands and
// lights live for exactly one frame. Main thread only.
//
// Units: world units (one level pixel), z up; angles of the camera state in
// radians, spot-light cone angles and the field of view in degrees.
#include "Graphics/RenderCommandList.h"

#include <glm/glm.hpp>

namespace grm {

class Window;
struct Model;

// Gives the list its 4 MiB block and remembers the window whose client size
// sets the aspect ratio (nullptr: a fixed 1920 x 1080, for headless use).
// Called once at start-up, after the backend is initialised.
void InitRenderer(const Window* window);
// Forgets the window and frees the block; at shut-down, before the window goes.
void ShutdownRenderer();
// Resets the list, runs the backend's per-frame GUI step and stores the
// camera's view and projection in the list.
void BeginRenderFrame();
// Hands the list to the backend, which draws and presents the frame.
void EndRenderFrame();

// The list of the current frame (the backend and tests read it).
RenderCommandList& GetRenderCommandList();

// Lights of the current frame; every light lights every draw of the frame.
void AddDirectionalLight(glm::vec3 direction, glm::vec3 color); // direction towards the light, normalised here
void AddPointLight(glm::vec3 position, glm::vec3 color);
void AddSpotLight(glm::vec3 position, glm::vec3 direction, float angleDegrees, glm::vec3 color);

// Draw commands; color tints the material colour.
void DrawCube(const glm::mat4& transform, glm::vec3 color);
// A null model appends a cube command instead.
void DrawModel(const glm::mat4& transform, const Model* model, glm::vec3 color);
// Stored like any other command; the backend does not draw lines (it warns).
void DrawLine(glm::vec3 from, glm::vec3 to, glm::vec3 color);

// Camera state that BeginRenderFrame turns into matrices: the point looked
// at, pitch from straight above and yaw about z (radians), distance to the eye.
void SetCameraState(glm::vec3 target, float pitch, float distance, float yaw);
void SetFieldOfView(float degrees);
// Computes view and projection for a viewport of width x height pixels from
// the camera state and stores them in the list (BeginRenderFrame does this).
void ComputeCameraMatrices(float width, float height);
// The matrices computed at the last frame start.
const glm::mat4& GetView();
const glm::mat4& GetProjection();

} // namespace grm
