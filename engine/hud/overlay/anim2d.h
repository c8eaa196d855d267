#pragma once
// The HUD's frame-driven 2D animations: alpha fades, scale changes, alpha
// holds and sequences of up to three of them, with an optional three-phase
// easing curve. An animation never advances by itself: its owner sets the
// time every frame, then reads the value. Nothing here allocates.
#include <cstdint>

namespace RenderManager::Anim2D {

// What an animation writes: a fade or hold writes only alpha, a scale only
// the two factors, so one record can take a mixed sequence's values.
struct AnimValue {
    std::int32_t alpha = 0;
    float scaleX = 1.0f, scaleY = 1.0f;
};

// Three phases of constant acceleration over progress 0..1; Init derives the
// third phase's acceleration so that Evaluate(1) is 1.
struct EaseCurve {
    float startSpeed = 0, speed1 = 0, speed2 = 0;
    float accel1 = 0, accel2 = 0, accel3 = 0;
    float phase1End = 0, phase2End = 0;
    float pos1 = 0, dist2 = 0;

    void Create(float startSpeed, float accel1, float accel2, float phase1End, float phase2End);
    void Init();
    float Evaluate(float x) const;
};

class IAnimation {
public:
    virtual ~IAnimation() = default;
    virtual void SetDuration(std::int32_t frames) = 0;
    virtual std::int32_t GetDuration() const = 0;
    virtual void Rewind() = 0;
    virtual void SetTime(std::int32_t frames) = 0;
    virtual void Finish() = 0;
    virtual bool IsFinished() const = 0;
    virtual void GetValue(AnimValue& out) const = 0;
};

class BasicAnimation : public IAnimation {
public:
    void SetDuration(std::int32_t frames) override { duration = frames < 1 ? 1 : frames; }
    std::int32_t GetDuration() const override { return duration; }
    void Rewind() override { time = 0; }
    void SetTime(std::int32_t frames) override { time = frames; }
    void Finish() override { time = duration; }
    bool IsFinished() const override { return time >= duration; }
    virtual void SetCurve(const EaseCurve* c) = 0;

    std::int32_t time = 0;
    std::int32_t duration = 0;

protected:
    // time / duration, unclamped, shaped by the curve when there is one.
    float Progress(const EaseCurve* curve) const;
};

class FadeAnimation : public BasicAnimation {
public:
    void GetValue(AnimValue& out) const override;
    void SetCurve(const EaseCurve* c) override { curve = c; }
    void SetRange(std::uint32_t start, std::uint32_t end) { startAlpha = start, endAlpha = end; }

    const EaseCurve* curve = nullptr;
    std::uint32_t startAlpha = 0, endAlpha = 0;
};

class ScaleAnimation : public BasicAnimation {
public:
    void GetValue(AnimValue& out) const override;
    void SetCurve(const EaseCurve* c) override { curve = c; }
    void SetRange(float sx0, float sy0, float sx1, float sy1)
    {
        startScaleX = sx0, startScaleY = sy0, endScaleX = sx1, endScaleY = sy1;
    }

    const EaseCurve* curve = nullptr;
    float startScaleX = 1.0f, startScaleY = 1.0f, endScaleX = 1.0f, endScaleY = 1.0f;
};

class StaticAlphaAnimation : public BasicAnimation {
public:
    void GetValue(AnimValue& out) const override { out.alpha = alpha; }
    void SetCurve(const EaseCurve*) override {}
    void SetAlpha(std::int32_t a) { alpha = a; }

    std::int32_t alpha = 0;
};

// Plays its children one after another; it owns none of them.
class SeqAnimation : public IAnimation {
public:
    static constexpr std::int32_t kMaxChildren = 3;
    ~SeqAnimation() override { Clear(); }
    void SetDuration(std::int32_t) override {}
    std::int32_t GetDuration() const override;
    void Rewind() override { time = 0, current = 0; }
    void SetTime(std::int32_t t) override;
    void Finish() override;
    bool IsFinished() const override { return time >= GetDuration(); }
    void GetValue(AnimValue& out) const override;
    // A fourth child is ignored.
    void Add(IAnimation* child);
    void Clear() { count = 0, Rewind(); }

    IAnimation* children[kMaxChildren] = {};
    std::int32_t count = 0;
    std::int32_t current = 0;
    std::int32_t time = 0;
};

// The two curves in use: accelerate, glide, brake; and still for the first
// half, then a constant acceleration.
const EaseCurve& EaseInOutCurve();
const EaseCurve& DelayedStartCurve();

}  // namespace RenderManager::Anim2D
