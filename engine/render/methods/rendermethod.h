#pragma once
// Render methods: one shared object per method name that adjusts a
// primitive's render-state block when the primitive is made and draws it
// with the shader program of the same name. The factory makes a method on
// the first request of its name and keeps it until DestroyRenderMethods.
// Main thread only.
#include "engine/render/device/devicestate.h"
#include "engine/render/methods/renderstates.h"

#include <cstdint>

namespace GWGL {
class ShaderProgram;
}

namespace GWLAB {

class GeoPrim;

// The name hash of render method names (the configuration's hash).
std::uint32_t RenderMethodHash(char const* name);

constexpr int kRenderMethodNameSize = 128;
constexpr int kRenderMethodClasses = 31;
// The names the factory can make, in the catalogue's order.
extern char const* const kRenderMethodNames[kRenderMethodClasses];

class RenderMethod {
public:
    // Copies the name (cut to 127 characters) and finds the program of that
    // name: its pixel side is acquired at once, its vertex side by the
    // device-reset hooks.
    explicit RenderMethod(char const* name);
    virtual ~RenderMethod();
    RenderMethod(RenderMethod const&) = delete;
    RenderMethod& operator=(RenderMethod const&) = delete;

    // Adjusts a new primitive's block; the base leaves it.
    virtual void Setup(RenderStates&) {}
    // Sets constants, streams and textures and draws the primitive; false
    // when it drew nothing (a buffer missing, nothing to show).
    virtual bool Apply(GeoPrim& prim) = 0;

    // The program's vertex side, then its pixel side.
    void BindPrograms() const;

    char const* Name() const { return m_name; }
    std::uint32_t NameHash() const { return m_hash; }
    GWGL::ShaderProgram* Program() const { return m_program; }

private:
    char m_name[kRenderMethodNameSize];
    std::uint32_t m_hash;
    GWGL::ShaderProgram* m_program;
    GWGL::VertexProgram m_vertexBinding;
};

// Makes the method object of one class for a name.
using RenderMethodMaker = RenderMethod* (*)(char const* name);
// Gives the factory the class of one of the names above; false for another
// name.
bool RegisterRenderMethodClass(char const* name, RenderMethodMaker make);

// The shared method of a name, made on first request; null, with one log
// line, when the name is no method name or its class is not registered.
// The hash picks the candidate and the name must then match, so two names
// of one hash never share a method.
RenderMethod* GetRenderMethod(char const* name, std::uint32_t nameHash);
void DestroyRenderMethods();

}  // namespace GWLAB
