#pragma once
// HUD icons: an image sprite and a text sprite drawn at one place for a
// show of a number of frames, their alpha played by a sequence of 2D
// animations (fade-in, hold, fade-out). An icon never advances by itself:
// its owner sets the frame, as a rule from an indicator's elapsed ticks.
// Render thread only.
#include "engine/hud/overlay/anim2d.h"
#include "engine/render/textures/sprites.h"

#include <cstdint>

namespace RenderManager::RMHUD {

class Icon {
public:
    Icon() = default;
    virtual ~Icon();
    Icon(const Icon&) = delete;
    Icon& operator=(const Icon&) = delete;

    // Loads the image when a file is given (its scaled size becomes the
    // icon's), then starts the icon.
    void Setup(const char* file, float x, float y, std::int32_t peak, std::int32_t fadeIn, std::int32_t total);
    // Fade-in 0 to peak, hold at peak, fade-out peak to 0 over 30 frames;
    // the current frame is 0.
    void Start(float x, float y, float width, float height, std::int32_t peak, std::int32_t fadeIn,
               std::int32_t total);
    void SetTimings(std::int32_t total, std::int32_t fadeIn, std::int32_t fadeOut);
    // Clamped to 0..total; seeks the alpha sequence.
    void SetFrame(std::int32_t frame);
    void Draw();
    void LoadImage(const char* file);
    void SetPeakAlpha(std::int32_t alpha);
    bool IsPlaying() const { return currentFrame < totalFrames; }
    void Finish() { SetFrame(totalFrames); }
    void Rewind() { SetFrame(0); }
    void ClearFixedAlpha() { fixedAlpha = 0; }
    void Release();

    virtual void OnStart() {}
    virtual void OnFrame(std::int32_t) {}
    virtual void OnDraw(std::int32_t, std::int32_t, float, float, float, float) {}

    static constexpr std::int32_t kFadeOutFrames = 30;

    GWLAB::ImageSprite image;
    GWLAB::StringSprite text;
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    std::int32_t fadeInEnd = -1, totalFrames = 0, fadeOutStart = -1, currentFrame = 0;
    std::int32_t peakAlpha = 255;
    std::int32_t fixedAlpha = 0;  // 0: none; else it replaces the animated alpha
    Anim2D::FadeAnimation fadeIn, fadeOut;
    Anim2D::StaticAlphaAnimation hold;
    Anim2D::SeqAnimation sequence;
    Anim2D::AnimValue value;
};

class TextIcon : public Icon {};

// Called with every icon that draws (tests).
using IconDrawObserver = void (*)(const Icon* icon, std::int32_t alpha);
void SetIconDrawObserver(IconDrawObserver observer);

}  // namespace RenderManager::RMHUD
