#version 330 core
// Present vertex shader: one triangle covering the screen, no vertex buffer.
// uv runs from (0, 0) at the top-left of the screen to (1, 1) at the
// bottom-right; vertices 0, 1, 2 give uv (0, 0), (0, 2), (2, 0).

out vec2 uv;

void main() {
    uint n = uint(gl_VertexID);
    uv = vec2(float(n & 2u), float((n * 2u) & 2u));
    gl_Position = vec4(uv.x * 2.0 - 1.0, uv.y * -2.0 + 1.0, 0.0, 1.0);
}
