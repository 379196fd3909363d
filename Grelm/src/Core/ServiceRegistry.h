#pragma once
// Registration of the global services behind the accessors of
// Core/Services.h. The Application registers them at start-up; tests that run
// engine pieces without an Application register their own.
#include "Core/Services.h"

namespace grm::services {

void SetApplication(Application* application);
void SetWorld(World* world);
void SetInput(Input* input);
void SetResourceManager(ResourceManager* resources);
void SetCamera(Camera* camera);

} // namespace grm::services
