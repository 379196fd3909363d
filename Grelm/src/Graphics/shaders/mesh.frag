#version 330 core
// Mesh pixel shader: texture times material colour, lit by the frame's point,
// directional and spot lights. Light falls off with the inverse of the
// distance; a spot light's cone fades smoothly from its edge to halfway
// between the edge and the axis. Unlit materials skip lighting. The material
// comes from the vertex shader (per instance).
//
// With GRM_POINT_SLOTS, GRM_DIRECTIONAL_SLOTS and GRM_SPOT_SLOTS defined the
// loops run a fixed number of times (lights past the frame's count are
// uploaded black, adding exactly nothing): a software rasteriser unrolls them
// and reads each light at a fixed place, several times faster than loops over
// a count read from a buffer. Without them the loops follow LightCounts.

struct PointLight {
    vec4 positionWS;
    vec4 color;
};
struct DirectionalLight {
    vec4 directionWS; // towards the light
    vec4 color;
};
struct SpotLight {
    vec4 positionWS;
    vec4 directionWS;
    vec4 color;
    float angle; // radians between the axis and the cone's edge
    float padding0;
    float padding1;
    float padding2;
};

layout(std140) uniform LightCounts {
    uint pointLightCount;
    uint directionalLightCount;
    uint spotLightCount;
    uint lightCountUnused;
};
layout(std140) uniform PointLights {
    PointLight pointLights[128];
};
layout(std140) uniform DirectionalLights {
    DirectionalLight directionalLights[16];
};
layout(std140) uniform SpotLights {
    SpotLight spotLights[128];
};

uniform sampler2D diffuseTexture;

in vec4 worldPosition;
in vec2 texcoord;
in vec3 worldNormal;
flat in vec4 materialDiffuse;  // material colour x tint
flat in vec4 materialEmissive;
flat in uint materialUnlit;

out vec4 outColor;

#ifdef GRM_POINT_SLOTS
#define POINT_END uint(GRM_POINT_SLOTS)
#define DIRECTIONAL_END uint(GRM_DIRECTIONAL_SLOTS)
#define SPOT_END uint(GRM_SPOT_SLOTS)
#else
#define POINT_END min(pointLightCount, 128u)
#define DIRECTIONAL_END min(directionalLightCount, 16u)
#define SPOT_END min(spotLightCount, 128u)
#endif

void main() {
    vec4 base = texture(diffuseTexture, texcoord) * materialDiffuse;
    if (materialUnlit != 0u) {
        outColor = base;
        return;
    }

    vec3 N = normalize(worldNormal);
    vec4 A = vec4(0.0);
    for (uint i = 0u; i < POINT_END; ++i) {
        vec3 L = pointLights[i].positionWS.xyz - worldPosition.xyz;
        float d = length(L);
        vec3 l = L / d;
        A += (pointLights[i].color / d) * max(dot(N, l), 0.0);
    }
    for (uint i = 0u; i < DIRECTIONAL_END; ++i) {
        A += directionalLights[i].color * max(dot(N, directionalLights[i].directionWS.xyz), 0.0);
    }
    for (uint i = 0u; i < SPOT_END; ++i) {
        vec3 L = spotLights[i].positionWS.xyz - worldPosition.xyz;
        float d = length(L);
        vec3 l = L / d;
        float c = cos(spotLights[i].angle);
        float s = dot(spotLights[i].directionWS.xyz, -l);
        float t = clamp((s - c) / ((c + 1.0) * 0.5 - c), 0.0, 1.0);
        float cone = t * t * (3.0 - 2.0 * t);
        A += (spotLights[i].color / d) * max(dot(N, l), 0.0) * cone;
    }
    outColor = A * base + materialEmissive;
}
