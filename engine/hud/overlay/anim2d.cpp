// The HUD's 2D animations and easing curves.
#include "engine/hud/overlay/anim2d.h"

namespace RenderManager::Anim2D {

// Computes a HUD animation's value from the time its owner sets. Progress turns time into a share
// of the duration, bent by a curve when there is one, and the fade and the scale blend their two
// ends with it. A sequence finds the child that covers its time, hands it the local time and reads
// its value from that child alone. Evaluate relies on the speeds and distances that Init derives,
// so Create ends by calling it.
void EaseCurve::Create(float s, float a1, float a2, float p1, float p2)
{
    startSpeed = s, accel1 = a1, accel2 = a2, phase1End = p1, phase2End = p2;
    Init();
}

void EaseCurve::Init()
{
    const float l1 = phase1End, l2 = phase2End - phase1End, l3 = 1.0f - phase2End;
    speed1 = startSpeed + accel1 * l1;
    speed2 = speed1 + accel2 * l2;
    pos1 = (startSpeed + (speed1 - startSpeed) / 2.0f) * l1;
    dist2 = l2 * (speed1 + (speed2 - speed1) / 2.0f);
    // The distance that two phases and a steady speed2 leave short of 1 must come from
    // acceleration, which adds accel3 * l3 * l3 / 2. phase2End has to stay below 1, or l3 is 0 and
    // this divides by zero.
    accel3 = 2.0f * (1.0f - pos1 - dist2 - speed2 * l3) / (l3 * l3);
}

float EaseCurve::Evaluate(float x) const
{
    if (x >= 0.0f && x < phase1End) return x * (accel1 * x / 2.0f + startSpeed);
    if (x >= phase1End && x < phase2End) {
        const float d = x - phase1End;
        return pos1 + d * (accel2 * d / 2.0f + speed1);
    }
    const float d = x - phase2End;
    return d * (accel3 * d / 2.0f + speed2) + (dist2 + pos1);
}

float BasicAnimation::Progress(const EaseCurve* curve) const
{
    float p = float(time) / float(duration == 0 ? 1 : duration);
    if (curve) p = curve->Evaluate(p);
    return p;
}

void FadeAnimation::GetValue(AnimValue& out) const
{
    const float p = Progress(curve);
    float a = (1.0f - p) * float(startAlpha) + p * float(endAlpha);
    // Progress is not clamped, so a time past the duration can push the blend outside 0..255.
    a = a < 0.0f ? 0.0f : a > 255.0f ? 255.0f : a;
    out.alpha = std::int32_t(a);
}

void ScaleAnimation::GetValue(AnimValue& out) const
{
    const float p = Progress(curve);
    out.scaleX = startScaleX == endScaleX ? startScaleX : startScaleX * (1.0f - p) + endScaleX * p;
    out.scaleY = startScaleY == endScaleY ? startScaleY : startScaleY * (1.0f - p) + endScaleY * p;
}

std::int32_t SeqAnimation::GetDuration() const
{
    std::int32_t total = 0;
    for (std::int32_t i = 0; i < count; ++i) total += children[i]->GetDuration();
    return total;
}

void SeqAnimation::SetTime(std::int32_t t)
{
    if (count <= 0) return;
    time = t;
    std::int32_t local = 0, start = 0;
    // With durations 1, 70 and 30, time 85 passes the first two children, which end at 71, and
    // sets the third to local time 14.
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t d = children[i]->GetDuration();
        if (t < start + d) {
            current = i;
            local = t - start;
            break;
        }
        start += d;
    }
    children[current]->SetTime(local);
}

void SeqAnimation::Finish()
{
    time = GetDuration();
    current = count > 0 ? count - 1 : 0;
}

void SeqAnimation::GetValue(AnimValue& out) const
{
    // An empty sequence writes nothing, so out keeps what it held.
    if (count > 0) children[current]->GetValue(out);
}

void SeqAnimation::Add(IAnimation* child)
{
    if (count < kMaxChildren && child) children[count++] = child;
}

const EaseCurve& EaseInOutCurve()
{
    static const EaseCurve curve = [] {
        EaseCurve c;
        c.Create(0.0f, 4.75f, 0.0f, 0.3f, 0.7f);
        return c;
    }();
    return curve;
}

const EaseCurve& DelayedStartCurve()
{
    static const EaseCurve curve = [] {
        EaseCurve c;
        // Phase 1 is empty, so accel1 has no effect and both speeds are 0. Init then gives accel3
        // = 8, and Evaluate(0.75) is 0.25.
        c.Create(0.0f, 4.75f, 0.0f, 0.0f, 0.5f);
        return c;
    }();
    return curve;
}

}  // namespace RenderManager::Anim2D
