// HUD icons and their animation sequences.
#include "engine/hud/icons/icon.h"

namespace RenderManager::Anim2D {

float Animation::Value() const
{
    if (frames <= 1) return to;
    const std::int32_t f = frame < 0 ? 0 : frame >= frames ? frames - 1 : frame;
    return from + (to - from) * float(f) / float(frames - 1);
}

void SeqAnimation::Add(Animation* member)
{
    if (memberCount < kMembers) members[memberCount++] = member;
}

void SeqAnimation::Rewind()
{
    index = 0;
    frame = 0;
}

void SeqAnimation::SetFrame(std::int32_t f)
{
    if (memberCount <= 0) return;
    frame = f;
    std::int32_t start = 0;
    index = memberCount - 1;
    for (int i = 0; i < memberCount; ++i) {
        if (f < start + members[i]->frames || i == memberCount - 1) {
            index = i;
            break;
        }
        start += members[i]->frames;
    }
    members[index]->SetFrame(f - start);
}

float SeqAnimation::Value() const
{
    return memberCount > 0 ? members[index]->Value() : 1.0f;
}

}  // namespace RenderManager::Anim2D

namespace RenderManager::RMHUD {

namespace {
IconDrawObserver g_iconObserver = nullptr;
}

void SetIconDrawObserver(IconDrawObserver observer) { g_iconObserver = observer; }

Icon::Icon()
{
    fadeIn.from = 0.0f, fadeIn.to = 1.0f;
    fadeOut.from = 1.0f, fadeOut.to = 0.0f;
    AddAnimations();
}

void Icon::AddAnimations()
{
    sequence.memberCount = 0;
    sequence.Add(&fadeIn);
    sequence.Add(&hold);
    sequence.Add(&fadeOut);
    sequence.Rewind();
    current = count;
}

void Icon::SetTiming(std::int32_t total, std::int32_t in, std::int32_t out)
{
    count = total;
    fadeIn.frames = in;
    fadeOut.frames = out;
    const std::int32_t still = total - in - out;
    hold.frames = still > 0 ? still : 1;
    fadeInLast = in - 1;
    fadeOutFirst = total - out - 1;
}

void Icon::Draw()
{
    if (current >= count) return;
    sequence.SetFrame(current);
    const float alpha = sequence.Value() * peakAlpha;  // 0..255
    BeforeDraw(current);
    const float a = fixedAlpha >= 0.0f ? fixedAlpha : alpha / 255.0f;
    image.SetPosition(x, y);
    image.SetAlpha(a);
    image.Draw();
    text.SetPosition(x, y);
    text.SetAlpha(a);
    text.Draw();
    if (g_iconObserver) g_iconObserver(this, alpha);
    AfterDraw(current, alpha, x, y, image.GetWidth(), image.GetHeight());
}

}  // namespace RenderManager::RMHUD
