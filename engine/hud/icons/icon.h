#pragma once
// HUD icons: an image sprite and a text sprite drawn at one place for a
// show of a number of frames, their alpha played by a sequence of 2D
// animations (fade-in, static, fade-out). Render thread only.
#include "engine/render/textures/sprites.h"

#include <cstdint>

namespace RenderManager::Anim2D {

// A linear alpha ramp over a number of frames.
class Animation {
public:
    virtual ~Animation() = default;
    virtual void Rewind() { frame = 0; }
    virtual void SetFrame(std::int32_t f) { frame = f; }
    virtual float Value() const;
    std::int32_t frames = 1;
    std::int32_t frame = 0;
    float from = 1.0f, to = 1.0f;
};

// Plays its members in turn.
class SeqAnimation : public Animation {
public:
    static constexpr int kMembers = 8;
    void Add(Animation* member);
    void Rewind() override;
    void SetFrame(std::int32_t f) override;
    float Value() const override;
    Animation* members[kMembers] = {};
    std::int32_t memberCount = 0;
    std::int32_t index = 0;
};

}  // namespace RenderManager::Anim2D

namespace RenderManager::RMHUD {

class Icon {
public:
    Icon();
    virtual ~Icon() = default;
    Icon(const Icon&) = delete;
    Icon& operator=(const Icon&) = delete;

    // Puts the fade-in, static and fade-out animations into the sequence
    // (the HUD's set-up; the constructor does it once) and leaves the show
    // finished.
    void AddAnimations();
    void SetTiming(std::int32_t total, std::int32_t fadeIn, std::int32_t fadeOut);
    void Draw();
    bool Finished() const { return current >= count; }
    // Slots 2 and 3: hooks around the drawing (nothing here).
    virtual void BeforeDraw(std::int32_t) {}
    virtual void AfterDraw(std::int32_t, float, float, float, float, float) {}

    GWLAB::ImageSprite image;
    GWLAB::StringSprite text;
    float x = 0.0f, y = 0.0f;
    std::int32_t count = 0;
    std::int32_t current = 0;
    Anim2D::SeqAnimation sequence;
    Anim2D::Animation fadeIn, hold, fadeOut;
    std::int32_t fadeInLast = -1, fadeOutFirst = -1;
    float fixedAlpha = -1.0f;  // 0..1 when the icon has its own alpha
    float peakAlpha = 255.0f;
};

class TextIcon : public Icon {};

// Called with every icon that draws (tests).
using IconDrawObserver = void (*)(const Icon* icon, float alpha);
void SetIconDrawObserver(IconDrawObserver observer);

}  // namespace RenderManager::RMHUD
