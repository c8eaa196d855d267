#pragma once
// Model instances: one drawable copy of a loaded model. Per mesh a group of
// geometry primitives (one per model primitive, with its render method and
// the textures its bindings give), the instance's world matrix, the
// matrices its render methods read and an optional bone palette.
#include "engine/render/prim/geoprim.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GWLAB {

struct ModelDefinition;
struct ModelTextureBinding;
struct TextureAnimation;
class TextureBase;

struct MeshPrimitives {
    std::string name;
    bool draw = true;
    std::vector<std::unique_ptr<GeoPrim>> primitives;
    std::vector<std::unique_ptr<ModelEntry>> entries;
    // Each primitive's method and the texture names it takes.
    std::vector<std::unique_ptr<ModelMethodEntry>> methodEntries;
    // Further passes over the same meshes: each a copy of every primitive
    // with its own method and block, drawn after the primitives.
    std::vector<std::vector<std::unique_ptr<GeoPrim>>> passes;
};

// Whether two methods read one vertex layout (the same packer, or no
// packer at all).
bool SameVertexLayout(RenderMethod const* a, RenderMethod const* b);

class ModelInstance {
public:
    ModelInstance(ModelDefinition* model, std::vector<ModelTextureBinding*> const* bindings,
                  std::vector<TextureAnimation*> const* animations);
    ~ModelInstance();
    ModelInstance(ModelInstance const&) = delete;
    ModelInstance& operator=(ModelInstance const&) = delete;

    void SetMipLodBias(float bias);
    // Puts the texture on stage 0 of the primitives whose texture names
    // list name; each primitive that takes it adds a reference.
    void ReplaceTexture(char const* name, TextureBase* texture);
    void SetRenderState(RenderStates const& block, char const* name);
    // Every primitive takes the method and the block; a primitive keeps its
    // own method when the new one is null or reads another vertex layout.
    void SetMethodAndStates(RenderMethod* method, RenderStates const& block);
    // A further pass over every primitive with a method (as above) and a
    // block of its own; the pass shares the primitive's mesh and textures.
    void AddPass(RenderMethod* method, RenderStates const& block);
    int PassCount() const;
    MeshPrimitives* FindGroup(char const* name);
    void SetBonePalette(float const* palette, std::uint32_t maskLow, std::uint32_t maskHigh);
    void GetBoundingSphere(float* centre, float* radius) const;
    void GetBounds(float* min, float* max) const;
    char const* GetModelFileName() const;
    void PrepareConstants();
    void Render();
    // Primitives drawn by the last Render (those with a method, in drawn
    // groups).
    int LastPrimitiveDraws() const { return m_lastDraws; }

    std::vector<MeshPrimitives*> groups;
    ModelDefinition* model;
    float const* world = nullptr;
    float worldT[16];
    float worldViewProj[16];
    float worldViewProjT[16];
    float const* bonePalette = nullptr;
    std::uint64_t boneMask = 0;
    std::uint8_t enabled = 1;

private:
    std::vector<TextureBase*> m_textures;
    int m_lastDraws = 0;
};

}  // namespace GWLAB
