// The shader programs of the render method catalogue: each program's
// vertex declaration, its variants and the GLSL of each variant, written to
// the registers and samplers its render method and passes set. The
// variants differ in cost, not in interface; "RenderZ", "highwithz" and
// "DepthOfField" also write the depth into the second target.
#include "engine/render/methods/shaderprograms.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace GWGL {

namespace {

// One element: usage, usage index, type, stream, offset.
struct Element {
    // Matched as a whole string by UsageOf. With index it decides which shader input the element
    // feeds: P the position, C 0 iColor0, T 1 iTexCoord1.
    char const* usage;  // P N C T BI BW
    // Tells elements of the same usage apart, such as T 0 to T 3 in "fingrass" or the two colours
    // C 1 and C 0 in "LitTextureIrradEnvmap_Skin". It is narrowed to a byte at registration.
    int index;
    // Fixes how many bytes the element takes, which the offsets after it build on: f2 is 8, f3 is
    // 12, f4 is 16, col and ub4 are 4 each.
    char const* type;   // f2 f3 f4 col ub4
    // Elements of one vertex may come from several streams. Rows with SKIN read indices and
    // weights from stream 1, beside the mesh in stream 0; the two SKIN_INDEX rows keep their index
    // in stream 0. The rows with an f4 position take colour from stream 1 and coordinates from
    // stream 2.
    int stream;
    // Counted in bytes from the start of the vertex within its own stream, so it starts again at 0
    // for each stream. In "LitTexture2x" the position fills 0 to 11, the normal 12 to 23, the
    // colour 24 to 27, and the texture coordinates start at 28. It must match the layout of the
    // vertex buffer; nothing here compares the two.
    int offset;
};

// One program of the table. Registration turns a row into one vertex declaration shared by all its
// variants, and into a vertex and a fragment text for each variant, so a row holds whatever does
// not change between variants.
struct ProgramRow {
    char const* name;
    // Written without an end marker, which registration appends. The elements need not follow a
    // fixed usage order: "PostFX" lists its coordinates before its colour, and "Texture2x_Skin"
    // its bone index before its colour.
    std::vector<Element> declaration;
    // Split at the commas and nowhere else, so a space would become part of the name. Each name is
    // also pasted behind "VARIANT_" to make a macro, so it may hold only letters, digits and
    // underscores. The order here is the order in which the variants are registered.
    char const* variants;  // comma separated, "default" first
    // Each define ends in its own newline because the texts are joined as they stand. The defines
    // must agree with the declaration: COLOUR reads iColor0, so "LitTexture4Head_Skin", which has
    // no colour element, leaves it out and gets white. Registers must not overlap either: MODEL 4
    // takes c4 to c6, while KEL and SCROLL also read from c4, and no row joins them.
    char const* vertexDefines;
    // BASE and ENV expand to sampler names, so "#define BASE s0" makes the shader declare a
    // sampler called s0. DOF declares s0 and s1 itself, which is why the "DepthOfField" row has no
    // BASE: the same uniform would be declared twice. The effects run in the order of the shader
    // body, not of the defines. An empty string draws the plain vertex colour.
    char const* fragmentDefines;
};

// Turns the table's short usage into the Direct3D constant by exact comparison, so the order of
// the tests does not matter and "BI" cannot be taken for "BW".
BYTE UsageOf(char const* u)
{
    if (!std::strcmp(u, "P"))
        return D3DDECLUSAGE_POSITION;
    if (!std::strcmp(u, "N"))
        return D3DDECLUSAGE_NORMAL;
    if (!std::strcmp(u, "C"))
        return D3DDECLUSAGE_COLOR;
    if (!std::strcmp(u, "T"))
        return D3DDECLUSAGE_TEXCOORD;
    if (!std::strcmp(u, "BI"))
        return D3DDECLUSAGE_BLENDINDICES;
    // "BW" has no test of its own and ends here, as would any string not tested above. A new usage
    // in the table therefore needs its own test before this line.
    return D3DDECLUSAGE_BLENDWEIGHT;
}

// Works like UsageOf, for the element's data type. The type also sets how the shader sees the
// value, as the two four-byte types show.
BYTE TypeOf(char const* t)
{
    if (!std::strcmp(t, "f2"))
        return D3DDECLTYPE_FLOAT2;
    if (!std::strcmp(t, "f3"))
        return D3DDECLTYPE_FLOAT3;
    if (!std::strcmp(t, "f4"))
        return D3DDECLTYPE_FLOAT4;
    // Four packed bytes that reach the shader as four floats from 0 to 1, which is why the shaders
    // can multiply a colour with a texture sample directly.
    if (!std::strcmp(t, "col"))
        return D3DDECLTYPE_D3DCOLOR;
    // "ub4" ends here, as does any string not tested above. The bytes arrive as whole numbers from
    // 0 to 255 held in floats, not scaled to 0 to 1; the vertex shader adds 0.5 before cutting
    // them to integers, so a value of 2.9999 still picks bone 2.
    return D3DDECLTYPE_UBYTE4;
}

// Every program in the catalogue's order. Vertex defines: POS4 (the
// position is used whole), COLOUR (a COLOR0 input), NORMAL, SKIN (blend
// indices and weights), SKIN_INDEX (one bone by index, no weights),
// MODEL=n (the model matrix's first register), KEL (colour multiply c4, add
// c5), IRRAD (the planar shadow colour c16), UVS=n (texture coordinate
// sets), CLIP_POS (the position is in clip coordinates). Fragment
// defines: BASE=sN (the colour texture), TWO_X (doubled),
// LIT (diffuse lighting from LightVec c4), ENV=sN (an environment term
// weighted by c5.w), DEPTH_OUT (the second target takes the depth), CREST
// (alpha times c26.x), ALPHA1 (alpha times c1.x), SHADOW (the interpolated
// shadow colour), SHADOW_MODEL (in the "ShadowRender" variant: the object
// colour c0 where the texture covers, at the strength c23.x), HAIR (alpha kept for the two-pass hair), PITCH (times the
// players' shadow copy on s4, read at the pixel).
std::vector<ProgramRow> const& Rows()
{
    // Built on the first call and never changed afterwards, so the reference handed out stays
    // valid and the order of static initialisation across the program does not matter. The strings
    // are literals, so the pointers in the rows outlast every use. A new row is picked up by both
    // the count and the registration without further changes.
    static std::vector<ProgramRow> const rows = {
        {"ball_blur", {{"P", 0, "f3", 0, 0}, {"T", 0, "f2", 0, 12}}, "default", "#define UVS 1\n",
         "#define BASE s0\n#define ALPHA1\n"},
        {"BloomExtractHot", {{"P", 0, "f4", 0, 0}, {"C", 0, "col", 1, 0}, {"T", 0, "f3", 2, 0}}, "default",
         "#define POS4\n#define COLOUR\n#define UVS 1\n#define CLIP_POS\n", "#define BASE s0\n#define EXTRACT_HOT\n"},
        {"BloomTint", {{"P", 0, "f4", 0, 0}, {"C", 0, "col", 1, 0}, {"T", 0, "f3", 2, 0}}, "default",
         "#define POS4\n#define COLOUR\n#define UVS 1\n#define CLIP_POS\n", "#define BASE s0\n#define TINT_ADD\n"},
        {"ClipTextureAlphaBlend", {{"P", 0, "f3", 0, 0}, {"C", 0, "col", 0, 12}, {"T", 0, "f2", 0, 16}}, "default,RenderZ",
         "#define COLOUR\n#define UVS 1\n", "#define BASE s0\n"},
        {"ClipTextureModulateNodepthwrite", {{"P", 0, "f3", 0, 0}, {"C", 0, "col", 0, 12}, {"T", 0, "f2", 0, 16}},
         "default,DepthOfField", "#define COLOUR\n#define UVS 1\n", "#define BASE s0\n"},
        {"ClipTextureNoalphablend", {{"P", 0, "f3", 0, 0}, {"C", 0, "col", 0, 12}, {"T", 0, "f2", 0, 16}},
         "default,DepthOfField", "#define COLOUR\n#define UVS 1\n", "#define BASE s0\n"},
        {"ClipTextureNodepthwrite", {{"P", 0, "f3", 0, 0}, {"C", 0, "col", 0, 12}, {"T", 0, "f2", 0, 16}},
         "default,highwithz,ShadowRender,medium,low", "#define COLOUR\n#define UVS 1\n",
         "#define BASE s0\n#define SHADOW_MODEL\n"},
        {"ClipTextureNodepthwriteFade", {{"P", 0, "f3", 0, 0}, {"C", 0, "col", 0, 12}, {"T", 0, "f2", 0, 16}},
         "default,DepthOfField", "#define COLOUR\n#define UVS 1\n", "#define BASE s0\n"},
        {"ClipTextureNodepthwriteSky", {{"P", 0, "f3", 0, 0}, {"C", 0, "col", 0, 12}, {"T", 0, "f2", 0, 16}},
         "default,DepthOfField", "#define COLOUR\n#define UVS 1\n", "#define BASE s0\n"},
        {"ClipTextureNodepthwriteWithAlpha", {{"P", 0, "f3", 0, 0}, {"C", 0, "col", 0, 12}, {"T", 0, "f2", 0, 16}},
         "default,DepthOfField", "#define COLOUR\n#define UVS 1\n", "#define BASE s0\n"},
        {"Crest", {{"P", 0, "f3", 0, 0}, {"T", 0, "f2", 0, 12}}, "default,highwithz,medium,low", "#define UVS 1\n",
         "#define BASE s0\n#define CREST\n"},
        // The full-screen quad's 40-byte vertex: position, a colour word,
        // then two sets of three coordinates; its positions are clip
        // coordinates already.
        {"DepthOfField",
         {{"P", 0, "f3", 0, 0}, {"C", 0, "col", 0, 12}, {"T", 0, "f3", 0, 16}, {"T", 1, "f3", 0, 28}},
         "default,DepthOfField", "#define UVS 2\n#define CLIP_POS\n", "#define DOF\n"},
        {"fingrass",
         {{"P", 0, "f3", 0, 0},
          {"T", 0, "f3", 0, 12},
          {"T", 1, "f3", 0, 24},
          {"T", 2, "f3", 0, 36},
          {"T", 3, "f3", 0, 48},
          {"C", 0, "col", 0, 60}},
         "default", "#define COLOUR\n#define UVS 3\n#define FINS\n", "#define GRASS\n"},
        {"Gouraud_Skin",
         {{"P", 0, "f3", 0, 0}, {"N", 0, "f3", 0, 12}, {"C", 0, "col", 0, 24}, {"BI", 0, "ub4", 1, 0}, {"BW", 0, "f3", 1, 4}},
         "default,DepthOfField", "#define COLOUR\n#define NORMAL\n#define SKIN\n", ""},
        {"GouraudKel", {{"P", 0, "f3", 0, 0}, {"C", 0, "col", 0, 12}}, "default", "#define COLOUR\n#define KEL\n", ""},
        {"LitGouraud", {{"P", 0, "f3", 0, 0}, {"N", 0, "f3", 0, 12}, {"C", 0, "col", 0, 24}}, "default",
         "#define COLOUR\n#define NORMAL\n", "#define LIT\n"},
        {"LitTexture2Hair_Skin",
         {{"P", 0, "f3", 0, 0}, {"N", 0, "f3", 0, 12}, {"C", 0, "col", 0, 24}, {"T", 0, "f2", 0, 28},
          {"T", 1, "f2", 0, 36}, {"BI", 0, "ub4", 1, 0}, {"BW", 0, "f3", 1, 4}},
         "default,highwithz,medium,low", "#define COLOUR\n#define NORMAL\n#define SKIN\n#define MODEL 4\n#define UVS 2\n",
         "#define BASE s2\n#define LIT\n#define ENV s5\n#define HAIR\n"},
        {"LitTexture2Haircap_Skin",
         {{"P", 0, "f3", 0, 0}, {"N", 0, "f3", 0, 12}, {"C", 0, "col", 0, 24}, {"T", 0, "f2", 0, 28},
          {"T", 1, "f2", 0, 36}, {"BI", 0, "ub4", 1, 0}, {"BW", 0, "f3", 1, 4}},
         "default,highwithz,medium,low", "#define COLOUR\n#define NORMAL\n#define SKIN\n#define MODEL 4\n#define UVS 2\n",
         "#define BASE s2\n#define LIT\n#define ENV s5\n#define HAIR\n"},
        {"LitTexture2IrradSkinSubSurfSpec",
         {{"P", 0, "f3", 0, 0}, {"N", 0, "f3", 0, 12}, {"C", 0, "col", 0, 24}, {"T", 0, "f2", 0, 28},
          {"BI", 0, "ub4", 1, 0}, {"BW", 0, "f3", 1, 4}},
         "default,highwithz,medium,low", "#define COLOUR\n#define NORMAL\n#define SKIN\n#define MODEL 21\n#define UVS 1\n",
         "#define BASE s0\n#define LIT\n#define ENV s5\n"},
        {"LitTexture2IrradSpecMap_Dirt",
         {{"P", 0, "f3", 0, 0}, {"N", 0, "f3", 0, 12}, {"C", 0, "col", 0, 24}, {"T", 0, "f2", 0, 28},
          {"BI", 0, "ub4", 1, 0}, {"BW", 0, "f3", 1, 4}},
         "default,highwithz,medium,low", "#define COLOUR\n#define NORMAL\n#define SKIN\n#define MODEL 4\n#define UVS 1\n",
         "#define BASE s0\n#define LIT\n#define ENV s5\n"},
        {"LitTexture2IrradSpecMap_Skin",
         {{"P", 0, "f3", 0, 0}, {"N", 0, "f3", 0, 12}, {"C", 0, "col", 0, 24}, {"T", 0, "f2", 0, 28},
          {"T", 1, "f2", 0, 36}, {"BI", 0, "ub4", 1, 0}, {"BW", 0, "f3", 1, 4}},
         "default,highwithz,medium,low", "#define COLOUR\n#define NORMAL\n#define SKIN\n#define MODEL 4\n#define UVS 2\n",
         "#define BASE s0\n#define LIT\n#define ENV s5\n"},
        {"LitTexture2x",
         {{"P", 0, "f3", 0, 0}, {"N", 0, "f3", 0, 12}, {"C", 0, "col", 0, 24}, {"T", 0, "f2", 0, 28}},
         "default,DepthOfField", "#define COLOUR\n#define NORMAL\n#define UVS 1\n", "#define BASE s0\n#define TWO_X\n"},
        {"LitTexture2x_Skin",
         {{"P", 0, "f3", 0, 0}, {"N", 0, "f3", 0, 12}, {"C", 0, "col", 0, 24}, {"T", 0, "f2", 0, 28},
          {"BI", 0, "ub4", 1, 0}, {"BW", 0, "f3", 1, 4}},
         "default,highwithz,medium,low", "#define COLOUR\n#define NORMAL\n#define SKIN\n#define MODEL 21\n#define UVS 1\n",
         "#define BASE s0\n#define LIT\n#define ENV s5\n"},
        {"LitTexture3IrradSpecMap_Skin",
         {{"P", 0, "f3", 0, 0}, {"N", 0, "f3", 0, 12}, {"C", 0, "col", 0, 24}, {"T", 0, "f2", 0, 28},
          {"T", 1, "f2", 0, 36}, {"BI", 0, "ub4", 1, 0}, {"BW", 0, "f3", 1, 4}},
         "default,highwithz,medium,low", "#define COLOUR\n#define NORMAL\n#define SKIN\n#define MODEL 4\n#define UVS 2\n",
         "#define BASE s0\n#define LIT\n#define ENV s5\n"},
        {"LitTexture4Head_Skin",
         {{"P", 0, "f3", 0, 0}, {"N", 0, "f3", 0, 12}, {"T", 0, "f2", 0, 24}, {"BI", 0, "ub4", 1, 0}, {"BW", 0, "f3", 1, 4}},
         "default,highwithz,medium,low", "#define NORMAL\n#define SKIN\n#define MODEL 4\n#define UVS 1\n",
         "#define BASE s0\n#define LIT\n#define ENV s5\n"},
        {"LitTextureEye_Skin",
         {{"P", 0, "f3", 0, 0}, {"N", 0, "f3", 0, 12}, {"C", 0, "col", 0, 24}, {"T", 0, "f2", 0, 28},
          {"BI", 0, "ub4", 1, 0}, {"BW", 0, "f3", 1, 4}},
         "default,highwithz,medium,low", "#define COLOUR\n#define NORMAL\n#define SKIN\n#define MODEL 21\n#define UVS 1\n",
         "#define BASE s0\n#define LIT\n#define ENV s5\n#define UV_OFFSET\n"},
        {"LitTextureIrradEnvmap",
         {{"P", 0, "f3", 0, 0}, {"N", 0, "f3", 0, 12}, {"C", 0, "col", 0, 24}, {"T", 0, "f2", 0, 28}},
         "default,highwithz,medium,low", "#define COLOUR\n#define NORMAL\n#define MODEL 4\n#define UVS 1\n",
         "#define BASE s0\n#define LIT\n#define ENV s5\n"},
        {"LitTextureIrradEnvmap_Skin",
         {{"P", 0, "f3", 0, 0}, {"C", 1, "col", 0, 12}, {"N", 0, "f3", 0, 16}, {"C", 0, "col", 0, 28},
          {"T", 0, "f2", 0, 32}, {"BI", 0, "ub4", 1, 0}, {"BW", 0, "f3", 1, 4}},
         "default", "#define COLOUR\n#define NORMAL\n#define SKIN\n#define MODEL 4\n#define UVS 1\n", "#define LIT\n"},
        {"LitTextureIrradSpecMap_Skin",
         {{"P", 0, "f3", 0, 0}, {"N", 0, "f3", 0, 12}, {"C", 0, "col", 0, 24}, {"T", 0, "f2", 0, 28},
          {"BI", 0, "ub4", 1, 0}, {"BW", 0, "f3", 1, 4}},
         "default,highwithz,medium,low", "#define COLOUR\n#define NORMAL\n#define SKIN\n#define MODEL 4\n#define UVS 1\n",
         "#define BASE s0\n#define LIT\n#define ENV s5\n"},
        {"motion_blur", {{"P", 0, "f3", 0, 0}, {"T", 0, "f2", 0, 12}}, "default", "#define UVS 1\n",
         "#define BASE s0\n#define MOTION\n"},
        {"NewMethod1", {{"P", 0, "f3", 0, 0}, {"C", 0, "col", 0, 12}, {"T", 0, "f2", 0, 16}}, "default",
         "#define COLOUR\n#define UVS 1\n", ""},
        {"NewMethod2", {{"P", 0, "f3", 0, 0}, {"C", 0, "col", 0, 12}, {"T", 0, "f2", 0, 16}}, "default",
         "#define COLOUR\n#define UVS 1\n", ""},
        {"PitchLitMow",
         {{"P", 0, "f3", 0, 0}, {"C", 0, "col", 0, 12}, {"T", 0, "f2", 0, 16}, {"T", 1, "f2", 0, 24}, {"T", 2, "f2", 0, 32}},
         "default,highwithz,medium,low", "#define COLOUR\n#define UVS 3\n", "#define BASE s0\n#define PITCH\n"},
        {"PlanarShadow", {{"P", 0, "f3", 0, 0}}, "default", "#define IRRAD\n", "#define SHADOW\n"},
        {"PlanarShadow_Skin", {{"P", 0, "f3", 0, 0}, {"BI", 0, "ub4", 0, 12}}, "default",
         "#define IRRAD\n#define SKIN_INDEX\n", "#define SHADOW\n"},
        {"PostFX", {{"P", 0, "f4", 0, 0}, {"T", 0, "f3", 2, 0}, {"C", 0, "col", 1, 0}}, "default",
         "#define POS4\n#define COLOUR\n#define UVS 1\n", "#define BASE s0\n#define COLOUR_CORRECT\n"},
        {"Texture", {{"P", 0, "f3", 0, 0}, {"N", 0, "f3", 0, 12}, {"C", 0, "col", 0, 24}, {"T", 0, "f2", 0, 28}},
         "default,DepthOfField", "#define COLOUR\n#define NORMAL\n#define UVS 1\n", "#define BASE s0\n"},
        {"Texture2x", {{"P", 0, "f3", 0, 0}, {"C", 0, "col", 0, 12}, {"T", 0, "f2", 0, 16}}, "default,DepthOfField",
         "#define COLOUR\n#define UVS 1\n", "#define BASE s0\n#define TWO_X\n"},
        {"Texture2x_Skin", {{"P", 0, "f3", 0, 0}, {"BI", 0, "ub4", 0, 12}, {"C", 0, "col", 0, 16}, {"T", 0, "f2", 0, 20}},
         "default,DepthOfField", "#define COLOUR\n#define SKIN_INDEX\n#define UVS 1\n", "#define BASE s0\n#define TWO_X\n"},
        {"TextureKel", {{"P", 0, "f3", 0, 0}, {"T", 0, "f2", 0, 12}}, "default", "#define UVS 1\n#define KEL\n",
         "#define BASE s0\n"},
        {"TextureBlur", {{"P", 0, "f4", 0, 0}, {"C", 0, "col", 1, 0}, {"T", 0, "f3", 2, 0}}, "default",
         "#define POS4\n#define COLOUR\n#define UVS 1\n#define CLIP_POS\n", "#define BASE s0\n#define BLUR4\n"},
        {"XFadeScrollTexture", {{"P", 0, "f3", 0, 0}, {"C", 0, "col", 0, 12}, {"T", 0, "f2", 0, 16}},
         "default,DepthOfField", "#define COLOUR\n#define UVS 1\n#define SCROLL\n", "#define BASE s0\n"},
    };
    return rows;
}

// The vertex half: the model-view-projection matrix in c0 to c3 (one row
// of the column form a register), the bones from c50 (three registers a
// bone), the model matrix at MODEL for normals.
char const* const kVertex = R"(
#ifndef UVS
#define UVS 0
#endif
out vec4 vColour;
out vec3 vNormal;
out vec2 vUV0;
out vec2 vUV1;
out vec2 vUV2;
out vec4 vShadow;
vec3 Bone(int b, vec4 p)
{
    int r = 50 + 3 * clamp(b, 0, 69);
    return vec3(dot(vc[r], p), dot(vc[r + 1], p), dot(vc[r + 2], p));
}
void main()
{
#ifdef POS4
    vec4 p = iPosition;
#else
    vec4 p = vec4(iPosition.xyz, 1.0);
#endif
    vec3 n = vec3(0.0, 1.0, 0.0);
#ifdef NORMAL
    n = iNormal.xyz;
#endif
#if defined(SKIN)
    ivec4 bi = ivec4(iBlendIndices + 0.5);
    vec3 w = iBlendWeight.xyz;
    float w3 = 1.0 - w.x - w.y - w.z;
    vec3 sp = Bone(bi.x, p) * w.x + Bone(bi.y, p) * w.y + Bone(bi.z, p) * w.z + Bone(bi.w, p) * w3;
    vec3 sn = Bone(bi.x, vec4(n, 0.0)) * w.x + Bone(bi.y, vec4(n, 0.0)) * w.y + Bone(bi.z, vec4(n, 0.0)) * w.z +
              Bone(bi.w, vec4(n, 0.0)) * w3;
    p = vec4(sp, 1.0);
    n = sn;
#elif defined(SKIN_INDEX)
    int b = int(iBlendIndices.x + 0.5);
    p = vec4(Bone(b, p), 1.0);
#endif
#ifdef FINS
    p.xyz += iTexCoord1.xyz * vc[45].x;
    // The tip (height 1) leans along its side's tilt vector (c16 to c19,
    // chosen by the side index in TEXCOORD0.z), one unit long.
    vec3 lean = vc[16 + clamp(int(iTexCoord0.z + 0.5), 0, 3)].xyz;
    if (length(lean) > 0.0001)
        p.xyz += (normalize(lean) - vec3(0.0, 1.0, 0.0)) * p.y;
#endif
#ifdef CLIP_POS
    gl_Position = vec4(p.xyz, 1.0);
#else
    gl_Position = vec4(dot(vc[0], p), dot(vc[1], p), dot(vc[2], p), dot(vc[3], p));
#endif
#ifdef MODEL
    vec3 wn = vec3(dot(vc[MODEL], vec4(n, 0.0)), dot(vc[MODEL + 1], vec4(n, 0.0)), dot(vc[MODEL + 2], vec4(n, 0.0)));
    vNormal = length(wn) > 0.0001 ? normalize(wn) : vec3(0.0, 1.0, 0.0);
#else
    vNormal = length(n) > 0.0001 ? normalize(n) : vec3(0.0, 1.0, 0.0);
#endif
#ifdef COLOUR
    vColour = iColor0;
#else
    vColour = vec4(1.0);
#endif
#ifdef KEL
    vColour = vColour * vc[4] + vc[5];
#endif
    vUV0 = UVS > 0 ? iTexCoord0.xy : vec2(0.0);
    vUV1 = UVS > 1 ? iTexCoord1.xy : vec2(0.0);
    vUV2 = UVS > 2 ? iTexCoord2.xy : vec2(0.0);
#ifdef SCROLL
    vUV0 += vc[4].xy;
#endif
#ifdef IRRAD
    vShadow = vc[16];
#else
    vShadow = vec4(0.0);
#endif
}
)";

// The pixel half.
char const* const kFragment = R"(
in vec4 vColour;
in vec3 vNormal;
in vec2 vUV0;
in vec2 vUV1;
in vec2 vUV2;
in vec4 vShadow;
#ifdef BASE
uniform sampler2D BASE;
#endif
#ifdef ENV
uniform samplerCube ENV;
#endif
#ifdef DOF
uniform sampler2D s0;
uniform sampler2D s1;
#endif
#ifdef MOTION
uniform sampler2D s1;
#endif
#ifdef PITCH
uniform sampler2D s4;
#endif
vec3 LightDirection()
{
    vec3 l = pc[4].xyz;
    return length(l) > 0.0001 ? normalize(l) : normalize(vec3(0.35, 0.85, -0.4));
}
void main()
{
    vec4 c = vColour;
#ifdef BASE
    vec2 uv = vUV0;
#ifdef UV_OFFSET
    uv += pc[8].xy;
#endif
    c *= texture(BASE, uv);
#endif
#ifdef TWO_X
    c.rgb = clamp(c.rgb * 2.0, 0.0, 1.0);
#endif
#if defined(LIT) && !defined(VARIANT_LOW)
    float d = max(dot(normalize(vNormal), LightDirection()), 0.0);
    c.rgb *= 0.5 + 0.6 * d;
#endif
#ifdef ENV
    c.rgb += texture(ENV, reflect(vec3(0.0, 0.0, 1.0), normalize(vNormal))).rgb * pc[5].w;
#endif
#ifdef PITCH
    // The players' shadows: the screen copy on stage 4, white where no
    // shadow fell, read at this pixel. Nothing bound there (a scene without
    // the shadow target) leaves the pitch unshaded: Mesa samples an empty
    // unit from a black 1 x 1 stand-in, and no screen copy is that small.
    ivec2 shadowSize = textureSize(s4, 0);
    if (shadowSize.x > 1 || shadowSize.y > 1)
        c.rgb *= texture(s4, gl_FragCoord.xy / vec2(shadowSize)).rgb;
#endif
#ifdef CREST
    c.a *= pc[26].x;
#endif
#ifdef ALPHA1
    c.a *= pc[1].x;
#endif
#if defined(SHADOW_MODEL) && defined(VARIANT_ShadowRender)
    // A shadow model (the stadium's over the pitch): its texture's alpha is
    // where the shade falls; it takes the object colour (black, with the
    // stadium's alpha) at the pass's strength in c23.x. The other variants
    // draw the model's own texture and do not read c23.
    c = vec4(pc[0].rgb, c.a * pc[0].a * clamp(pc[23].x, 0.0, 1.0));
#endif
#ifdef SHADOW
    c = vShadow.a > 0.0 ? vShadow : vec4(0.0, 0.0, 0.0, 0.5);
#endif
#ifdef COLOUR_CORRECT
    // Rows 0 to 2 of the colour matrix (colours as columns, the offset in
    // the fourth place), a quarter each.
    vec4 cc = vec4(c.rgb, 1.0);
    c.rgb = clamp(4.0 * vec3(dot(pc[0], cc), dot(pc[1], cc), dot(pc[2], cc)), 0.0, 1.0);
#endif
#ifdef DOF
    // The quad's coordinates meet the texel corners (the device's pixel
    // centres lie on whole coordinates): half a texel (c0 holds one) takes
    // each sample to its texel's centre.
    vec2 dofUv = vUV0 + 0.5 * abs(pc[0].xy);
    // The depth target holds the view depth / 9000, the scale of the sharp
    // zone's limits c4 (near) and c5 (far). In front of the zone the blur
    // grows to the near strength at the eye, behind it to the far strength
    // at 9000; c8 scales both. The taps lie along c0-c3 (one texel
    // diagonally) at the blur and at half of it: the copy is point-sampled,
    // and taps at one distance only could all land on texels like the
    // centre.
    float depth = texture(s1, dofUv).r;
    float nearBlur = clamp((pc[4].x - depth) / max(pc[4].x, 0.0001), 0.0, 1.0) * pc[6].x;
    float farBlur = clamp((depth - pc[5].x) / max(1.0 - pc[5].x, 0.0001), 0.0, 1.0) * pc[7].x;
    float blur = max(nearBlur, farBlur) * pc[8].x;
    vec4 sharp = texture(s0, dofUv);
    vec4 soft = vec4(0.0);
    for (int i = 0; i < 4; ++i)
        soft += texture(s0, dofUv + pc[i].xy * blur) + texture(s0, dofUv + pc[i].xy * (0.5 * blur));
    c = mix(sharp, soft * 0.125, clamp(blur, 0.0, 1.0));
    c = mix(c, vec4(pc[11].rgb, 1.0), clamp(depth * pc[10].x, 0.0, 1.0));
#endif
#ifdef MOTION
    c = (c + texture(BASE, vUV0 + pc[8].xy * pc[6].x)) * 0.5 * (1.0 + 0.0 * texture(s1, vUV0).r);
#endif
#ifdef GRASS
    // The fins take the grass colour B of the pitch-grass parameters.
    c.rgb *= clamp(pc[16].rgb, 0.0, 1.0);
#endif
#ifdef EXTRACT_HOT
    // The bright part: what lies above the threshold (c0), stretched back
    // over the whole range by the scale (c1).
    c = max(c - pc[0], vec4(0.0)) * pc[1];
#endif
#ifdef BLUR4
    // Four taps at the offsets of c0 to c3, weighted by c4.
    c = vColour * (texture(BASE, vUV0 + pc[0].xy) * pc[4].x + texture(BASE, vUV0 + pc[1].xy) * pc[4].y +
                   texture(BASE, vUV0 + pc[2].xy) * pc[4].z + texture(BASE, vUV0 + pc[3].xy) * pc[4].w);
#endif
#ifdef TINT_ADD
    // The tint is the vertex colour; the additive colour is c0.
    c = clamp(c + pc[0], 0.0, 1.0);
#endif
    oC0 = c;
#if defined(DEPTH_OUT) && !defined(DOF)
    // The view depth (the clip w of a perspective projection) / 9000: the
    // scale the depth of field's sharp-zone limits use.
    float viewDepth = clamp(1.0 / (gl_FragCoord.w * 9000.0), 0.0, 1.0);
    oC1 = vec4(viewDepth, viewDepth, viewDepth, 1.0);
#endif
}
)";

// Owns the variant names and shader texts whose bare pointers go into the registration. A deque
// keeps its elements in place when one is added at the end; a vector would move its strings as it
// grows, and a short one such as "low", usually stored inside the string object itself, would
// change its address. Nothing may be removed or altered here while those pointers are in use.
std::deque<std::string>& Texts()
{
    static std::deque<std::string> texts;
    return texts;
}

// Owns the finished declarations in the same way, one for each row. Once stored, a declaration
// must not grow, because a pointer to its first element is handed out.
std::deque<std::vector<D3DVERTEXELEMENT9>>& Declarations()
{
    static std::deque<std::vector<D3DVERTEXELEMENT9>> d;
    return d;
}

// Moves a text into the lasting store and returns a pointer that holds until the program's statics
// are destroyed. Equal texts are not shared: "default" is stored again for each row that lists it.
char const* Keep(std::string text)
{
    Texts().push_back(std::move(text));
    return Texts().back().c_str();
}

// Builds the defines that set one variant apart from its siblings. "highwithz" gives
// VARIANT_highwithz and DEPTH_OUT, which stores a view depth of 4500 as 4500 / 9000 = 0.5 and
// anything from 9000 on as 1. "medium" gives only VARIANT_medium, which neither shader body tests,
// so it draws the same as "default".
std::string VariantDefines(std::string const& variant)
{
    std::string d = "#define VARIANT_" + variant + "\n";
    // Macro names are case sensitive, so VARIANT_low from the line above and VARIANT_LOW are two
    // macros. The fragment body tests the second, and drops the diffuse term of LIT when it is
    // set.
    if (variant == "low")
        d += "#define VARIANT_LOW\n";
    // The variants the frame selects while depth of field is on write the
    // view depth into the second target.
    if (variant == "RenderZ" || variant == "highwithz" || variant == "DepthOfField")
        d += "#define DEPTH_OUT\n";
    return d;
}

}  // namespace

// The first part follows the table, so a new row raises the result by one; the 3 is a constant
// added on top. With the present 42 rows it gives 45. It reads only the table, so it can be called
// before or after the registration.
int CatalogueProgramCount()
{
    return static_cast<int>(Rows().size()) + 3;
}

// Takes each row through the same steps: build and store the declaration, split the variant list,
// compose and store the texts of each variant, then hand everything to ShaderProgram::Register in
// one call.
void RegisterCatalogueShaderPrograms()
{
    // Makes repeated calls harmless: a second run would store every text and declaration again and
    // register each program twice.
    static bool done = false;
    if (done)
        return;
    // Set before the work starts, so a call arriving from within the registration returns at once
    // instead of starting over.
    done = true;
    for (ProgramRow const& row : Rows()) {
        std::vector<D3DVERTEXELEMENT9> decl;
        // The braces follow the field order of D3DVERTEXELEMENT9: stream, offset, type, method,
        // usage, usage index. Element starts with the usage instead, so its values cannot be
        // copied across in their own order.
        for (Element const& e : row.declaration)
            decl.push_back({WORD(e.stream), WORD(e.offset), TypeOf(e.type), D3DDECLMETHOD_DEFAULT, UsageOf(e.usage),
                            BYTE(e.index)});
        // The declaration is passed on as a bare pointer without a count, so this closing element
        // is the only sign of where it ends.
        decl.push_back(D3DDECL_END());
        // Stored before the registration, since decl itself ends with this turn of the loop while
        // the pointer passed on must outlast it.
        Declarations().push_back(std::move(decl));
        std::vector<std::string> names;
        std::string list = row.variants;
        // For "default,RenderZ", 15 characters long, the first turn finds the comma at 7, takes
        // "default" and moves to 8; the second finds none, takes "RenderZ" up to 15 and moves to
        // 16, which ends the loop. The test is "<=" so that an empty list still yields one name,
        // the empty one, and a comma at the very end would yield an empty last name.
        for (std::size_t at = 0; at <= list.size();) {
            std::size_t const comma = list.find(',', at);
            std::size_t const end = comma == std::string::npos ? list.size() : comma;
            names.push_back(list.substr(at, end - at));
            // Steps over the comma, or past the end of the list after the last name. Without the
            // extra 1 the search would find the same comma again and never finish.
            at = end + 1;
        }
        // Both arrays start out zeroed, so slots past the last variant hold null pointers. They
        // live only for this turn of the loop; the texts they point to are the ones kept in
        // Texts().
        char const* variantNames[kMaxShaderVariants] = {};
        ShaderVariantSource sources[kMaxShaderVariants] = {};
        // Names beyond the fixed array size are left out from the end of the list, so "default" in
        // front is the last to go. The longest list here, that of "ClipTextureNodepthwrite", has
        // five names.
        int const n = static_cast<int>(names.size()) < kMaxShaderVariants ? static_cast<int>(names.size()) : kMaxShaderVariants;
        for (int i = 0; i < n; ++i) {
            // The name is copied into the store because names is destroyed at the end of this
            // turn. Slot i of both arrays describes the same variant.
            variantNames[i] = Keep(names[std::size_t(i)]);
            // The same defines go in front of both halves, though only the fragment body tests
            // them; the vertex text comes out alike in effect for all variants of a row.
            std::string const defines = VariantDefines(names[std::size_t(i)]);
            // The defines must come before the body, whose conditions and UVS fallback read them.
            // In the body, bone 3 takes registers 50 + 3 * 3 = 59 to 61, and the clamp at 69 makes
            // 259 the highest register read. Only three weights are stored; the fourth is the
            // remainder, so 0.5, 0.3 and 0.1 leave 0.1 for the last bone.
            sources[i].vertex = Keep(defines + row.vertexDefines + kVertex);
            // Some effects build on the colour so far, others replace it: SHADOW, DOF and BLUR4
            // discard what came before. LIT scales the colour from 0.5 for a surface turned away
            // from the light to 1.1 for one facing it. In DOF, a near limit of 0.1 and a depth of
            // 0.05 give half the near strength. The DOF row also has a variant with DEPTH_OUT, but
            // the body skips the depth write there, since a full-screen quad's own depth says
            // nothing about the scene.
            sources[i].fragment = Keep(defines + row.fragmentDefines + kFragment);
        }
        // back() is this row's declaration, stored earlier in the same turn. The count n goes
        // along because the arrays may have unused slots behind it.
        ShaderProgram::Register(row.name, Declarations().back().data(), variantNames, n, sources);
    }
}

}  // namespace GWGL
