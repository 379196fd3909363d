#version 330 core
// Mesh vertex shader: world-space position and normal for lighting, clip
// position from the combined model-view-projection matrix.

layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec2 inTexcoord;
layout(location = 2) in vec3 inNormal;

layout(std140) uniform Matrices {
    mat4 modelMatrix;
    mat4 inverseTransposeModelMatrix;
    mat4 modelViewProjectionMatrix;
};

out vec4 worldPosition;
out vec2 texcoord;
out vec3 worldNormal;

void main() {
    gl_Position = modelViewProjectionMatrix * vec4(inPosition, 1.0);
#ifdef GRM_REMAP_DEPTH
    // The projection maps depth to 0..1; without clip control GL clips to -1..1.
    gl_Position.z = gl_Position.z * 2.0 - gl_Position.w;
#endif
    worldPosition = modelMatrix * vec4(inPosition, 1.0);
    worldNormal = (inverseTransposeModelMatrix * vec4(inNormal, 0.0)).xyz; // normalised per pixel
    texcoord = inTexcoord;
}
