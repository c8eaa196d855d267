// Model instances: their primitives, textures and matrices.
#include "engine/render/scene/modelinstance.h"

#include "engine/platform/data/datafile.h"
#include "engine/render/device/devicestate.h"
#include "engine/render/geometry/streampacker.h"
#include "engine/render/images/glmatrix.h"
#include "engine/render/prim/framematrices.h"
#include "engine/render/scene/modelfile.h"
#include "engine/render/scene/scenetypes.h"
#include "engine/render/textures/texturemanager.h"

#include <cstring>

namespace GWLAB {

namespace {

// Builds the drawable copy of a shared ModelDefinition and draws it. The constructor makes one
// MeshPrimitives group for each mesh, with an entry, a method entry and a GeoPrim for each
// primitive at the same index; buffers are borrowed from the definition. Callers may then change
// methods, states and textures or add passes. Render computes the matrices, writes them into the
// entries and draws the primitives, then the passes that share those entries. World matrix and
// bone palette are borrowed pointers, read at each Render.
void Transpose(float const* m, float* out)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[4 * c + r] = m[4 * r + c];
}

float const kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Gives null without a texture manager or when the binding has no resolved name. A texture type of
// 1 asks for a cube and 2 for a dynamic texture; other values mean a plain file.
TextureBase* BindingTexture(ModelTextureBinding const& b)
{
    TextureManager* manager = GetTextureManager();
    if (!manager || !b.resolvedName[0])
        return nullptr;
    TextureDesc d;
    d.SetName(b.shape);
    // The binding's name is a data file's: the override folder "zdata/" is
    // tried before the data folders, as for every data file (the match's
    // kits live there, out of the reach of the client's file eraser).
    char const* file = DATAFILE_resolvePath(&DATAFILE_manager(), b.resolvedName);
    d.SetFile(file ? file : b.resolvedName);
    d.kind = b.textureType == 1 ? kTextureCube : b.textureType == 2 ? kTextureDynamic : kTextureFile;
    d.mipLevels = b.mipLevel;
    d.addressU = b.addressU;
    d.addressV = b.addressV;
    d.addressW = b.addressW;
    d.minFilter = b.minFilter;
    d.magFilter = b.magFilter;
    d.mipFilter = b.mipFilter;
    d.mipLodBias = b.mipBias;
    d.maxAnisotropy = b.maxAnisotropy;
    return manager->GetTexture(d);
}

}  // namespace

ModelInstance::ModelInstance(ModelDefinition* m, std::vector<ModelTextureBinding*> const* bindings,
                             std::vector<TextureAnimation*> const* animations)
    : model(m)
{
    std::memcpy(worldT, kIdentity, sizeof worldT);
    std::memcpy(worldViewProj, kIdentity, sizeof worldViewProj);
    std::memcpy(worldViewProjT, kIdentity, sizeof worldViewProjT);
    // Without a model the instance has identity matrices and no groups, so Render draws nothing.
    if (!model)
        return;
    // The texture animations are the materials (their shape, the variable
    // that picks the frame and the frames' texture names and codes), the
    // bindings the texture descriptions (their shape, slot and material).
    std::vector<ModelMaterial> materials;
    if (animations)
        for (TextureAnimation const* a : *animations) {
            ModelMaterial material;
            material.name = a->shape.c_str();
            material.selector = a->variable;
            for (auto const& [linkTo, frameId] : a->frames)
                material.textures.emplace_back(linkTo.c_str(), frameId.c_str());
            materials.push_back(std::move(material));
        }
    // One description is made for each binding in the same order, so the index that source
    // receives picks the binding the description came from.
    std::vector<ModelTextureDesc> descs;
    if (bindings)
        for (ModelTextureBinding const* b : *bindings)
            descs.push_back({b->shape, b->slot, b->material, 0});
    ModelTextureSource const source = [&](std::size_t i) -> TextureBase* {
        TextureBase* t = BindingTexture(*(*bindings)[i]);
        // Each texture obtained is noted, even when it is the same one again, so that the
        // destructor makes one release for each successful GetTexture.
        if (t)
            m_textures.push_back(t);
        return t;
    };
    for (auto const& mesh : model->meshes) {
        auto* group = new MeshPrimitives;
        group->name = mesh->name;
        for (auto const& p : mesh->primitives) {
            auto entry = std::make_unique<ModelEntry>();
            entry->stream0 = p->stream0;
            entry->stream1 = p->stream1;
            entry->indices = p->indices;
            entry->primitiveType = p->type;
            entry->vertexCount = p->vertexCount;
            entry->primitiveCount = p->primitiveCount;
            // The first method name is the render method, the rest the
            // texture names it takes.
            auto methodEntry = std::make_unique<ModelMethodEntry>();
            if (!p->methodNames.empty()) {
                methodEntry->methodName = p->methodNames[0].c_str();
                for (std::size_t n = 1; n < p->methodNames.size(); ++n)
                    methodEntry->textureNames.push_back(p->methodNames[n].c_str());
            }
            std::unique_ptr<GeoPrim> prim;
            if (p->methodNames.empty())
                prim = std::make_unique<GeoPrim>(static_cast<char const*>(nullptr));
            else
                prim = std::make_unique<GeoPrim>(*methodEntry, materials, descs, source);
            // The entry lives on the heap, so this raw pointer stays good after the unique_ptr
            // moves into the group. The three lists grow together, and Render depends on their
            // matching indices.
            prim->model = entry.get();
            group->entries.push_back(std::move(entry));
            group->methodEntries.push_back(std::move(methodEntry));
            group->primitives.push_back(std::move(prim));
        }
        groups.push_back(group);
    }
}

// The primitives go before the textures are released, so none is left pointing at a released
// texture.
ModelInstance::~ModelInstance()
{
    for (MeshPrimitives* g : groups)
        delete g;
    groups.clear();
    TextureManager* manager = GetTextureManager();
    for (TextureBase* t : m_textures)
        if (manager)
            manager->ReleaseTexture(t);
}

// Reaches the base primitives only. Passes hold the stages they copied in AddPass, so set the bias
// before adding passes if they are to have it.
void ModelInstance::SetMipLodBias(float bias)
{
    for (MeshPrimitives* g : groups)
        for (auto& p : g->primitives)
            p->SetTextureLodBias(bias);
}

void ModelInstance::ReplaceTexture(char const* name, TextureBase* texture)
{
    if (!name || !texture)
        return;
    // The reference a primitive takes is not given back here: a replacing
    // texture may be its caller's own (the front-end viewer's composed
    // kits), which the caller deletes; the manager's end frees the rest.
    for (MeshPrimitives* g : groups)
        for (auto& p : g->primitives)
            p->ReplaceStage0Texture(texture, name);
}

void ModelInstance::SetRenderState(RenderStates const& block, char const* name)
{
    // The primitives whose render method has that name (every one without
    // a name).
    for (MeshPrimitives* g : groups)
        for (auto& p : g->primitives)
            if (!name || (p->method && std::strcmp(p->method->Name(), name) == 0))
                p->renderState = block;
}

// Tells whether a mesh packed for one method can be read by the other. A null method never
// matches. Without a packer the vertices were left as they are in the file, so any two methods
// agree.
bool SameVertexLayout(RenderMethod const* a, RenderMethod const* b)
{
    if (!a || !b)
        return false;
    if (a == b)
        return true;
    StreamPacker const* packer = GetStreamPacker();
    return !packer || packer->FindPacker(a->Name()) == packer->FindPacker(b->Name());
}

namespace {
// A mesh is packed for its own method's vertex layout: another method
// packed otherwise would read it wrongly, so the primitive keeps its own.
RenderMethod* MethodFor(GeoPrim const& p, RenderMethod* method)
{
    return method && SameVertexLayout(p.method, method) ? method : p.method;
}
}  // namespace

// The state block goes to every primitive, also to those that keep their own method because the
// layouts differ.
void ModelInstance::SetMethodAndStates(RenderMethod* method, RenderStates const& block)
{
    for (MeshPrimitives* g : groups)
        for (std::unique_ptr<GeoPrim>& p : g->primitives)
            p->method = MethodFor(*p, method);
    SetRenderState(block, nullptr);
}

// Adds one more drawing of every primitive, with its own method and states. The copy takes the
// stages, switches and transform as they are now; later changes to the base primitive do not reach
// it. The model entry is shared, not copied, so the pass uses the same buffers and the matrices
// that Render puts there.
void ModelInstance::AddPass(RenderMethod* method, RenderStates const& block)
{
    for (MeshPrimitives* g : groups) {
        std::vector<std::unique_ptr<GeoPrim>> pass;
        for (std::unique_ptr<GeoPrim> const& p : g->primitives) {
            auto copy = std::make_unique<GeoPrim>(MethodFor(*p, method));
            copy->stages = p->stages;
            copy->switches = p->switches;
            std::memcpy(copy->transform, p->transform, sizeof copy->transform);
            copy->flags = p->flags;
            copy->methodEntry = p->methodEntry;
            copy->model = p->model;
            copy->renderState = block;
            pass.push_back(std::move(copy));
        }
        g->passes.push_back(std::move(pass));
    }
}

// AddPass extends every group alike, so the first one speaks for all. An instance without meshes
// reports 0 even after AddPass.
int ModelInstance::PassCount() const
{
    return groups.empty() ? 0 : int(groups[0]->passes.size());
}

MeshPrimitives* ModelInstance::FindGroup(char const* name)
{
    if (!name)
        return nullptr;
    for (MeshPrimitives* g : groups)
        if (g->name == name)
            return g;
    return nullptr;
}

// Keeps the pointer without copying, so the palette must stay alive for as long as the instance is
// rendered with it. The two halves form one 64-bit mask: maskHigh 1 with maskLow 0 selects bone
// 32.
void ModelInstance::SetBonePalette(float const* palette, std::uint32_t maskLow, std::uint32_t maskHigh)
{
    bonePalette = palette;
    boneMask = std::uint64_t(maskHigh) << 32 | maskLow;
}

// Needs a model. Files below version 5 store no sphere, so centre and radius are then 0; either
// pointer may be null.
void ModelInstance::GetBoundingSphere(float* centre, float* radius) const
{
    if (centre)
        std::memcpy(centre, model->sphere, 3 * sizeof(float));
    if (radius)
        *radius = model->sphere[3];
}

// The box holds the three minimum values, then the three maximum ones. Below version 7 all six are
// 0, which hasBox in the definition tells apart from a real box.
void ModelInstance::GetBounds(float* min, float* max) const
{
    if (min)
        std::memcpy(min, model->box, 3 * sizeof(float));
    if (max)
        std::memcpy(max, model->box + 3, 3 * sizeof(float));
}

// Cuts the path after its last separator of either kind: "a/b\c.x" gives "c.x". The result points
// into the definition's string and lives only as long as that does.
char const* ModelInstance::GetModelFileName() const
{
    char const* name = model->fileName.c_str();
    char const* slash = std::strrchr(name, '/');
    char const* back = std::strrchr(name, '\\');
    char const* last = slash > back ? slash : back;
    return last ? last + 1 : name;
}

void ModelInstance::PrepareConstants()
{
    // Bones 0 to 50 are uploaded when their mask bit is set; higher bits are ignored. Each takes
    // three registers from 50 on, so bone 2 goes to 56 to 58 and bone 50 to 200 to 202. Only the
    // first 12 of a matrix's 16 floats are sent.
    if (bonePalette)
        for (int i = 0; i <= 50; ++i)
            if (boneMask >> i & 1u)
                GWGL::SetVertexShaderConstants(50 + 3 * unsigned(i), bonePalette + 16 * i, 3);
    float const* w = world ? world : kIdentity;
    Transpose(w, worldT);
    // Multiply works in place, so the world matrix is copied first and the caller's own stays
    // untouched.
    std::memcpy(worldViewProj, w, sizeof worldViewProj);
    GWGL::Multiply(worldViewProj, CurrentMatrices().viewProjection);
    Transpose(worldViewProj, worldViewProjT);
}

void ModelInstance::Render()
{
    // Reset before the enabled test, so a disabled instance reports no draws instead of those of
    // its last frame.
    m_lastDraws = 0;
    if (!enabled)
        return;
    PrepareConstants();
    // The group count is tested first: an instance without a model has no groups, so the null
    // model is never read.
    for (std::size_t m = 0; m < groups.size() && m < model->meshes.size(); ++m) {
        MeshPrimitives* g = groups[m];
        if (!g->draw)
            continue;
        for (std::size_t i = 0; i < g->primitives.size(); ++i) {
            ModelEntry& e = *g->entries[i];
            // The matrices must be in the entry before BindAndApply, and the passes below rely on
            // this loop having filled the shared entries. A group with draw off skips its passes
            // too.
            std::memcpy(e.constants.model, worldT, sizeof worldT);
            std::memcpy(e.constants.modelViewProjection, worldViewProjT, sizeof worldViewProjT);
            if (g->primitives[i]->BindAndApply())
                ++m_lastDraws;
        }
        for (std::vector<std::unique_ptr<GeoPrim>> const& pass : g->passes)
            for (std::unique_ptr<GeoPrim> const& p : pass)
                if (p->BindAndApply())
                    ++m_lastDraws;
    }
}

}  // namespace GWLAB
