/*
 * Holds one file-local registry of raw pointers to the engine's global services: the setters in
 * grm::services store a pointer and nothing more, and the getters hand it back. Every getter
 * except GetWorld asserts that its pointer is set and returns a reference, so the matching setter
 * must run before the first call. Nothing here deletes the objects, so whoever registers them
 * keeps them alive while they stay registered.
 */
#include "Core/Assert.h"
#include "Core/ServiceRegistry.h"

namespace grm {
namespace {
struct Registry {
    Application* application = nullptr;
    World* world = nullptr;
    Input* input = nullptr;
    ResourceManager* resources = nullptr;
    Camera* camera = nullptr;
};
Registry g_services;
} // namespace

Application& GetApplication() {
    GRM_ASSERT(g_services.application, "GetApplication() called before the Application was created");
    return *g_services.application;
}
// Unlike the other getters this neither asserts nor dereferences, so callers must handle null
// while no world is installed.
World* GetWorld() { return g_services.world; }
Input& GetInput() {
    GRM_ASSERT(g_services.input, "GetInput() called before the Input was created");
    return *g_services.input;
}
ResourceManager& GetResourceManager() {
    GRM_ASSERT(g_services.resources, "GetResourceManager() called before the ResourceManager was created");
    return *g_services.resources;
}
Camera& GetCamera() {
    GRM_ASSERT(g_services.camera, "GetCamera() called before the Camera was created");
    return *g_services.camera;
}

namespace services {
void SetApplication(Application* application) { g_services.application = application; }
void SetWorld(World* world) { g_services.world = world; }
void SetInput(Input* input) { g_services.input = input; }
void SetResourceManager(ResourceManager* resources) { g_services.resources = resources; }
void SetCamera(Camera* camera) { g_services.camera = camera; }
} // namespace services

} // namespace grm
