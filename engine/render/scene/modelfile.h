#pragma once
// Scene model files and the model loader: a model file is parsed once into
// a definition (meshes, primitives, their vertex and index buffers and
// bounds) that stays in the loader's cache and is shared by every model
// instance of it. The reader checks every count and length against the
// bytes left: a file that does not hold together fails whole and leaves
// nothing behind. Render thread only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GWLAB {

class VertexBuffer;
class IndexBuffer;
class ModelInstance;
struct ModelTextureBinding;
struct TextureAnimation;

constexpr int kModelNameSize = 256;
constexpr int kModelFormatNameSize = 36;

struct ModelPrimitive {
    std::string name;
    std::vector<std::string> methodNames;
    bool hasStream1 = false;
    VertexBuffer* stream0 = nullptr;
    VertexBuffer* stream1 = nullptr;
    IndexBuffer* indices = nullptr;
    std::int32_t type = 4;
    std::int32_t indexCount = 0;
    std::int32_t vertexCount = 0;
    std::int32_t primitiveCount = 0;
    bool hasExtra = false;
    float extra[10] = {};
};

struct ModelMesh {
    std::string name;
    std::vector<std::unique_ptr<ModelPrimitive>> primitives;
    bool hasExtra = false;
    std::uint32_t extra[10] = {};
};

struct ModelDefinition {
    std::int32_t version = 0;
    std::string name;
    std::uint32_t key = 0;
    std::vector<std::unique_ptr<ModelMesh>> meshes;
    bool hasBox = false;
    float sphere[4] = {};  // centre x, y, z, radius (version 5 on)
    float box[6] = {};     // version 7 on
    std::string fileName;
};

bool PrimitiveHasName(ModelPrimitive const& primitive, char const* text);

class ModelLoader {
public:
    ModelLoader() = default;
    ~ModelLoader();
    ModelLoader(ModelLoader const&) = delete;
    ModelLoader& operator=(ModelLoader const&) = delete;

    // A new instance of the model at the data path; null when the path is
    // not a data file or the file does not parse.
    ModelInstance* LoadModelFile(char const* path, std::vector<ModelTextureBinding*> const* bindings,
                                 std::vector<TextureAnimation*> const* animations);
    ModelInstance* ParseModelFile(void const* image, std::size_t size, std::uint32_t key, bool useCache,
                                  std::vector<ModelTextureBinding*> const* bindings,
                                  std::vector<TextureAnimation*> const* animations, char const* fileName = "");
    void FreeModelCache();
    void SetCacheMode(bool on) { m_cacheMode = on; }
    ModelDefinition* Find(std::uint32_t key) const;
    std::size_t DefinitionCount() const { return m_definitions.size(); }
    // Model files read from the data files since the loader was made.
    int FilesRead() const { return m_filesRead; }
    // The version of the last file parsed.
    std::int32_t Version() const { return m_version; }

private:
    std::vector<std::unique_ptr<ModelDefinition>> m_definitions;
    std::int32_t m_version = 0;
    bool m_cacheMode = true;
    int m_filesRead = 0;
};

// The back end's loader (null outside its life).
ModelLoader* GetModelLoader();
void SetModelLoader(ModelLoader* loader);

// The folded name hash of a path.
std::uint32_t ModelPathKey(char const* path);

}  // namespace GWLAB
