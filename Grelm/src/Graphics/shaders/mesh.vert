#version 330 core
// Mesh vertex shader: world-space position and normal for lighting, clip
// position from the combined model-view-projection matrix.
//
// Draws are instanced: each instance reads its matrices and material from
// the Instances block by gl_InstanceID (a draw of one mesh is one instance).
// The material goes to the pixel shader unchanged.

layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec2 inTexcoord;
layout(location = 2) in vec3 inNormal;

struct Instance {
    mat4 modelMatrix;
    mat4 inverseTransposeModelMatrix;
    mat4 modelViewProjectionMatrix;
    vec4 diffuse;
    vec4 emissive;
    uvec4 unlit; // x: draw without lighting
};

layout(std140) uniform Instances {
    Instance instances[GRM_MAX_INSTANCES];
};

out vec4 worldPosition;
out vec2 texcoord;
out vec3 worldNormal;
flat out vec4 materialDiffuse;
flat out vec4 materialEmissive;
flat out uint materialUnlit;

void main() {
    Instance instance = instances[gl_InstanceID];
    gl_Position = instance.modelViewProjectionMatrix * vec4(inPosition, 1.0);
#ifdef GRM_REMAP_DEPTH
    // The projection maps depth to 0..1; without clip control GL clips to -1..1.
    gl_Position.z = gl_Position.z * 2.0 - gl_Position.w;
#endif
    worldPosition = instance.modelMatrix * vec4(inPosition, 1.0);
    worldNormal = (instance.inverseTransposeModelMatrix * vec4(inNormal, 0.0)).xyz; // normalised per pixel
    texcoord = inTexcoord;
    materialDiffuse = instance.diffuse;
    materialEmissive = instance.emissive;
    materialUnlit = instance.unlit.x;
}
