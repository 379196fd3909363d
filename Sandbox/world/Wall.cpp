#include "world/Wall.h"

#include "Core/Services.h"
#include "ResourceManager/ResourceManager.h"

void Wall::Initialize(grm::SpawnInfo info, const grm::Handle& handle) {
    Entity::Initialize(std::move(info), handle);
    // The full path: SetModel would add the resources folder a second time.
    m_model = grm::GetResourceManager().LoadModel(ModelPath);
    SetModelScale({ModelWidthFactor, 1.0f, 1.0f});
}
