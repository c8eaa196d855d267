// The model file reader and the loader's cache.
#include "engine/render/scene/modelfile.h"

#include "engine/platform/data/datafile.h"
#include "engine/platform/sys/print.h"
#include "engine/platform/xml/config.h"
#include "engine/render/geometry/buffers.h"
#include "engine/render/geometry/streampacker.h"
#include "engine/render/scene/modelinstance.h"

#include <cstring>

namespace GWLAB {

namespace {

// Turns the bytes of a model file into a cached ModelDefinition and hands out ModelInstances that
// point to it. Parsing runs in two stages: Reader walks the image and fills plans that only point
// at the vertex and index bytes, then, once the whole file has been accepted, the plans become
// device buffers. The image must therefore stay in memory until the second stage is over.
// Definitions belong to the loader and live until FreeModelCache, so instances must not be used
// after it.
ModelLoader* g_loader = nullptr;

// A read position over the file image that never passes its end: every
// read reports whether the bytes were there.
class Reader {
public:
    Reader(std::uint8_t const* data, std::size_t size) : m_p(data), m_left(size) {}
    // Copies n bytes and moves on, or fails and leaves the position where it was. The test
    // compares n with the bytes left instead of adding it to the pointer, so a huge n cannot wrap
    // round. A null out skips the bytes.
    bool Bytes(void* out, std::size_t n)
    {
        if (n > m_left)
            return false;
        if (out)
            std::memcpy(out, m_p, n);
        m_p += n;
        m_left -= n;
        return true;
    }
    // Gives a pointer into the image instead of a copy, so the result is valid only as long as the
    // image is.
    bool Span(std::size_t n, std::uint8_t const** out)
    {
        if (n > m_left)
            return false;
        *out = m_p;
        m_p += n;
        m_left -= n;
        return true;
    }
    bool U16(std::uint16_t* v) { return Bytes(v, 2); }
    bool I32(std::int32_t* v) { return Bytes(v, 4); }
    bool F32(float* v) { return Bytes(v, 4); }
    bool Truth(bool* v)
    {
        std::int32_t w = 0;
        if (!I32(&w))
            return false;
        *v = w != 0;
        return true;
    }
    // A text of at most limit bytes; a longer one fails the file.
    bool Text(std::string* out, std::size_t limit)
    {
        std::uint16_t n = 0;
        std::uint8_t const* p = nullptr;
        // The length comes first as two bytes, without a terminator in the file. The tests run in
        // this order so that an overlong length fails before any of its bytes are taken.
        if (!U16(&n) || n > limit || !Span(n, &p))
            return false;
        out->assign(reinterpret_cast<char const*>(p), n);
        return true;
    }
    std::size_t Left() const { return m_left; }

private:
    std::uint8_t const* m_p;
    std::size_t m_left;
};

// What a stream or index block holds before any device buffer is made.
struct BlockPlan {
    std::string formatName;
    std::uint8_t const* bytes = nullptr;
    std::int32_t size = 0;
    std::int32_t stride = 0;
};

struct PrimitivePlan {
    std::unique_ptr<ModelPrimitive> primitive;
    BlockPlan streams[2];
    BlockPlan indices;
};

// Reads size, stride and then the bytes themselves. On success the stride is above zero and
// divides the size, which ReadPrimitive relies on when it divides one by the other: 96 bytes with
// stride 32 are 3 vertices. An empty block passes with a count of 0.
bool ReadBlock(Reader& r, BlockPlan* b, bool index)
{
    if (!r.I32(&b->size) || !r.I32(&b->stride) || b->size < 0)
        return false;
    if (index) {
        if (b->stride != 2 && b->stride != 4)
            return false;
    } else if (b->stride <= 0) {
        return false;
    }
    if (b->size % b->stride != 0)
        return false;
    return r.Span(std::size_t(b->size), &b->bytes);
}

// Reads one primitive in file order, with the fields that its version has. Versions below 3 carry
// no method name, 3 to 5 carry one, and from 6 on a counted list. Before version 4 the type is not
// stored and stays at its default of 4. The plan receives the primitive only at the end, when
// every read has succeeded.
bool ReadPrimitive(Reader& r, std::int32_t version, PrimitivePlan* plan)
{
    auto prim = std::make_unique<ModelPrimitive>();
    if (!r.Text(&prim->name, kModelNameSize - 1))
        return false;
    if (version >= 10) {
        prim->hasExtra = true;
        for (float& e : prim->extra)
            if (!r.F32(&e))
                return false;
    }
    if (version >= 3 && version <= 5) {
        std::string m;
        if (!r.Text(&m, kModelNameSize - 1))
            return false;
        prim->methodNames.push_back(m);
    } else if (version >= 6) {
        std::int32_t k = 0;
        // Each name takes at least its two length bytes.
        if (!r.I32(&k) || k < 0 || std::size_t(k) > r.Left() / 2)
            return false;
        for (std::int32_t i = 0; i < k; ++i) {
            std::string m;
            if (!r.Text(&m, kModelNameSize - 1))
                return false;
            prim->methodNames.push_back(m);
        }
    }
    if (!r.Truth(&prim->hasStream1))
        return false;
    if (version >= 4 && !r.I32(&prim->type))
        return false;
    if (version >= 2 && !r.Text(&plan->streams[0].formatName, kModelFormatNameSize))
        return false;
    if (!ReadBlock(r, &plan->streams[0], false))
        return false;
    if (prim->hasStream1) {
        if (version >= 2 && !r.Text(&plan->streams[1].formatName, kModelFormatNameSize))
            return false;
        if (!ReadBlock(r, &plan->streams[1], false))
            return false;
    }
    if (version >= 2 && !r.Text(&plan->indices.formatName, kModelFormatNameSize))
        return false;
    if (!ReadBlock(r, &plan->indices, true))
        return false;
    prim->vertexCount = plan->streams[0].size / plan->streams[0].stride;
    prim->indexCount = plan->indices.size / plan->indices.stride;
    // Type 4 is a triangle list and type 5 a strip, as in Direct3D. 36 indices make 12 triangles
    // as a list and 34 as a strip; a strip with fewer than 2 indices gives 0 instead of a negative
    // count. Other types get 0.
    prim->primitiveCount = prim->type == 4 ? prim->indexCount / 3
                           : prim->type == 5 ? (prim->indexCount >= 2 ? prim->indexCount - 2 : 0)
                                             : 0;
    plan->primitive = std::move(prim);
    return true;
}

VertexBuffer* MakeVertexBuffer(BufferManager& manager, BlockPlan const& b, char const* method, int index)
{
    // The packer works on a copy, which keeps the file image unchanged. Size and stride are read
    // back from desc afterwards because packing may change them.
    std::vector<std::uint8_t> bytes(b.bytes, b.bytes + b.size);
    StreamDesc desc {bytes.data(), b.size, b.stride};
    if (StreamPacker* packer = GetStreamPacker())
        packer->Pack(method, desc, index);
    BufferDesc bd {bytes.data(), desc.byteSize, desc.stride, b.formatName.empty() ? nullptr : b.formatName.c_str()};
    return manager.GetVertexBuffer(bd);
}

}  // namespace

ModelLoader* GetModelLoader()
{
    return g_loader;
}

// Stores the pointer only: the caller keeps ownership and has to set null before the loader goes
// away.
void SetModelLoader(ModelLoader* loader)
{
    g_loader = loader;
}

std::uint32_t ModelPathKey(char const* path)
{
    return ConfigHash(path ? path : "");
}

// Compares with the method and texture names in methodNames, not with the primitive's own name.
// The match is exact, including case.
bool PrimitiveHasName(ModelPrimitive const& primitive, char const* text)
{
    if (!text)
        return false;
    for (std::string const& n : primitive.methodNames)
        if (n == text)
            return true;
    return false;
}

ModelLoader::~ModelLoader()
{
    FreeModelCache();
}

// Returns the oldest definition with this key. With the cache mode off the same path can be parsed
// more than once, and each parse adds a further definition.
ModelDefinition* ModelLoader::Find(std::uint32_t key) const
{
    for (auto const& d : m_definitions)
        if (d->key == key)
            return d.get();
    return nullptr;
}

ModelInstance* ModelLoader::LoadModelFile(char const* path, std::vector<ModelTextureBinding*> const* bindings,
                                          std::vector<TextureAnimation*> const* animations)
{
    if (!path)
        return nullptr;
    std::uint32_t const key = ModelPathKey(path);
    // A hit skips the file system altogether and does not count in m_filesRead.
    if (m_cacheMode)
        if (ModelDefinition* d = Find(key))
            return new ModelInstance(d, bindings, animations);
    DATAFILE_MANAGER* files = &DATAFILE_manager();
    char const* resolved = DATAFILE_resolvePath(files, path);
    if (!resolved)
        return nullptr;
    DATAFILE_SLOT* slot = DATAFILE_load(resolved, files, "SGSM", 0);
    if (!slot || !slot->data)
        return nullptr;
    ++m_filesRead;
    // The cache was already asked above, under m_cacheMode, so useCache is false here. The slot is
    // released only after parsing, because the plans point into its data.
    ModelInstance* instance =
        ParseModelFile(slot->data, std::size_t(slot->size), key, false, bindings, animations, path);
    DATAFILE_release(files, slot);
    return instance;
}

ModelInstance* ModelLoader::ParseModelFile(void const* image, std::size_t size, std::uint32_t key, bool useCache,
                                           std::vector<ModelTextureBinding*> const* bindings,
                                           std::vector<TextureAnimation*> const* animations, char const* fileName)
{
    if (useCache)
        if (ModelDefinition* d = Find(key))
            return new ModelInstance(d, bindings, animations);
    if (!image)
        return nullptr;
    Reader r(static_cast<std::uint8_t const*>(image), size);
    auto def = std::make_unique<ModelDefinition>();
    std::int32_t meshCount = 0;
    if (!r.I32(&def->version) || !r.Text(&def->name, kModelNameSize - 1) || !r.I32(&meshCount)) {
        PRINT_printf(PRINT_GRAPHICS, "GWLAB: model %s: truncated header\n", fileName ? fileName : "");
        return nullptr;
    }
    // Set as soon as the header is read, so Version() also changes for a file that fails further
    // on.
    m_version = def->version;
    def->key = key;
    def->fileName = fileName ? fileName : "";
    def->hasBox = def->version >= 7;
    bool ok = meshCount >= 0;
    if (ok && def->version >= 5)
        for (float& v : def->sphere)
            ok = ok && r.F32(&v);
    if (ok && def->version >= 7)
        for (float& v : def->box)
            ok = ok && r.F32(&v);
    // A mesh takes at least its name length and primitive count.
    ok = ok && std::size_t(meshCount) <= r.Left() / 6;
    std::vector<std::vector<PrimitivePlan>> plans;
    for (std::int32_t m = 0; ok && m < meshCount; ++m) {
        auto mesh = std::make_unique<ModelMesh>();
        std::int32_t primCount = 0;
        ok = r.Text(&mesh->name, kModelNameSize - 1);
        if (ok && def->version >= 10) {
            mesh->hasExtra = true;
            for (std::uint32_t& e : mesh->extra)
                ok = ok && r.Bytes(&e, 4);
        }
        // The smallest primitive takes 22 bytes: 2 for the name length, 4 for the second-stream
        // flag and 8 each for the size and stride of one vertex block and the index block. A false
        // count thus fails before the loop starts.
        ok = ok && r.I32(&primCount) && primCount >= 0 && std::size_t(primCount) <= r.Left() / 22;
        std::vector<PrimitivePlan> meshPlans;
        for (std::int32_t p = 0; ok && p < primCount; ++p) {
            PrimitivePlan plan;
            ok = ReadPrimitive(r, def->version, &plan);
            if (ok)
                meshPlans.push_back(std::move(plan));
        }
        // Meshes and plans are pushed together, so the index m means the same mesh in both when
        // the buffers are made.
        if (ok) {
            def->meshes.push_back(std::move(mesh));
            plans.push_back(std::move(meshPlans));
        }
    }
    if (!ok) {
        PRINT_printf(PRINT_GRAPHICS, "GWLAB: model %s does not parse; not loaded\n", fileName ? fileName : "");
        return nullptr;
    }
    // Only a file read whole makes device buffers.
    BufferManager* manager = GetBufferManager();
    // Without a buffer manager the definition is still cached, with its counts filled in and its
    // buffer pointers null. The first method name picks the packing, so it must be known before
    // the vertex buffers are made.
    for (std::size_t m = 0; m < plans.size(); ++m)
        for (PrimitivePlan& plan : plans[m]) {
            ModelPrimitive& prim = *plan.primitive;
            char const* method = prim.methodNames.empty() ? "" : prim.methodNames[0].c_str();
            if (manager) {
                prim.stream0 = MakeVertexBuffer(*manager, plan.streams[0], method, 0);
                if (prim.hasStream1)
                    prim.stream1 = MakeVertexBuffer(*manager, plan.streams[1], method, 1);
                // The index stride is passed as 0 for 2-byte indices and as 4 for 4-byte ones.
                BufferDesc ib {plan.indices.bytes, plan.indices.size, plan.indices.stride > 2 ? 4 : 0,
                               plan.indices.formatName.empty() ? nullptr : plan.indices.formatName.c_str()};
                prim.indices = manager->GetIndexBuffer(ib);
            }
            def->meshes[m]->primitives.push_back(std::move(plan.primitive));
        }
    // The vector holds unique_ptrs, so a definition keeps its address when the vector grows and
    // earlier instances stay valid.
    m_definitions.push_back(std::move(def));
    return new ModelInstance(m_definitions.back().get(), bindings, animations);
}

// Gives the buffers back to the manager before the definitions that name them are destroyed.
// Instances hold raw pointers to both, so they have to be gone first. Without a manager only the
// definitions are dropped.
void ModelLoader::FreeModelCache()
{
    BufferManager* manager = GetBufferManager();
    for (auto& d : m_definitions)
        for (auto& mesh : d->meshes)
            for (auto& p : mesh->primitives) {
                if (!manager)
                    continue;
                if (p->stream0)
                    manager->ReleaseVertexBuffer(p->stream0);
                if (p->stream1)
                    manager->ReleaseVertexBuffer(p->stream1);
                if (p->indices)
                    manager->ReleaseIndexBuffer(p->indices);
            }
    m_definitions.clear();
}

}  // namespace GWLAB
