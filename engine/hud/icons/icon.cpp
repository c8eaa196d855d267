// HUD icons and their alpha sequences.
#include "engine/hud/icons/icon.h"

namespace RenderManager::RMHUD {

namespace {
// Turns an icon's current frame into one alpha and draws its image and text with it. Start
// rebuilds the fade-in, hold and fade-out sequence, and SetTimings shares the show's frames among
// the three. SetFrame then seeks the sequence and Draw reads it, drawing nothing once the frame
// reaches the total. The observer is one pointer shared by all icons.
IconDrawObserver g_iconObserver = nullptr;
}

void SetIconDrawObserver(IconDrawObserver observer) { g_iconObserver = observer; }

Icon::~Icon() { Release(); }

void Icon::Release()
{
    image.ReleaseTexture();
    text.ReleaseTexture();
    sequence.Clear();
}

void Icon::LoadImage(const char* file)
{
    image.ReleaseTexture();
    image.SetImage(file, nullptr);
}

void Icon::Setup(const char* file, float px, float py, std::int32_t peak, std::int32_t in, std::int32_t total)
{
    float w = 0.0f, h = 0.0f;
    if (file) {
        LoadImage(file);
        w = image.GetWidth();
        h = image.GetHeight();
    }
    Start(px, py, w, h, peak, in, total);
}

void Icon::Start(float px, float py, float w, float h, std::int32_t peak, std::int32_t in, std::int32_t total)
{
    x = px, y = py, width = w, height = h;
    fixedAlpha = 0;
    SetPeakAlpha(peak);
    fadeIn.SetCurve(nullptr);
    fadeOut.SetCurve(nullptr);
    sequence.Clear();
    sequence.Add(&fadeIn);
    sequence.Add(&hold);
    sequence.Add(&fadeOut);
    SetTimings(total, in, kFadeOutFrames);
    currentFrame = 0;
    OnStart();
}

// With total 100, in 10 and out 30, hold gets 60, fadeInEnd is 9 and fadeOutStart 69. SetDuration
// raises anything below 1 to 1, so with in 0 the sequence spans 101 frames.
void Icon::SetTimings(std::int32_t total, std::int32_t in, std::int32_t out)
{
    fadeInEnd = in - 1;
    fadeOutStart = total - out - 1;
    totalFrames = total;
    fadeIn.SetDuration(in);
    fadeOut.SetDuration(out);
    hold.SetDuration(total - in - out);
}

void Icon::SetFrame(std::int32_t frame)
{
    currentFrame = frame < 0 ? 0 : frame > totalFrames ? totalFrames : frame;
    sequence.SetTime(currentFrame);
}

void Icon::SetPeakAlpha(std::int32_t a)
{
    peakAlpha = a;
    fadeIn.SetRange(0, std::uint32_t(a));
    hold.SetAlpha(a);
    fadeOut.SetRange(std::uint32_t(a), 0);
}

void Icon::Draw()
{
    if (currentFrame >= totalFrames) return;
    sequence.GetValue(value);
    // OnFrame runs before alpha and place are read, so an override can still change x, y or
    // fixedAlpha for this draw.
    OnFrame(currentFrame);
    const float a = float(fixedAlpha != 0 ? fixedAlpha : value.alpha) / 255.0f;
    image.SetPosition(x, y);
    image.SetAlpha(a);
    image.Draw();
    text.SetPosition(x, y);
    text.SetAlpha(a);
    text.Draw();
    if (g_iconObserver) g_iconObserver(this, value.alpha);
    OnDraw(currentFrame, value.alpha, x, y, width, height);
}

}  // namespace RenderManager::RMHUD
