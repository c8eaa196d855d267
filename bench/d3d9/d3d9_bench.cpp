// Indexed draws of a small mesh through the Direct3D 9 stand-in, against the
// same draws as plain GL calls in the same context, and an empty frame.
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3d9programs.h"
#include "platform/d3d9/device_impl.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr int kDraws = 10000;

char const* const kVertex = R"(
out vec4 vColour;
void main()
{
    vec4 p = iPosition + vc[4];
    gl_Position = vec4(dot(p, vc[0]), dot(p, vc[1]), dot(p, vc[2]), dot(p, vc[3]));
    vColour = iColor0;
}
)";
char const* const kFragment = R"(
in vec4 vColour;
void main()
{
    oC0 = vColour;
}
)";

struct Vertex {
    float x, y, z;
    DWORD colour;
};

// A device with a two-triangle mesh of a few pixels, bound and ready.
struct Scene {
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* dev = nullptr;
    IDirect3DVertexBuffer9* vb = nullptr;
    IDirect3DIndexBuffer9* ib = nullptr;
    IDirect3DVertexDeclaration9* decl = nullptr;

    Scene()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        D3D9RegisterProgram("bench_mesh", kVertex, kFragment);
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS pp {};
        pp.BackBufferWidth = 640;
        pp.BackBufferHeight = 480;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.Windowed = TRUE;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = D3DFMT_D24S8;
        if (d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &dev) != D3D_OK)
            std::abort();
        Vertex v[4] = {{0, 0, 0.5f, 0xffff0000u},
                       {0.01f, 0, 0.5f, 0xff00ff00u},
                       {0, 0.01f, 0.5f, 0xff0000ffu},
                       {0.01f, 0.01f, 0.5f, 0xffffffffu}};
        std::uint16_t idx[6] = {0, 1, 2, 2, 1, 3};
        void* p = nullptr;
        dev->CreateVertexBuffer(sizeof v, 0, 0, D3DPOOL_MANAGED, &vb, nullptr);
        vb->Lock(0, 0, &p, 0);
        std::memcpy(p, v, sizeof v);
        vb->Unlock();
        dev->CreateIndexBuffer(sizeof idx, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr);
        ib->Lock(0, 0, &p, 0);
        std::memcpy(p, idx, sizeof idx);
        ib->Unlock();
        D3DVERTEXELEMENT9 const elements[] = {
            {0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
            {0, 12, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
            D3DDECL_END(),
        };
        dev->CreateVertexDeclaration(elements, &decl);
        D3D9ShaderFunction f;
        f.program = "bench_mesh";
        IDirect3DVertexShader9* vs = nullptr;
        IDirect3DPixelShader9* ps = nullptr;
        dev->CreateVertexShader(reinterpret_cast<DWORD const*>(&f), &vs);
        dev->CreatePixelShader(reinterpret_cast<DWORD const*>(&f), &ps);
        dev->SetVertexShader(vs);
        dev->SetPixelShader(ps);
        vs->Release();
        ps->Release();
        dev->SetVertexDeclaration(decl);
        dev->SetStreamSource(0, vb, 0, sizeof(Vertex));
        dev->SetIndices(ib);
        dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        dev->SetVertexShaderConstantF(0, m, 4);
    }
    ~Scene()
    {
        dev->SetStreamSource(0, nullptr, 0, 0);
        dev->SetIndices(nullptr);
        dev->SetVertexDeclaration(nullptr);
        dev->SetVertexShader(nullptr);
        dev->SetPixelShader(nullptr);
        decl->Release();
        vb->Release();
        ib->Release();
        dev->Release();
        d3d->Release();
    }
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

// Each draw moves the mesh through a constant, as a renderer's per-object
// transform does.
void StandInDraws(benchmark::State& state)
{
    Scene& s = TheScene();
    for (auto _ : state) {
        s.dev->BeginScene();
        for (int i = 0; i < kDraws; ++i) {
            float offset[4] = {(i % 100) * 0.019f - 0.95f, (i / 100) * 0.019f - 0.95f, 0, 0};
            s.dev->SetVertexShaderConstantF(4, offset, 1);
            s.dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2);
        }
        s.dev->EndScene();
    }
    state.counters["draws/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kDraws,
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(StandInDraws)->Unit(benchmark::kMillisecond);

// The same draws as GL calls: the program the stand-in linked, its own
// vertex array, one uniform and one draw each.
void RawGlDraws(benchmark::State& state)
{
    using d3d9impl::gl;
    Scene& s = TheScene();
    // A draw of the stand-in leaves its program and the mesh's vertex
    // buffer bound.
    s.dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2);
    GLint program = 0;
    gl.glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    GLint vc = gl.glGetUniformLocation(static_cast<GLuint>(program), "vc");
    GLint arrayBuffer = 0;
    gl.glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    GLuint vao = 0;
    gl.glGenVertexArrays(1, &vao);
    gl.glBindVertexArray(vao);
    gl.glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
    gl.glEnableVertexAttribArray(0);
    gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    gl.glEnableVertexAttribArray(4);
    gl.glVertexAttribPointer(4, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                             reinterpret_cast<void const*>(std::uintptr_t {12}));
    std::uint16_t idx[6] = {0, 1, 2, 2, 1, 3};
    GLuint ibo = 0;
    gl.glGenBuffers(1, &ibo);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof idx, idx, GL_STATIC_DRAW);
    gl.glUseProgram(static_cast<GLuint>(program));
    for (auto _ : state) {
        for (int i = 0; i < kDraws; ++i) {
            float offset[4] = {(i % 100) * 0.019f - 0.95f, (i / 100) * 0.019f - 0.95f, 0, 0};
            gl.glUniform4fv(vc + 4, 1, offset);
            gl.glDrawElementsBaseVertex(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr, 0);
        }
        gl.glFinish();
    }
    gl.glBindVertexArray(0);
    gl.glDeleteVertexArrays(1, &vao);
    gl.glDeleteBuffers(1, &ibo);
    state.counters["draws/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kDraws,
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(RawGlDraws)->Unit(benchmark::kMillisecond);

// Begin, clear, end and present with nothing drawn, at 640 x 480.
void EmptyFrame(benchmark::State& state)
{
    Scene& s = TheScene();
    for (auto _ : state) {
        s.dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000u, 1.0f, 0);
        s.dev->BeginScene();
        s.dev->EndScene();
        s.dev->Present(nullptr, nullptr, nullptr, nullptr);
    }
}
BENCHMARK(EmptyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
