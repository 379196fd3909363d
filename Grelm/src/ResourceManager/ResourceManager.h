#pragma once
// ResourceManager: loads each data file once and shares it for the whole run.
//
// Two kinds of resources, both keyed by the exact path string they were loaded
// from (no normalisation: "./a.glb" and "a.glb" are two resources): level
// projects (handed out by Handle) and glTF models (handed out as pointers the
// manager keeps alive). Nothing is ever released. Reach the single instance
// through GetResourceManager() (Core/Services.h). Main thread only.
#include "Containers/Handle.h"
#include "Containers/HandleTable.h"
#include "ResourceManager/GLTFLoader.h"
#include "ResourceManager/Ldtk.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace grm {

// One loaded file. At most one of level and model is set; a model that failed
// to load stays cached as null.
struct Resource {
    std::unique_ptr<ldtk::World> level;
    ModelBlock model;
};

class ResourceManager {
public:
    ResourceManager();

    struct AddResult {
        Handle handle;
        bool alreadyLoaded = false;
    };

    // Finds the path in the cache or creates an empty
    // resource for it with the next UID; the caller fills in the data.
    AddResult AddResource(const std::string& path);

    // The resource, or nullptr with "GetResource called on Resource with
    // different UID" (level 2).
    Resource* GetResource(Handle handle) const;

    // Loads a level project once; a second call with the same path returns
    // the same handle and reads nothing. Throws ldtk::Error when the file
    // cannot be read or parsed (the resource keeps the empty project).
    Handle LoadLevel(const std::string& path);

    // The project behind a level handle, or nullptr (with GetResource's message).
    const ldtk::World* GetLevelProject(Handle handle) const;
    // Replaces the project behind a level handle (a reload, or a project the
    // game completed); the worlds built from the old one keep running until
    // they are rebuilt. Returns false for a stale handle.
    bool ReplaceLevelProject(Handle handle, std::unique_ptr<ldtk::World> project);

    // Loads a glTF model once through the glTF loader (the render backend
    // must be initialised) and returns the shared model; a file that failed
    // to load is cached as null, so every later call for the same path
    // returns null without loading again.
    Model* LoadModel(const std::string& path);

private:
    HandleTable<Resource> m_resources;
    std::unordered_map<std::string, uint32_t> m_pathToIndex;
};

} // namespace grm
