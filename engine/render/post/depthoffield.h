#pragma once
// Depth of field on the device: a copy of the screen and a screen-size
// depth target drawn through the "DepthOfField" program over the whole
// screen, the sharp zone's biases and strengths as its constants.
#include <cstdint>

namespace GWGL {
class ShaderProgram;
class TextureHandle;
}

namespace GWLAB {
class cSGR_PostPass;
}

namespace GWLAB {

// What the depth-of-field pass reads of the fog state.
struct DofFog {
    float bias = 0, strength = 0;
    float colour[3] = {};
};
DofFog& SGR_dofFog();

class cSGR_DepthOfField {
public:
    cSGR_DepthOfField() = default;
    ~cSGR_DepthOfField();
    cSGR_DepthOfField(cSGR_DepthOfField const&) = delete;
    cSGR_DepthOfField& operator=(cSGR_DepthOfField const&) = delete;

    void Init(float scale);
    // (Re)makes the screen-size depth target and binds it as render target
    // 1; whether the binding succeeded.
    bool CreateDepthTarget();
    void UnbindDepthTarget();
    // The common render: the screen copied and drawn again through the
    // program with the constants of the state.
    void Render(float blur, float second, float focus, float size, bool flag);
    void Destroy();

    GWGL::TextureHandle* DepthTarget() const { return m_depth; }
    // The horizontal and vertical 256 x 256 blur passes made with the
    // effect (0 horizontal, 1 vertical); its Render draws neither.
    cSGR_PostPass* BlurPass(int i) const { return m_blur[i & 1]; }
    // The screen view's near and far planes at the last Render (1 and
    // 65535 until then).
    float NearPlane() const { return m_near; }
    float FarPlane() const { return m_far; }
    GWGL::TextureHandle* ColourCopy() const { return m_copy; }
    float Constant(int reg, int component) const { return m_constants[reg][component]; }

private:
    int m_width = 0, m_height = 0;
    GWGL::TextureHandle* m_copy = nullptr;
    GWGL::TextureHandle* m_depth = nullptr;
    int m_depthWidth = 0, m_depthHeight = 0;
    float m_scale = 1;
    cSGR_PostPass* m_blur[2] = {};
    float m_near = 1, m_far = 65535;
    float m_parameters[4] = {};
    float m_constants[13][4] = {};
    GWGL::ShaderProgram* m_program = nullptr;  // its pixel side held
};

// Creates the object on first use and renders it while the strength is
// non-zero; the camera scheme's far strength when it is 23.
void SGR_renderDepthOfField(int cameraScheme, bool wideReplay);
cSGR_DepthOfField* SGR_depthOfFieldObject();
// Installs (or with false removes) the frame core's hooks: depth of field
// is active while its strength is non-zero, and each frame then begins with
// the object (made on first use) binding its depth target.
void SGR_connectDepthOfFieldToFrame(bool on);
void SGR_destroyDepthOfField();

}  // namespace GWLAB
