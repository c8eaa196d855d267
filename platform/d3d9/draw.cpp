// Drawing: vertex layouts from declarations and vertex formats, the fixed
// pipeline and the registered shader programs, output-merger state, and the
// draw calls themselves.
#include "platform/d3d9/d3d9programs.h"
#include "platform/d3d9/device_impl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace d3d9impl {

namespace {

GLenum GlBlend(DWORD b)
{
    switch (b) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    case D3DBLEND_BLENDFACTOR: return GL_CONSTANT_COLOR;
    case D3DBLEND_INVBLENDFACTOR: return GL_ONE_MINUS_CONSTANT_COLOR;
    default: return GL_ONE;
    }
}

GLenum GlBlendOp(DWORD op)
{
    switch (op) {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
    }
}

GLenum GlCompare(DWORD f)
{
    switch (f) {
    case D3DCMP_NEVER: return GL_NEVER;
    case D3DCMP_LESS: return GL_LESS;
    case D3DCMP_EQUAL: return GL_EQUAL;
    case D3DCMP_LESSEQUAL: return GL_LEQUAL;
    case D3DCMP_GREATER: return GL_GREATER;
    case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
    }
}

GLenum GlStencilOp(DWORD op)
{
    switch (op) {
    case D3DSTENCILOP_ZERO: return GL_ZERO;
    case D3DSTENCILOP_REPLACE: return GL_REPLACE;
    case D3DSTENCILOP_INCRSAT: return GL_INCR;
    case D3DSTENCILOP_DECRSAT: return GL_DECR;
    case D3DSTENCILOP_INVERT: return GL_INVERT;
    case D3DSTENCILOP_INCR: return GL_INCR_WRAP;
    case D3DSTENCILOP_DECR: return GL_DECR_WRAP;
    default: return GL_KEEP;
    }
}

GLint GlAddress(DWORD a)
{
    switch (a) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    default: return GL_REPEAT;
    }
}

GLenum GlPrimitive(D3DPRIMITIVETYPE type)
{
    switch (type) {
    case D3DPT_POINTLIST: return GL_POINTS;
    case D3DPT_LINELIST: return GL_LINES;
    case D3DPT_LINESTRIP: return GL_LINE_STRIP;
    case D3DPT_TRIANGLELIST: return GL_TRIANGLES;
    case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    default: return GL_TRIANGLE_FAN;
    }
}

D3DMATRIX Multiply(D3DMATRIX const& a, D3DMATRIX const& b)
{
    D3DMATRIX r {};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k)
                s += a.m[i][k] * b.m[k][j];
            r.m[i][j] = s;
        }
    return r;
}

// How the GPU reads one declaration type.
struct GlAttribute {
    GLint size;
    GLenum type;
    GLboolean normalised;
    UINT bytes;
};

bool GlAttributeOf(BYTE type, GlAttribute& out)
{
    switch (type) {
    case D3DDECLTYPE_FLOAT1: out = {1, GL_FLOAT, GL_FALSE, 4}; return true;
    case D3DDECLTYPE_FLOAT2: out = {2, GL_FLOAT, GL_FALSE, 8}; return true;
    case D3DDECLTYPE_FLOAT3: out = {3, GL_FLOAT, GL_FALSE, 12}; return true;
    case D3DDECLTYPE_FLOAT4: out = {4, GL_FLOAT, GL_FALSE, 16}; return true;
    // Bytes B, G, R, A in memory.
    case D3DDECLTYPE_D3DCOLOR: out = {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4}; return true;
    // Integer-valued floats 0..255 (bone indices).
    case D3DDECLTYPE_UBYTE4: out = {4, GL_UNSIGNED_BYTE, GL_FALSE, 4}; return true;
    case D3DDECLTYPE_FLOAT16_2: out = {2, GL_HALF_FLOAT, GL_FALSE, 4}; return true;
    case D3DDECLTYPE_FLOAT16_4: out = {4, GL_HALF_FLOAT, GL_FALSE, 8}; return true;
    // Three signed 10-bit fields; the top two bits come out as a w that
    // programs must not read.
    case D3DDECLTYPE_DEC3N: out = {4, GL_INT_2_10_10_10_REV, GL_TRUE, 4}; return true;
    default: return false;
    }
}

constexpr GLuint kAttributes = 10;
constexpr GLuint kColourLocation = 4;

// The attribute location of a usage; -1 for usages no program reads.
int LocationOf(BYTE usage, BYTE index)
{
    switch (usage) {
    case D3DDECLUSAGE_POSITION: return index == 0 ? 0 : -1;
    case D3DDECLUSAGE_BLENDWEIGHT: return index == 0 ? 1 : -1;
    case D3DDECLUSAGE_BLENDINDICES: return index == 0 ? 2 : -1;
    case D3DDECLUSAGE_NORMAL: return index == 0 ? 3 : -1;
    case D3DDECLUSAGE_COLOR: return index < 2 ? 4 + index : -1;
    case D3DDECLUSAGE_TEXCOORD: return index < 4 ? 6 + index : -1;
    default: return -1;
    }
}

UINT VertexCount(D3DPRIMITIVETYPE type, UINT primitives)
{
    // The device's advertised MaxPrimitiveCount; more would also wrap the
    // byte counts computed from the vertex count.
    if (primitives > 0xFFFFF)
        return 0;
    switch (type) {
    case D3DPT_POINTLIST: return primitives;
    case D3DPT_LINELIST: return primitives * 2;
    case D3DPT_LINESTRIP: return primitives + 1;
    case D3DPT_TRIANGLELIST: return primitives * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: return primitives + 2;
    default: return 0;
    }
}

// One past the last byte an element reads from its vertex.
UINT ElementBytes(D3DVERTEXELEMENT9 const& e)
{
    GlAttribute a;
    return GlAttributeOf(e.Type, a) ? e.Offset + a.bytes : e.Offset;
}

// One past the last byte a layout reads from a vertex.
UINT LayoutBytes(std::vector<D3DVERTEXELEMENT9> const& elements, WORD stream)
{
    UINT end = 0;
    for (auto const& e : elements) {
        GlAttribute a;
        if (e.Stream == stream && GlAttributeOf(e.Type, a))
            end = std::max<UINT>(end, e.Offset + a.bytes);
    }
    return end;
}

}  // namespace

// The declaration a vertex format stands for, all in stream 0.
bool Device::CheckFvfLayout(DWORD fvf, std::vector<D3DVERTEXELEMENT9>& out) const
{
    out.clear();
    DWORD pos = fvf & D3DFVF_POSITION_MASK;
    if (pos != D3DFVF_XYZ && pos != D3DFVF_XYZRHW)
        return false;
    WORD offset = 0;
    auto add = [&](BYTE type, BYTE usage, BYTE index, WORD bytes) {
        out.push_back({0, offset, type, D3DDECLMETHOD_DEFAULT, usage, index});
        offset = static_cast<WORD>(offset + bytes);
    };
    if (pos == D3DFVF_XYZ)
        add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0, 12);
    else
        add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION, 0, 16);
    if (fvf & D3DFVF_NORMAL)
        add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0, 12);
    if (fvf & D3DFVF_PSIZE)
        offset = static_cast<WORD>(offset + 4);
    if (fvf & D3DFVF_DIFFUSE)
        add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0, 4);
    if (fvf & D3DFVF_SPECULAR)
        add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1, 4);
    UINT texCount = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    for (UINT i = 0; i < texCount; ++i)
        add(D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, static_cast<BYTE>(i), 8);
    return true;
}

UINT Device::TargetWidth() const
{
    return m_targets[0] ? m_targets[0]->Attach().width : m_params.BackBufferWidth;
}

UINT Device::TargetHeight() const
{
    return m_targets[0] ? m_targets[0]->Attach().height : m_params.BackBufferHeight;
}

bool Device::ApplyTargets()
{
    gl.glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    if (!m_targetsDirty)
        return m_targetsComplete;
    m_targetsDirty = false;
    GLenum buffers[kTargets];
    GLsizei count = 0;
    for (DWORD i = 0; i < kTargets; ++i) {
        Attachment a;
        if (m_targets[i])
            a = m_targets[i]->Attach();
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D, a.texture, a.level);
        buffers[i] = a.texture ? GL_COLOR_ATTACHMENT0 + i : GL_NONE;
        if (a.texture)
            count = static_cast<GLsizei>(i + 1);
    }
    gl.glDrawBuffers(std::max<GLsizei>(count, 1), buffers);
    Attachment d;
    if (m_depthStencil)
        d = m_depthStencil->Attach();
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, d.stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                                 GL_RENDERBUFFER, d.renderbuffer);
    // Targets OpenGL cannot draw to together (a target whose storage is
    // gone) refuse drawing rather than draw nowhere.
    m_targetsComplete = gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    return m_targetsComplete;
}

bool Device::ApplyCommon(bool pretransformed)
{
    if (!ApplyTargets())
        return false;
    if (!m_commonDirty && pretransformed == m_lastPretransformed)
        return true;
    m_commonDirty = false;
    m_lastPretransformed = pretransformed;
    GLint tw = static_cast<GLint>(TargetWidth()), th = static_cast<GLint>(TargetHeight());
    // Row 0 of a target is its top row, so viewport and scissor rectangles
    // go to OpenGL as they are.
    if (pretransformed)
        gl.glViewport(0, 0, tw, th);
    else
        gl.glViewport(static_cast<GLint>(m_viewport.X), static_cast<GLint>(m_viewport.Y),
                      static_cast<GLsizei>(m_viewport.Width), static_cast<GLsizei>(m_viewport.Height));
    gl.glDepthRange(m_viewport.MinZ, m_viewport.MaxZ);
    for (int i = 0; i < 6; ++i) {
        if (!pretransformed && (m_rs[D3DRS_CLIPPLANEENABLE] & (1u << i)))
            gl.glEnable(GL_CLIP_DISTANCE0 + i);
        else
            gl.glDisable(GL_CLIP_DISTANCE0 + i);
    }

    if (m_rs[D3DRS_ALPHABLENDENABLE]) {
        gl.glEnable(GL_BLEND);
        bool separate = m_rs[D3DRS_SEPARATEALPHABLENDENABLE] != 0;
        DWORD sa = separate ? m_rs[D3DRS_SRCBLENDALPHA] : m_rs[D3DRS_SRCBLEND];
        DWORD da = separate ? m_rs[D3DRS_DESTBLENDALPHA] : m_rs[D3DRS_DESTBLEND];
        DWORD oa = separate ? m_rs[D3DRS_BLENDOPALPHA] : m_rs[D3DRS_BLENDOP];
        gl.glBlendFuncSeparate(GlBlend(m_rs[D3DRS_SRCBLEND]), GlBlend(m_rs[D3DRS_DESTBLEND]), GlBlend(sa), GlBlend(da));
        gl.glBlendEquationSeparate(GlBlendOp(m_rs[D3DRS_BLENDOP]), GlBlendOp(oa));
    } else {
        gl.glDisable(GL_BLEND);
    }
    m_masksValid = false;
    if (m_rs[D3DRS_ZENABLE] && m_depthStencil) {
        gl.glEnable(GL_DEPTH_TEST);
        gl.glDepthFunc(GlCompare(m_rs[D3DRS_ZFUNC]));
    } else {
        gl.glDisable(GL_DEPTH_TEST);
    }
    gl.glDepthMask(m_rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
    if (m_rs[D3DRS_STENCILENABLE] && m_depthStencil && m_depthStencil->Format() != D3DFMT_D16) {
        gl.glEnable(GL_STENCIL_TEST);
        gl.glStencilFunc(GlCompare(m_rs[D3DRS_STENCILFUNC]), static_cast<GLint>(m_rs[D3DRS_STENCILREF] & 0xFF),
                         m_rs[D3DRS_STENCILMASK]);
        gl.glStencilOp(GlStencilOp(m_rs[D3DRS_STENCILFAIL]), GlStencilOp(m_rs[D3DRS_STENCILZFAIL]),
                       GlStencilOp(m_rs[D3DRS_STENCILPASS]));
        gl.glStencilMask(m_rs[D3DRS_STENCILWRITEMASK]);
    } else {
        gl.glDisable(GL_STENCIL_TEST);
    }
    // Targets are drawn upside down against OpenGL's window coordinates,
    // which turns the winding around: Direct3D's clockwise is OpenGL's
    // counter-clockwise here.
    gl.glFrontFace(GL_CCW);
    if (m_rs[D3DRS_CULLMODE] == D3DCULL_CCW) {
        gl.glEnable(GL_CULL_FACE);
        gl.glCullFace(GL_BACK);
    } else if (m_rs[D3DRS_CULLMODE] == D3DCULL_CW) {
        gl.glEnable(GL_CULL_FACE);
        gl.glCullFace(GL_FRONT);
    } else {
        gl.glDisable(GL_CULL_FACE);
    }
    if (m_rs[D3DRS_SCISSORTESTENABLE]) {
        gl.glEnable(GL_SCISSOR_TEST);
        RECT r = m_scissor;
        ClipRect(r, tw, th);
        gl.glScissor(r.left, r.top, std::max<LONG>(0, r.right - r.left), std::max<LONG>(0, r.bottom - r.top));
    } else {
        gl.glDisable(GL_SCISSOR_TEST);
    }
    return true;
}

void Device::ApplyWriteMasks(unsigned writes)
{
    if (m_masksValid && writes == m_masksWrites)
        return;
    m_masksValid = true;
    m_masksWrites = writes;
    D3DRENDERSTATETYPE const states[kTargets] = {D3DRS_COLORWRITEENABLE, D3DRS_COLORWRITEENABLE1,
                                                  D3DRS_COLORWRITEENABLE2, D3DRS_COLORWRITEENABLE3};
    for (DWORD i = 0; i < kTargets; ++i) {
        // Write-enable bits: 1 red, 2 green, 4 blue, 8 alpha.
        DWORD cw = (writes >> i) & 1 ? m_rs[states[i]] : 0;
        gl.glColorMaski(i, cw & 1 ? GL_TRUE : GL_FALSE, cw & 2 ? GL_TRUE : GL_FALSE, cw & 4 ? GL_TRUE : GL_FALSE,
                        cw & 8 ? GL_TRUE : GL_FALSE);
    }
}

void Device::ApplySampler(DWORD stage, GLuint texture, GLenum target)
{
    gl.glActiveTexture(GL_TEXTURE0 + stage);
    // A unit holds one texture per target: the other target is emptied so
    // that a program never samples a stale one.
    GLenum other = target == GL_TEXTURE_2D ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    if (m_unitCubes[stage] && other == GL_TEXTURE_CUBE_MAP)
        gl.glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    if (other == GL_TEXTURE_2D)
        gl.glBindTexture(GL_TEXTURE_2D, 0);
    m_unitCubes[stage] = target == GL_TEXTURE_CUBE_MAP && texture;
    gl.glBindTexture(target, texture);
    GLuint sampler = m_samplers[stage];
    gl.glBindSampler(stage, sampler);
    if (!texture)
        return;
    DWORD const* s = m_samp[stage];
    gl.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GlAddress(s[D3DSAMP_ADDRESSU]));
    gl.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GlAddress(s[D3DSAMP_ADDRESSV]));
    gl.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, GlAddress(s[D3DSAMP_ADDRESSW]));
    bool linearMag = s[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR;
    bool linearMin = s[D3DSAMP_MINFILTER] >= D3DTEXF_LINEAR;
    GLint minFilter = linearMin ? GL_LINEAR : GL_NEAREST;
    if (s[D3DSAMP_MIPFILTER] == D3DTEXF_POINT)
        minFilter = linearMin ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    else if (s[D3DSAMP_MIPFILTER] >= D3DTEXF_LINEAR)
        minFilter = linearMin ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    gl.glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, linearMag ? GL_LINEAR : GL_NEAREST);
    gl.glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, minFilter);
    float bias;
    std::memcpy(&bias, &s[D3DSAMP_MIPMAPLODBIAS], sizeof bias);
    gl.glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, bias);
    // Anisotropy counts only where a filter asks for it.
    if (glx.anisotropic) {
        bool aniso = s[D3DSAMP_MINFILTER] == D3DTEXF_ANISOTROPIC || s[D3DSAMP_MAGFILTER] == D3DTEXF_ANISOTROPIC;
        float level = aniso ? static_cast<float>(std::clamp<DWORD>(s[D3DSAMP_MAXANISOTROPY], 1, 16)) : 1.0f;
        gl.glSamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY, level);
    }
    GLint maxLevel = static_cast<GLint>(s[D3DSAMP_MAXMIPLEVEL]);
    gl.glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, static_cast<float>(maxLevel));
}

void Device::UseProgram(GLuint program)
{
    if (program != m_usedProgram) {
        gl.glUseProgram(program);
        m_usedProgram = program;
    }
}

std::vector<D3DVERTEXELEMENT9> const* Device::CurrentLayout()
{
    if (m_declaration)
        return &m_declaration->Elements();
    if (m_fvf != m_fvfLayoutOf) {
        if (!CheckFvfLayout(m_fvf, m_fvfLayout))
            return nullptr;
        m_fvfLayoutOf = m_fvf;
    }
    return &m_fvfLayout;
}

void Device::ApplyFixed(bool pretransformed)
{
    GLuint tex = 0;
    if (Texture* t = m_textures[0])
        tex = t->Prepare();
    DWORD const* st = m_tss[0];
    const bool flat = m_rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT;
    const FixedKey key {flat ? 1 : 0,
                        tex ? 1 : 0,
                        static_cast<GLint>(st[D3DTSS_COLOROP]),
                        static_cast<GLint>(st[D3DTSS_COLORARG1]),
                        static_cast<GLint>(st[D3DTSS_COLORARG2]),
                        static_cast<GLint>(st[D3DTSS_ALPHAOP]),
                        static_cast<GLint>(st[D3DTSS_ALPHAARG1]),
                        static_cast<GLint>(st[D3DTSS_ALPHAARG2])};
    FixedProgram const* own = FixedProgramFor(key);
    GLint const* uniform = own ? own->uniform : m_uniform;
    UseProgram(own ? own->program : m_program);
    // The fixed pipeline writes the first target only.
    ApplyWriteMasks(1);
    D3DMATRIX viewProj = Multiply(m_view, m_projection);
    gl.glUniformMatrix4fv(uniform[kWorld], 1, GL_FALSE, &m_world.m[0][0]);
    gl.glUniformMatrix4fv(uniform[kViewProj], 1, GL_FALSE, &viewProj.m[0][0]);
    gl.glUniform1i(uniform[kPretransformed], pretransformed ? 1 : 0);
    gl.glUniform4f(uniform[kViewport], static_cast<float>(m_viewport.X), static_cast<float>(m_viewport.Y),
                   static_cast<float>(m_viewport.Width), static_cast<float>(m_viewport.Height));
    gl.glUniform2f(uniform[kTarget], static_cast<float>(TargetWidth()), static_cast<float>(TargetHeight()));
    gl.glUniform4fv(uniform[kClipPlane], 6, &m_clip[0][0]);
    gl.glUniform1i(uniform[kClipMask], static_cast<GLint>(m_rs[D3DRS_CLIPPLANEENABLE] & 0x3F));
    gl.glUniform1f(uniform[kZFix], glx.glClipControl ? 0.0f : 1.0f);
    gl.glUniform1i(uniform[kFlat], key[0]);

    ApplySampler(0, tex);
    m_unitTextures[0] = tex;
    gl.glUniform1i(uniform[kTexture], 0);
    gl.glUniform1i(uniform[kHasTexture], key[1]);
    gl.glUniform4i(uniform[kColorStage], key[2], key[3], key[4], 0);
    gl.glUniform4i(uniform[kAlphaStage], key[5], key[6], key[7], 0);
    DWORD f = m_rs[D3DRS_TEXTUREFACTOR];
    gl.glUniform4f(uniform[kFactor], ((f >> 16) & 255) / 255.0f, ((f >> 8) & 255) / 255.0f, (f & 255) / 255.0f,
                   (f >> 24) / 255.0f);
    // The alpha test compares 8-bit values.
    gl.glUniform2i(uniform[kAlphaTest], m_rs[D3DRS_ALPHATESTENABLE] ? 1 : 0,
                   static_cast<GLint>(m_rs[D3DRS_ALPHAFUNC]));
    gl.glUniform1f(uniform[kAlphaRef], static_cast<float>(m_rs[D3DRS_ALPHAREF] & 255));
}

bool Device::ApplyShaders()
{
    auto key = std::make_pair(m_vertexShader->Program(), m_pixelShader->Program());
    auto it = m_linked.find(key);
    if (it == m_linked.end()) {
        std::string vs = D3D9ProgramText(key.first.c_str(), true);
        std::string fs = D3D9ProgramText(key.second.c_str(), false);
        Linked l;
        l.program = vs.empty() || fs.empty() ? 0 : Link(vs.c_str(), fs.c_str());
        if (l.program) {
            l.vc = gl.glGetUniformLocation(l.program, "vc");
            l.pc = gl.glGetUniformLocation(l.program, "pc");
            l.fix = gl.glGetUniformLocation(l.program, "ob2_fix");
            l.alphaTest = gl.glGetUniformLocation(l.program, "ob2_alphaTest");
            l.alphaRef = gl.glGetUniformLocation(l.program, "ob2_alphaRef");
            for (unsigned n = 0; n < kTargets; ++n) {
                char name[16];
                std::snprintf(name, sizeof name, "ob2_wrote%u", n);
                if (gl.glGetUniformLocation(l.program, name) >= 0)
                    l.writes |= 1u << n;
            }
            UseProgram(l.program);
            for (GLint unit = 0; unit < 16; ++unit) {
                char name[8];
                std::snprintf(name, sizeof name, "s%d", unit);
                GLint at = gl.glGetUniformLocation(l.program, name);
                if (at >= 0)
                    gl.glUniform1i(at, unit);
            }
        }
        // A pair that does not link stays recorded, so it is not tried again
        // on every draw.
        it = m_linked.emplace(key, l).first;
    }
    Linked& l = it->second;
    if (!l.program)
        return false;
    UseProgram(l.program);
    ApplyWriteMasks(l.writes);
    // Constants are uploaded when they changed since this program last saw
    // them; registers never set are zero.
    if (l.vc >= 0 && l.vcSerial != m_vcSerial && m_vcHigh) {
        gl.glUniform4fv(l.vc, static_cast<GLsizei>(m_vcHigh), &m_vc[0][0]);
        l.vcSerial = m_vcSerial;
    }
    if (l.pc >= 0 && l.pcSerial != m_pcSerial && m_pcHigh) {
        gl.glUniform4fv(l.pc, static_cast<GLsizei>(m_pcHigh), &m_pc[0][0]);
        l.pcSerial = m_pcSerial;
    }
    float fix[3] = {1.0f / static_cast<float>(m_viewport.Width), 1.0f / static_cast<float>(m_viewport.Height),
                    glx.glClipControl ? 0.0f : 1.0f};
    if (std::memcmp(fix, l.fix3, sizeof fix) != 0) {
        gl.glUniform3f(l.fix, fix[0], fix[1], fix[2]);
        std::memcpy(l.fix3, fix, sizeof fix);
    }
    GLint alpha[2] = {m_rs[D3DRS_ALPHATESTENABLE] ? 1 : 0, static_cast<GLint>(m_rs[D3DRS_ALPHAFUNC])};
    float ref = static_cast<float>(m_rs[D3DRS_ALPHAREF] & 255);
    if (alpha[0] != l.alpha[0] || alpha[1] != l.alpha[1] || ref != l.alphaRefValue) {
        gl.glUniform2i(l.alphaTest, alpha[0], alpha[1]);
        gl.glUniform1f(l.alphaRef, ref);
        l.alpha[0] = alpha[0];
        l.alpha[1] = alpha[1];
        l.alphaRefValue = ref;
    }
    // Uploads bind to whichever unit is active, so all go first; then each
    // unit gets its texture (none where a stage has none, so that a program
    // never samples a stale one).
    GLuint textures[kStages] = {};
    GLenum targets[kStages] = {};
    for (DWORD stage = 0; stage < kStages; ++stage) {
        targets[stage] = GL_TEXTURE_2D;
        if (m_textures[stage]) {
            textures[stage] = m_textures[stage]->Prepare();
        } else if (m_cubes[stage]) {
            textures[stage] = m_cubes[stage]->Store().Prepare();
            targets[stage] = GL_TEXTURE_CUBE_MAP;
        }
    }
    for (DWORD stage = 0; stage < kStages; ++stage) {
        if (textures[stage] || m_unitTextures[stage] || stage == 0)
            ApplySampler(stage, textures[stage], targets[stage]);
        m_unitTextures[stage] = textures[stage];
    }
    return true;
}

// Points every attribute the layout names at its stream; baseVertex moves
// user-memory and non-indexed reads (indexed draws pass it to OpenGL).
bool Device::BindVertexLayout(std::vector<D3DVERTEXELEMENT9> const& elements, int userStride)
{
    gl.glBindVertexArray(m_vao);
    LayoutKey key;
    if (userStride > 0) {
        m_layoutValid = false;
    } else {
        key.declaration = m_declaration;
        key.fvf = m_fvf;
        bool pending = false;
        for (DWORD i = 0; i < kStreams; ++i) {
            Stream const& st = m_streams[i];
            if (!st.buffer)
                continue;
            pending = pending || st.buffer->Store().Pending();
            key.buffers[i] = st.buffer->Store().GlName();
            key.offsets[i] = st.offset;
            key.strides[i] = st.stride;
        }
        if (m_layoutValid && !pending && key == m_layout)
            return true;
    }
    bool used[kAttributes] = {};
    for (auto const& e : elements) {
        int loc = LocationOf(e.Usage, e.UsageIndex);
        GlAttribute a;
        if (loc < 0 || !GlAttributeOf(e.Type, a))
            continue;
        UINT stride;
        size_t offset = e.Offset;
        if (userStride > 0) {
            gl.glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
            stride = static_cast<UINT>(userStride);
        } else {
            Stream const& s = m_streams[e.Stream];
            if (!s.buffer)
                return false;
            s.buffer->Store().Prepare(GL_ARRAY_BUFFER);
            stride = s.stride;
            offset += s.offset;
        }
        gl.glEnableVertexAttribArray(static_cast<GLuint>(loc));
        gl.glVertexAttribPointer(static_cast<GLuint>(loc), a.size, a.type, a.normalised, static_cast<GLsizei>(stride),
                                 reinterpret_cast<void const*>(offset));
        used[loc] = true;
    }
    for (GLuint loc = 0; loc < kAttributes; ++loc) {
        if (used[loc])
            continue;
        gl.glDisableVertexAttribArray(loc);
        // A vertex without a colour is white, as the fixed pipeline has it.
        if (loc == kColourLocation)
            gl.glVertexAttrib4f(loc, 1.0f, 1.0f, 1.0f, 1.0f);
        else
            gl.glVertexAttrib4f(loc, 0.0f, 0.0f, 0.0f, 1.0f);
    }
    if (userStride <= 0) {
        // The names of buffers made just now.
        for (DWORD i = 0; i < kStreams; ++i)
            if (m_streams[i].buffer)
                key.buffers[i] = m_streams[i].buffer->Store().GlName();
        m_layout = key;
        m_layoutValid = true;
    }
    return true;
}

HRESULT Device::BeginDraw(std::vector<D3DVERTEXELEMENT9> const& elements, void const* userVertices, UINT userBytes,
                          UINT stride, bool& draw)
{
    draw = false;
    CountPictureWork();
    bool shaders = m_vertexShader && m_pixelShader;
    if (!shaders && (m_vertexShader || m_pixelShader))
        return D3DERR_INVALIDCALL;
    if (Lost())
        return D3D_OK;
    NoteBackBufferDamage();
    MakeCurrent();
    bool pretransformed = !m_declaration && (m_fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW;
    if (!ApplyCommon(pretransformed && !shaders))
        return D3DERR_INVALIDCALL;
    if (shaders) {
        if (!ApplyShaders())
            return D3DERR_INVALIDCALL;
    } else {
        ApplyFixed(pretransformed);
    }
    if (userVertices) {
        gl.glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
        gl.glBufferData(GL_ARRAY_BUFFER, userBytes, userVertices, GL_STREAM_DRAW);
    }
    if (!BindVertexLayout(elements, userVertices ? static_cast<int>(stride) : 0))
        return D3DERR_INVALIDCALL;
    draw = true;
    return D3D_OK;
}

bool Device::StreamsHold(std::vector<D3DVERTEXELEMENT9> const& elements, std::int64_t first, UINT count) const
{
    if (first < 0)
        return false;
    for (auto const& e : elements) {
        Stream const& s = m_streams[e.Stream];
        if (!s.buffer || s.stride == 0)
            return false;
        std::uint64_t end = s.offset + static_cast<std::uint64_t>(first + count - 1) * s.stride + ElementBytes(e);
        if (end > s.buffer->Store().Size())
            return false;
    }
    return true;
}

HRESULT Device::Draw(D3DPRIMITIVETYPE type, UINT vertexCount, void const* vertices, UINT stride, GLsizei indexCount,
                     void const* indices, D3DFORMAT indexFormat)
{
    std::vector<D3DVERTEXELEMENT9> const* layout = CurrentLayout();
    if (!layout || stride < LayoutBytes(*layout, 0))
        return D3DERR_INVALIDCALL;
    for (auto const& e : *layout)
        if (e.Stream != 0)
            return D3DERR_INVALIDCALL;
    bool draw = false;
    HRESULT hr = BeginDraw(*layout, vertices, vertexCount * stride, stride, draw);
    if (!draw)
        return hr;
    if (indices) {
        GLsizeiptr bytes = static_cast<GLsizeiptr>(indexCount) * (indexFormat == D3DFMT_INDEX32 ? 4 : 2);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
        gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, bytes, indices, GL_STREAM_DRAW);
        gl.glDrawElements(GlPrimitive(type), indexCount,
                          indexFormat == D3DFMT_INDEX32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, nullptr);
    } else {
        gl.glDrawArrays(GlPrimitive(type), 0, static_cast<GLsizei>(vertexCount));
    }
    return D3D_OK;
}

HRESULT Device::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, void const* vertices, UINT stride)
{
    UINT n = VertexCount(type, primitiveCount);
    if (!vertices || n == 0 || stride == 0)
        return D3DERR_INVALIDCALL;
    // Drawing from user memory leaves stream 0 and the indices unset.
    SetStreamSource(0, nullptr, 0, 0);
    SetIndices(nullptr);
    return Draw(type, n, vertices, stride, 0, nullptr, D3DFMT_UNKNOWN);
}

HRESULT Device::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT vertexCount,
                                       UINT primitiveCount, void const* indices, D3DFORMAT indexFormat,
                                       void const* vertices, UINT stride)
{
    UINT n = VertexCount(type, primitiveCount);
    if (!vertices || !indices || n == 0 || stride == 0 ||
        (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    // Indices beyond the vertices given would read past them.
    UINT limit = minVertexIndex + vertexCount;
    for (UINT i = 0; i < n; ++i) {
        UINT v = indexFormat == D3DFMT_INDEX16 ? static_cast<std::uint16_t const*>(indices)[i]
                                               : static_cast<std::uint32_t const*>(indices)[i];
        if (v >= limit)
            return D3DERR_INVALIDCALL;
    }
    SetStreamSource(0, nullptr, 0, 0);
    SetIndices(nullptr);
    return Draw(type, limit, vertices, stride, static_cast<GLsizei>(n), indices, indexFormat);
}

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount)
{
    UINT n = VertexCount(type, primitiveCount);
    std::vector<D3DVERTEXELEMENT9> const* layout = CurrentLayout();
    // Every stream read must hold the vertices drawn.
    if (n == 0 || (!m_declaration && !m_fvf) || !layout || !StreamsHold(*layout, startVertex, n))
        return D3DERR_INVALIDCALL;
    bool draw = false;
    HRESULT hr = BeginDraw(*layout, nullptr, 0, 0, draw);
    if (draw)
        gl.glDrawArrays(GlPrimitive(type), static_cast<GLint>(startVertex), static_cast<GLsizei>(n));
    return hr;
}

HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT minVertexIndex, UINT vertexCount,
                                     UINT startIndex, UINT primitiveCount)
{
    UINT n = VertexCount(type, primitiveCount);
    if (n == 0 || !m_indices || vertexCount == 0 || (!m_declaration && !m_fvf))
        return D3DERR_INVALIDCALL;
    UINT indexBytes = m_indices->Format() == D3DFMT_INDEX32 ? 4 : 2;
    if ((static_cast<std::uint64_t>(startIndex) + n) * indexBytes > m_indices->Store().Size())
        return D3DERR_INVALIDCALL;
    // The vertices the indices may name, [base + min, base + min + count),
    // must lie in every stream read.
    std::vector<D3DVERTEXELEMENT9> const* layout = CurrentLayout();
    if (!layout || !StreamsHold(*layout, static_cast<std::int64_t>(baseVertex) + minVertexIndex, vertexCount))
        return D3DERR_INVALIDCALL;
    bool draw = false;
    HRESULT hr = BeginDraw(*layout, nullptr, 0, 0, draw);
    if (!draw)
        return hr;
    m_indices->Store().Prepare(GL_ELEMENT_ARRAY_BUFFER);
    gl.glDrawElementsBaseVertex(GlPrimitive(type), static_cast<GLsizei>(n),
                                indexBytes == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                                reinterpret_cast<void const*>(static_cast<std::uintptr_t>(startIndex) * indexBytes),
                                baseVertex);
    return D3D_OK;
}

// ---------------------------------------------------------------- shaders

namespace {

// The program a shader function names, or null.
char const* ProgramOf(DWORD const* function, bool vertex)
{
    if (!function || *function != kD3D9ShaderTag)
        return nullptr;
    auto const* f = reinterpret_cast<D3D9ShaderFunction const*>(function);
    D3D9ProgramSource const* src = D3D9FindProgram(f->program);
    if (!src || !(vertex ? src->vertex : src->fragment))
        return nullptr;
    return f->program;
}

}  // namespace

// A half that does not compile is refused when its shader object is made
// (its log printed), so the caller can fall back before anything draws.
bool Device::Compiles(char const* program, bool vertex)
{
    if (Lost())
        return true;
    MakeCurrent();
    GLuint const s = Compile(vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER, D3D9ProgramText(program, vertex).c_str());
    if (!s)
        return false;
    gl.glDeleteShader(s);
    return true;
}

HRESULT Device::CreateVertexShader(DWORD const* function, IDirect3DVertexShader9** shader)
{
    if (!shader)
        return D3DERR_INVALIDCALL;
    *shader = nullptr;
    char const* program = ProgramOf(function, true);
    if (!program || !Compiles(program, true))
        return D3DERR_INVALIDCALL;
    *shader = new VertexShader(program);
    return D3D_OK;
}

HRESULT Device::CreatePixelShader(DWORD const* function, IDirect3DPixelShader9** shader)
{
    if (!shader)
        return D3DERR_INVALIDCALL;
    *shader = nullptr;
    char const* program = ProgramOf(function, false);
    if (!program || !Compiles(program, false))
        return D3DERR_INVALIDCALL;
    *shader = new PixelShader(program);
    return D3D_OK;
}

HRESULT Device::SetVertexShader(IDirect3DVertexShader9* shader)
{
    auto* s = static_cast<VertexShader*>(shader);
    if (s)
        s->AddRef();
    if (m_vertexShader)
        m_vertexShader->Release();
    m_vertexShader = s;
    return D3D_OK;
}

HRESULT Device::SetPixelShader(IDirect3DPixelShader9* shader)
{
    auto* s = static_cast<PixelShader*>(shader);
    if (s)
        s->AddRef();
    if (m_pixelShader)
        m_pixelShader->Release();
    m_pixelShader = s;
    return D3D_OK;
}

HRESULT Device::SetVertexShaderConstantF(UINT first, float const* data, UINT count)
{
    if (!data || first > kVertexConstants || count > kVertexConstants - first)
        return D3DERR_INVALIDCALL;
    std::memcpy(m_vc[first], data, count * sizeof m_vc[0]);
    m_vcHigh = std::max(m_vcHigh, first + count);
    ++m_vcSerial;
    return D3D_OK;
}

HRESULT Device::GetVertexShaderConstantF(UINT first, float* data, UINT count)
{
    if (!data || first > kVertexConstants || count > kVertexConstants - first)
        return D3DERR_INVALIDCALL;
    std::memcpy(data, m_vc[first], count * sizeof m_vc[0]);
    return D3D_OK;
}

HRESULT Device::SetPixelShaderConstantF(UINT first, float const* data, UINT count)
{
    if (!data || first > kPixelConstants || count > kPixelConstants - first)
        return D3DERR_INVALIDCALL;
    std::memcpy(m_pc[first], data, count * sizeof m_pc[0]);
    m_pcHigh = std::max(m_pcHigh, first + count);
    ++m_pcSerial;
    return D3D_OK;
}

HRESULT Device::GetPixelShaderConstantF(UINT first, float* data, UINT count)
{
    if (!data || first > kPixelConstants || count > kPixelConstants - first)
        return D3DERR_INVALIDCALL;
    std::memcpy(data, m_pc[first], count * sizeof m_pc[0]);
    return D3D_OK;
}

// ---------------------------------------------------------------- layouts and streams

HRESULT Device::CreateVertexDeclaration(D3DVERTEXELEMENT9 const* elements, IDirect3DVertexDeclaration9** declaration)
{
    if (!declaration)
        return D3DERR_INVALIDCALL;
    *declaration = nullptr;
    if (!elements)
        return D3DERR_INVALIDCALL;
    std::vector<D3DVERTEXELEMENT9> list;
    bool seen[kAttributes] = {};
    for (UINT i = 0;; ++i) {
        if (i >= MAXD3DDECLLENGTH)
            return D3DERR_INVALIDCALL;
        D3DVERTEXELEMENT9 const& e = elements[i];
        if (e.Stream == 0xFF)
            break;
        GlAttribute a;
        int loc = LocationOf(e.Usage, e.UsageIndex);
        if (e.Stream >= kStreams || !GlAttributeOf(e.Type, a) || loc < 0 || seen[loc] ||
            e.Method != D3DDECLMETHOD_DEFAULT)
            return D3DERR_INVALIDCALL;
        seen[loc] = true;
        list.push_back(e);
    }
    *declaration = new VertexDeclaration(std::move(list));
    return D3D_OK;
}

HRESULT Device::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration)
{
    auto* d = static_cast<VertexDeclaration*>(declaration);
    if (d) {
        d->AddRef();
        m_fvf = 0;
    }
    if (m_declaration)
        m_declaration->Release();
    m_declaration = d;
    return D3D_OK;
}

HRESULT Device::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride)
{
    if (stream >= kStreams)
        return D3DERR_INVALIDCALL;
    auto* b = static_cast<VertexBuffer*>(buffer);
    if (b)
        b->AddRef();
    if (m_streams[stream].buffer)
        m_streams[stream].buffer->Release();
    m_streams[stream] = {b, offset, stride};
    return D3D_OK;
}

HRESULT Device::SetIndices(IDirect3DIndexBuffer9* buffer)
{
    auto* b = static_cast<IndexBuffer*>(buffer);
    if (b)
        b->AddRef();
    if (m_indices)
        m_indices->Release();
    m_indices = b;
    return D3D_OK;
}

}  // namespace d3d9impl
