/*
 * Maps each path string to one slot of the handle table and fills the slot only when it is new, so
 * every later call for the same path gets the cached result back, a failed load included.
 */
#include "ResourceManager/ResourceManager.h"

#include "Core/Log.h"

namespace grm {

// The first argument is the message GetResource reports for a handle whose UID no longer matches
// its slot.
ResourceManager::ResourceManager() : m_resources({"GetResource called on Resource with different UID", ""}) {}

ResourceManager::AddResult ResourceManager::AddResource(const std::string& path) {
    if (auto found = m_pathToIndex.find(path); found != m_pathToIndex.end()) {
        // The map keeps only the index; the handle is rebuilt from the slot's current UID, which
        // stays valid because slots are never released.
        return {m_resources.HandleAt(found->second), true};
    }
    auto resource = std::make_unique<Resource>();
    Handle handle = m_resources.Add(std::move(resource));
    m_pathToIndex.emplace(path, handle.index);
    return {handle, false};
}

Resource* ResourceManager::GetResource(Handle handle) const { return m_resources.Get(handle); }

Handle ResourceManager::LoadLevel(const std::string& path) {
    // The slot is cached before the read, so when loadFromFile throws, every later call for this
    // path returns the handle with its empty project and reads nothing.
    AddResult added = AddResource(path);
    if (!added.alreadyLoaded) {
        Resource& resource = m_resources[added.handle.index];
        resource.level = std::make_unique<ldtk::World>();
        resource.level->loadFromFile(path);
    }
    return added.handle;
}

const ldtk::World* ResourceManager::GetLevelProject(Handle handle) const {
    const Resource* resource = GetResource(handle);
    return resource ? resource->level.get() : nullptr;
}

bool ResourceManager::ReplaceLevelProject(Handle handle, std::unique_ptr<ldtk::World> project) {
    Resource* resource = GetResource(handle);
    if (!resource) return false;
    resource->level = std::move(project);
    return true;
}

Model* ResourceManager::LoadModel(const std::string& path) {
    AddResult added = AddResource(path);
    Resource& resource = m_resources[added.handle.index];
    if (!added.alreadyLoaded) {
        // A missing or unreadable file is named once; the entity is drawn without a model.
        std::string reason;
        resource.model = GLTFLoader::Load(path, &reason);
        // A null model with an empty reason is cached without a log line.
        if (!resource.model && !reason.empty()) Log(LogError, "Model not loaded: " + reason);
    }
    return resource.model.get();
}

} // namespace grm
