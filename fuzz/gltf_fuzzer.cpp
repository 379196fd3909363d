// Fuzzes the glTF loader on a .glb or .gltf held in memory (no file access):
// any input gives a model or none, never a crash or an out-of-bounds read,
// and a model's tree and meshes are consistent.
#include "Core/Log.h"
#include "Graphics/RenderBackend.h"
#include "ResourceManager/GLTFLoader.h"

#include <cstddef>
#include <cstdint>

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

void Walk(const grm::ModelNode& node, int depth) {
    Check(depth <= 256);
    for (uint64_t i = 0; i < node.childCount; ++i) {
        Check(node.children[i]->parent == &node);
        Walk(*node.children[i], depth + 1);
    }
    if (!node.mesh) return;
    for (uint64_t p = 0; p < node.mesh->primitiveCount; ++p) {
        const grm::ModelPrimitive& primitive = node.mesh->primitives[p];
        grm::RenderBackend::MeshInfo mesh = grm::RenderBackend::InspectMesh(primitive.meshHandle);
        for (uint16_t index : mesh.indices) Check(index < mesh.vertices.size());
        grm::RenderBackend::InspectTexture(primitive.material.textureHandle);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    grm::SetLogPrinting(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A fresh backend per input, so its tables never fill up.
    grm::RenderBackend::InitializeHeadless();
    grm::ModelBlock model = grm::GLTFLoader::LoadFromMemory(data, size, "fuzz/model.gltf", false);
    if (!model) return 0;
    for (uint64_t i = 0; i < model->rootCount; ++i) {
        Check(model->roots[i]->parent == nullptr || model->roots[i]->parent != model->roots[i]);
        Walk(*model->roots[i], 0);
    }
    return 0;
}
