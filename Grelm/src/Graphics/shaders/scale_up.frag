#version 330 core
// Scale-up pixel shader: below 100 % render scale, copies the presented
// scene-sized image to the window, each window pixel taking the image texel
// under its centre (nearest). One texel fetch per pixel: on a software
// rasteriser this is cheaper than a scaled framebuffer blit.

uniform sampler2D image;
uniform ivec2 outputSize; // the window's drawable, pixels

out vec4 outColor;

void main() {
    ivec2 size = textureSize(image, 0);
    ivec2 texel = min(ivec2(gl_FragCoord.xy * vec2(size) / vec2(outputSize)), size - 1);
    outColor = texelFetch(image, texel, 0);
}
