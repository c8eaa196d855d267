#include "platform/d3d9/d3d9programs.h"

#include <map>
#include <mutex>
#include <string>

namespace {

// The fixed-function pipeline as the program uses it: world, view and
// projection transforms or pre-transformed vertices, a diffuse colour, one
// texture stage, user clip planes and the alpha test.
//
// Direct3D 9 puts pixel centres on integer screen coordinates, OpenGL half a
// pixel further; the vertex stage moves every vertex by that half pixel so
// that a picture drawn with point filtering lands on the same pixels.
// OpenGL's rows count from the bottom; the back buffer is read back flipped.
char const* const kFixedVertex = R"(#version 330 core
layout(location = 0) in vec4 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aTex;
uniform mat4 uWorld;
uniform mat4 uViewProj;
uniform int uPretransformed;
uniform vec4 uViewport;   // x, y, width, height in pixels, from the top left
uniform vec2 uTarget;     // render target size
uniform vec4 uClipPlane[6];
uniform int uClipMask;
out vec4 vColor;
out vec2 vTex;
out float gl_ClipDistance[6];
void main()
{
    vec4 p;
    vec4 w = vec4(aPos.xyz, 1.0);
    if (uPretransformed != 0) {
        float cw = aPos.w != 0.0 ? 1.0 / aPos.w : 1.0;
        vec2 ndc = vec2((aPos.x + 0.5) / uTarget.x * 2.0 - 1.0, 1.0 - (aPos.y + 0.5) / uTarget.y * 2.0);
        p = vec4(ndc * cw, (aPos.z * 2.0 - 1.0) * cw, cw);
        for (int i = 0; i < 6; ++i)
            gl_ClipDistance[i] = 1.0;
    } else {
        w = uWorld * w;
        p = uViewProj * w;
        p.x += p.w / uViewport.z;
        p.y -= p.w / uViewport.w;
        p.z = p.z * 2.0 - p.w;
        for (int i = 0; i < 6; ++i)
            gl_ClipDistance[i] = (uClipMask & (1 << i)) != 0 ? dot(uClipPlane[i], w) : 1.0;
    }
    gl_Position = p;
    vColor = aColor;
    vTex = aTex;
}
)";

char const* const kFixedFragment = R"(#version 330 core
in vec4 vColor;
in vec2 vTex;
uniform sampler2D uTexture;
uniform int uHasTexture;
uniform ivec4 uColorStage;  // op, arg1, arg2, unused
uniform ivec4 uAlphaStage;  // op, arg1, arg2, unused
uniform vec4 uFactor;
uniform ivec2 uAlphaTest;   // enabled, comparison
uniform float uAlphaRef;
out vec4 fragColor;

vec4 Arg(int a, vec4 tex)
{
    vec4 v;
    int sel = a & 15;
    if (sel == 2) v = tex;
    else if (sel == 3) v = uFactor;
    else v = vColor;   // diffuse, and the current value of the first stage
    if ((a & 32) != 0) v = vec4(v.a);
    if ((a & 16) != 0) v = vec4(1.0) - v;
    return v;
}

vec4 Op(int op, vec4 a1, vec4 a2)
{
    if (op == 2) return a1;
    if (op == 3) return a2;
    if (op == 4) return a1 * a2;
    if (op == 5) return clamp(a1 * a2 * 2.0, 0.0, 1.0);
    if (op == 6) return clamp(a1 * a2 * 4.0, 0.0, 1.0);
    if (op == 7) return clamp(a1 + a2, 0.0, 1.0);
    if (op == 8) return clamp(a1 + a2 - 0.5, 0.0, 1.0);
    if (op == 10) return clamp(a1 - a2, 0.0, 1.0);
    return vColor;
}

bool Compare(int f, float a, float r)
{
    if (f == 1) return false;
    if (f == 2) return a < r;
    if (f == 3) return a == r;
    if (f == 4) return a <= r;
    if (f == 5) return a > r;
    if (f == 6) return a != r;
    if (f == 7) return a >= r;
    return true;
}

void main()
{
    vec4 tex = uHasTexture != 0 ? texture(uTexture, vTex) : vec4(0.0, 0.0, 0.0, 1.0);
    vec4 c = Op(uColorStage.x, Arg(uColorStage.y, tex), Arg(uColorStage.z, tex));
    vec4 a = Op(uAlphaStage.x, Arg(uAlphaStage.y, tex), Arg(uAlphaStage.z, tex));
    if (uColorStage.x == 1) { c = vColor; a = vColor; }
    vec4 result = vec4(c.rgb, a.a);
    if (uAlphaTest.x != 0 && !Compare(uAlphaTest.y, floor(result.a * 255.0 + 0.5), uAlphaRef))
        discard;
    fragColor = result;
}
)";

struct Registry {
    std::mutex lock;
    std::map<std::string, D3D9ProgramSource> programs {{"fixed_function", {kFixedVertex, kFixedFragment}}};
};

Registry& Programs()
{
    static Registry r;
    return r;
}

}  // namespace

bool D3D9RegisterProgram(char const* name, char const* vertexSource, char const* fragmentSource)
{
    if (!name || !vertexSource || !fragmentSource)
        return false;
    Registry& r = Programs();
    std::lock_guard<std::mutex> g(r.lock);
    return r.programs.emplace(name, D3D9ProgramSource {vertexSource, fragmentSource}).second;
}

D3D9ProgramSource const* D3D9FindProgram(char const* name)
{
    if (!name)
        return nullptr;
    Registry& r = Programs();
    std::lock_guard<std::mutex> g(r.lock);
    auto it = r.programs.find(name);
    return it == r.programs.end() ? nullptr : &it->second;
}
