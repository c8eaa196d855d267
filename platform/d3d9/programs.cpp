#include "platform/d3d9/d3d9programs.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace {

// The alpha test's comparison (Direct3D's comparison numbers), shared by the
// fixed pipeline and the programs' fragment tail.
#define OB2_GLSL_ALPHA_COMPARE                        \
    "bool ob2_compare(int f, float a, float r)\n"    \
    "{\n"                                             \
    "    if (f == 1) return false;\n"                \
    "    if (f == 2) return a < r;\n"                \
    "    if (f == 3) return a == r;\n"               \
    "    if (f == 4) return a <= r;\n"               \
    "    if (f == 5) return a > r;\n"                \
    "    if (f == 6) return a != r;\n"               \
    "    if (f == 7) return a >= r;\n"               \
    "    return true;\n"                             \
    "}\n"

// The fixed-function pipeline as the program uses it: world, view and
// projection transforms or pre-transformed vertices, a diffuse colour, one
// texture stage, user clip planes and the alpha test.
//
// Direct3D 9 puts pixel centres on integer screen coordinates, OpenGL half a
// pixel further; the vertex stage moves every vertex by that half pixel so
// that a picture drawn with point filtering lands on the same pixels. Every
// target is drawn with row 0 at the top (y flipped against OpenGL's habit),
// so that a texture rendered to reads with Direct3D's texture coordinates.
char const* const kFixedVertex = R"(#version 330 core
layout(location = 0) in vec4 aPos;
layout(location = 4) in vec4 aColor;
layout(location = 6) in vec2 aTex;
uniform mat4 uWorld;
uniform mat4 uViewProj;
uniform int uPretransformed;
uniform vec4 uViewport;   // x, y, width, height in pixels, from the top left
uniform vec2 uTarget;     // render target size
uniform vec4 uClipPlane[6];
uniform int uClipMask;
uniform float uZFix;      // 1 when clip-space depth runs -1..1
out vec4 vSmoothColor;
flat out vec4 vFlatColor;
out vec2 vTex;
out float gl_ClipDistance[6];
void main()
{
    vec4 p;
    vec4 w = vec4(aPos.xyz, 1.0);
    if (uPretransformed != 0) {
        float cw = aPos.w != 0.0 ? 1.0 / aPos.w : 1.0;
        vec2 ndc = vec2((aPos.x + 0.5) / uTarget.x * 2.0 - 1.0, (aPos.y + 0.5) / uTarget.y * 2.0 - 1.0);
        float z = mix(aPos.z, aPos.z * 2.0 - 1.0, uZFix);
        p = vec4(ndc * cw, z * cw, cw);
        for (int i = 0; i < 6; ++i)
            gl_ClipDistance[i] = 1.0;
    } else {
        w = uWorld * w;
        p = uViewProj * w;
        p.x += p.w / uViewport.z;
        p.y = -p.y + p.w / uViewport.w;
        p.z = mix(p.z, p.z * 2.0 - p.w, uZFix);
        for (int i = 0; i < 6; ++i)
            gl_ClipDistance[i] = (uClipMask & (1 << i)) != 0 ? dot(uClipPlane[i], w) : 1.0;
    }
    gl_Position = p;
    vSmoothColor = aColor;
    vFlatColor = aColor;
    vTex = aTex;
}
)";

char const* const kFixedFragment = R"(#version 330 core
in vec4 vSmoothColor;
flat in vec4 vFlatColor;
in vec2 vTex;
uniform sampler2D uTexture;
#ifdef OB2_FIXED_STAGES
// The stage set-up as constants (the device links a program of its own for
// each set-up it meets), so that the compiler folds the choices below away:
// a software rasteriser otherwise evaluates every branch for every pixel.
const int uFlat = OB2_FLAT;
const int uHasTexture = OB2_HAS_TEXTURE;
const ivec4 uColorStage = ivec4(OB2_COLOR_STAGE);
const ivec4 uAlphaStage = ivec4(OB2_ALPHA_STAGE);
#else
uniform int uFlat;        // flat shading: the first vertex's colour
uniform int uHasTexture;
uniform ivec4 uColorStage;  // op, arg1, arg2, unused
uniform ivec4 uAlphaStage;  // op, arg1, arg2, unused
#endif
uniform vec4 uFactor;
uniform ivec2 uAlphaTest;   // enabled, comparison
uniform float uAlphaRef;
out vec4 fragColor;

vec4 Diffuse()
{
    return uFlat != 0 ? vFlatColor : vSmoothColor;
}

vec4 Arg(int a, vec4 tex)
{
    vec4 v;
    int sel = a & 15;
    if (sel == 2) v = tex;
    else if (sel == 3) v = uFactor;
    else v = Diffuse();   // diffuse, and the current value of the first stage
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
    return Diffuse();
}

)" OB2_GLSL_ALPHA_COMPARE R"(
void main()
{
    vec4 tex = uHasTexture != 0 ? texture(uTexture, vTex) : vec4(0.0, 0.0, 0.0, 1.0);
    vec4 c = Op(uColorStage.x, Arg(uColorStage.y, tex), Arg(uColorStage.z, tex));
    vec4 a = Op(uAlphaStage.x, Arg(uAlphaStage.y, tex), Arg(uAlphaStage.z, tex));
    if (uColorStage.x == 1) { c = Diffuse(); a = Diffuse(); }
    vec4 result = vec4(c.rgb, a.a);
    if (uAlphaTest.x != 0 && !ob2_compare(uAlphaTest.y, floor(result.a * 255.0 + 0.5), uAlphaRef))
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

// The register interface around a program's vertex half; ob2_fix holds the
// half-pixel shift over the viewport size (x, y) and whether depth must be
// moved to -1..1 (z).
char const* const kVertexHead = R"(#version 330 core
layout(location = 0) in vec4 iPosition;
layout(location = 1) in vec4 iBlendWeight;
layout(location = 2) in vec4 iBlendIndices;
layout(location = 3) in vec4 iNormal;
layout(location = 4) in vec4 iColor0;
layout(location = 5) in vec4 iColor1;
layout(location = 6) in vec4 iTexCoord0;
layout(location = 7) in vec4 iTexCoord1;
layout(location = 8) in vec4 iTexCoord2;
layout(location = 9) in vec4 iTexCoord3;
uniform vec4 vc[260];
uniform vec3 ob2_fix;
#define main ob2_main
#line 1
)";
char const* const kVertexTail = R"(
#undef main
void main()
{
    ob2_main();
    vec4 p = gl_Position;
    p.x += p.w * ob2_fix.x;
    p.y = -p.y + p.w * ob2_fix.y;
    p.z = mix(p.z, p.z * 2.0 - p.w, ob2_fix.z);
    gl_Position = p;
}
)";

// Around the fragment half: the outputs of the four targets and the alpha
// test (ob2_alphaTest: enabled, comparison; ob2_alphaRef: 0..255).
//
// A program writes oCn through an index that reads the uniform
// ob2_wroteN, so that uniform stays in the linked program exactly when main
// touches that output in the code it compiles (after its own #if blocks): the
// device asks for it, and leaves the targets a program does not write as
// they are, as Direct3D does. The uniforms are never set; each indexes 0.
char const* const kFragmentHead = R"(#version 330 core
uniform vec4 pc[32];
layout(location = 0) out vec4 ob2_target0;
layout(location = 1) out vec4 ob2_target1;
layout(location = 2) out vec4 ob2_target2;
layout(location = 3) out vec4 ob2_target3;
uniform int ob2_wrote0;
uniform int ob2_wrote1;
uniform int ob2_wrote2;
uniform int ob2_wrote3;
vec4 ob2_c0[2];
vec4 ob2_c1[2];
vec4 ob2_c2[2];
vec4 ob2_c3[2];
#define oC0 ob2_c0[ob2_wrote0]
#define oC1 ob2_c1[ob2_wrote1]
#define oC2 ob2_c2[ob2_wrote2]
#define oC3 ob2_c3[ob2_wrote3]
uniform ivec2 ob2_alphaTest;
uniform float ob2_alphaRef;
#define main ob2_main
#line 1
)";
char const* const kFragmentTail = R"(
#undef main
)" OB2_GLSL_ALPHA_COMPARE R"(void main()
{
    ob2_main();
    ob2_target0 = ob2_c0[0];
    ob2_target1 = ob2_c1[0];
    ob2_target2 = ob2_c2[0];
    ob2_target3 = ob2_c3[0];
    if (ob2_alphaTest.x != 0 && !ob2_compare(ob2_alphaTest.y, floor(clamp(ob2_c0[0].a, 0.0, 1.0) * 255.0 + 0.5), ob2_alphaRef))
        discard;
}
)";

}  // namespace

bool D3D9RegisterProgram(char const* name, char const* vertexSource, char const* fragmentSource)
{
    if (!name || !vertexSource || !fragmentSource)
        return false;
    Registry& r = Programs();
    std::lock_guard<std::mutex> g(r.lock);
    auto const [it, added] = r.programs.emplace(name, D3D9ProgramSource {vertexSource, fragmentSource});
    // The same texts under the same name are the one program: a second copy
    // of a module in the process (a loaded engine beside a linked one)
    // registers its programs again and must still get them.
    return added ||
           (std::strcmp(it->second.vertex, vertexSource) == 0 && std::strcmp(it->second.fragment, fragmentSource) == 0);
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

std::string D3D9ProgramText(char const* name, bool vertex)
{
    D3D9ProgramSource const* src = D3D9FindProgram(name);
    if (!src)
        return {};
    // The fixed-function program is complete as it stands.
    if (std::string(name) == "fixed_function")
        return vertex ? src->vertex : src->fragment;
    std::string text = vertex ? kVertexHead : kFragmentHead;
    text += vertex ? src->vertex : src->fragment;
    text += vertex ? kVertexTail : kFragmentTail;
    return text;
}

std::vector<std::string> D3D9ProgramNames()
{
    Registry& r = Programs();
    std::lock_guard<std::mutex> g(r.lock);
    std::vector<std::string> names;
    for (auto const& p : r.programs)
        names.push_back(p.first);
    return names;
}
