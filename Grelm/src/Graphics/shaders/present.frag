#version 330 core
// Present pixel shader: resolves the multisampled HDR image with the tone
// curve 1 - e^-x per sample, darkens the edges (vignette), applies gamma and
// dithers by up to one 8-bit step, in one pass over the window.
//
// It writes an image of outputSize pixels: the window, or below 100 % render
// scale an image of the scene's size that is then scaled up. Each output
// pixel reads the scene texel under it; the vignette and the dither follow
// the output's pixels.
//
// Coordinates count rows from the top of the screen (uv.y = 0 at the top);
// GL stores rows bottom-up, so the fetch flips the row.

#ifdef GRM_SINGLE_SAMPLE
uniform sampler2D hdrTexture;
#define FETCH(p, i) texelFetch(hdrTexture, p, 0)
#define HDR_SIZE textureSize(hdrTexture, 0)
#define SAMPLES 1 // a fixed count: no loop left to run
#else
uniform sampler2DMS hdrTexture;
#define FETCH(p, i) texelFetch(hdrTexture, p, i)
#define HDR_SIZE textureSize(hdrTexture)
#define SAMPLES sampleCount
#endif
uniform int sampleCount;
uniform ivec2 outputSize; // the window's drawable, pixels

in vec2 uv;
out vec4 outColor;

void main() {
    ivec2 size = HDR_SIZE;
    uvec2 texel = min(uvec2(uv * vec2(size)), uvec2(size - 1));
    ivec2 stored = ivec2(int(texel.x), size.y - 1 - int(texel.y));
    vec2 pixel = vec2(floor(gl_FragCoord.x), float(outputSize.y - 1) - floor(gl_FragCoord.y));

    vec3 C = vec3(0.0);
    for (int i = 0; i < SAMPLES; ++i) {
        C += 1.0 - exp2(-1.442695 * FETCH(stored, i).rgb);
    }
    C *= 1.0 / float(SAMPLES);

    float x = uv.x * 1.5 - 0.75;
    float y = (uv.y - 0.5) * 1.5 * float(outputSize.y) / float(outputSize.x);
    float r = x * x + y * y;
    C *= 1.0 - r * r;

    C = exp2(log2(max(C, vec3(0.0))) * 0.44776186);

    float q = fract(dot(pixel, vec2(0.75487769, 0.56984031))) * 2.0 - 1.0;
    float s = q == 0.0 ? -1.0 : q / sqrt(abs(q));
    float e = s - sign(q);
    C += e * 0.003921569;

    outColor = vec4(C, 1.0);
}
