// Screen transitions: the kind table, the running transition and its
// per-frame step, and the seven transition classes.
#include "engine/hud/overlay/transitions.h"

#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/cpu.h"
#include "engine/render/device/rendercontext.h"
#include "engine/render/device/view.h"
#include "engine/render/methods/renderstates.h"
#include "engine/render/frame/immediate.h"
#include "engine/render/frame/sgr.h"
#include "engine/render/frame/sgrview.h"
#include "platform/base/clocks.h"

#include <cstring>

namespace RenderManager::RMTransitions {

namespace {

// The multimedia timer counts milliseconds.
constexpr std::int32_t kMultimediaRate = 1000;
// The device's clear flags: depth, and depth with stencil.
constexpr std::uint32_t kClearDepth = 2, kClearDepthAndStencil = 6;

// The host in use until SetHost installs another. It passes each request on to the frame core and
// the platform timer, and keeps no state but the measured clock.
struct DefaultTransitionHost final : Host {
    void SetFadeLevel(float level) override { SGR_setFade(level); }
    float FadeLevel() const override { return SGR_getFade(); }
    std::uint32_t TimerCount() const override { return timeGetTime(); }
    std::int32_t TimerRate() const override { return kMultimediaRate; }
    // Measured once; "CPU_CLOCK_MHZ" overrides the measurement (tests and
    // machines whose counter does not run at the core clock).
    std::uint32_t ClockMHz() const override {
        const Settings& s = Settings::Instance();
        // Looked up on each call and ahead of the stored measurement, so an override also takes
        // effect after the clock has been measured.
        if (s.Exists("CPU_CLOCK_MHZ")) return std::uint32_t(s.GetInt("CPU_CLOCK_MHZ"));
        if (mhz_ == 0) mhz_ = std::uint32_t(CPU_detect() / 1000000u);
        return mhz_;
    }
    // Zero means not measured yet. Mutable because ClockMHz is const but stores its result here.
    mutable std::uint32_t mhz_ = 0;
    // The renderer copies the back buffer into its 256 x 256 capture texture
    // at the next frame's end; the cross-fade draws that copy.
    void RequestCapture() override { SGR_requestBackBufferGrab(); }
    // Depth, and stencil when the display has one, with the view's clear
    // depth: the transition draws over whatever the scene left.
    void ClearDepth() override {
        GWGL::View* view = SGR_currentView();
        if (!view || !view->begun) return;
        view->Clear(SGR_display().stencilBits > 0 ? kClearDepthAndStencil : kClearDepth);
    }
    bool DrawCaptured(std::int32_t alpha) override {
        // Tested before any render state is touched, so false means that nothing was drawn and
        // nothing was changed.
        if (!SGR_hasCaptureTexture()) return false;
        float w = 0, h = 0;
        if (GWGL::RenderContext* screen = SGR_getScreenContext()) screen->GetSize(&w, &h);
        // The strip below is given in screen pixels, so it needs the pixel projection. On the way
        // out the projection is set to perspective, whatever it was on entry.
        if (SGR_getProjectionMode() != kSGRPixelProjection) SGR_setProjectionMode(kSGRPixelProjection);
        SGR_setBlendMode(0);
        // Remembers whether depth testing was on, with a compare function of "always" counting as
        // off, so that it is switched back on only if it was on before.
        const bool depthTest = SGR_immediateStates().zFunc != D3DCMP_ALWAYS;
        if (depthTest) SGR_setDepthTest(false);
        SGR_useCaptureTexture();
        SGR_resetWorldMatrix();
        // Alpha goes in the top byte over white: 128 gives 0x80ffffff, which leaves the picture's
        // own colours as they are. The value must lie in 0..255, which CrossFade sees to.
        SGR_setColour(std::uint32_t(alpha) << 24 | 0xffffffu);
        // One strip over the screen: (0, 0), (w, 0), (0, h), (w, h).
        SGR_beginPrimitive(3);
        // Bit 0 of k picks the right edge and bit 1 the bottom one, for texture and position
        // alike, so the whole capture is stretched over the whole screen.
        for (int k = 0; k < 4; ++k) {
            SGR_setTexCoord((k & 1) ? 1.0f : 0.0f, (k & 2) ? 1.0f : 0.0f);
            SGR_vertex((k & 1) ? w : 0.0f, (k & 2) ? h : 0.0f, 0.0f, 1.0f);
        }
        SGR_endPrimitive();
        SGR_clearTexture();
        if (depthTest) SGR_setDepthTest(true);
        SGR_setProjectionMode(kSGRPerspectiveProjection);
        return true;
    }
    void BeginFrame() override {
        // A frame that is already open is used as it is.
        if (!SGR_isInFrame()) SGR_beginFrame(true);
    }
    void EndFrame() override {
        if (SGR_isInFrame()) SGR_endFrame();
    }
};

DefaultTransitionHost g_defaultTransitionHost;
Host* g_transitionHost = &g_defaultTransitionHost;
// The block while no renderer installed its own.
float g_ownBloom[12] = {0, 0, 0, 0, 0, 0, 1, 1, 1, 0.5f, 0.5f, 0.5f};
// Holds no values itself; its methods find the block anew through Words on each access.
BloomParams g_bloom;

// Levels below 0 darken the picture, levels above 0 whiten it and 0 leaves it alone. This one runs
// from 0 to -1: with length 45, frame 30 gives -30 / 44, about -0.68.
class FadeToBlack final : public ScreenEffect {
public:
    void Step(std::int32_t frame) override { CurrentHost().SetFadeLevel(-Progress(frame)); }
};

class BlackScreen final : public ScreenEffect {
public:
    // The same level on each step. Start sets none, so the screen turns black at the first Update
    // and not at Start.
    void Step(std::int32_t) override { CurrentHost().SetFadeLevel(-1.0f); }
};

class FadeFromBlack final : public ScreenEffect {
public:
    void Start(std::int32_t length, bool hold) override {
        // Set at once and not left to the first step, so a frame drawn between Start and the first
        // Update is already black.
        CurrentHost().SetFadeLevel(-1.0f);
        ScreenEffect::Start(length, hold);
    }
    void Step(std::int32_t frame) override { CurrentHost().SetFadeLevel(Progress(frame) - 1.0f); }
};

class FadeToWhite final : public ScreenEffect {
public:
    void Start(std::int32_t length, bool hold) override {
        CurrentHost().SetFadeLevel(0.0f);
        ScreenEffect::Start(length, hold);
    }
    void Step(std::int32_t frame) override { CurrentHost().SetFadeLevel(Progress(frame)); }
};

class FadeFromWhite final : public ScreenEffect {
public:
    void Start(std::int32_t length, bool hold) override {
        CurrentHost().SetFadeLevel(1.0f);
        ScreenEffect::Start(length, hold);
    }
    void Step(std::int32_t frame) override { CurrentHost().SetFadeLevel(1.0f - Progress(frame)); }
};

class CrossFade final : public ScreenEffect {
public:
    void Step(std::int32_t frame) override {
        // Opaque at frame 0 and clear at the last frame, rounded down between: length 30, frame 15
        // gives (1 - 15 / 29) * 255 = 123.
        std::int32_t alpha = std::int32_t((1.0f - Progress(frame)) * 255.0f);
        // A frame outside the transition's length would give a value that does not fit the alpha
        // byte.
        alpha = alpha < 0 ? 0 : alpha > 255 ? 255 : alpha;
        // The result is not needed: without a capture the live picture simply shows alone.
        CurrentHost().DrawCaptured(alpha);
    }
};

// The driven words: blend, threshold, diffuse (bloom words 0..2) and the six
// tint words (4..9); tintOn (3) is only switched.
constexpr int kDriven[9] = {BloomParams::kBlend,   BloomParams::kThreshold, BloomParams::kDiffuse,
                            BloomParams::kTintRed, BloomParams::kTintGreen, BloomParams::kTintBlue,
                            BloomParams::kAddRed,  BloomParams::kAddGreen,  BloomParams::kAddBlue};
// These tables run index for index with kDriven and with the arrays in BloomTransition, so a new
// or moved word must change in all of them. The three bloom words must stay first, as Start tells
// them from the tint words by i < 3.
constexpr const char* kBloomKeys[9] = {
    "TRANSITIONS/BLOOM_BLEND",  "TRANSITIONS/BLOOM_THRESHOLD",   "TRANSITIONS/BLOOM_DIFFUSE",
    "TRANSITIONS/TINT_RED",     "TRANSITIONS/TINT_GREEN",        "TRANSITIONS/TINT_BLUE",
    "TRANSITIONS/TINT_ADDITIVERED", "TRANSITIONS/TINT_ADDITIVEGREEN", "TRANSITIONS/TINT_ADDITIVEBLUE"};
constexpr float kBloomDefaults[9] = {1.0f, 0.0f, 0.5f, 1.0f, 1.0f, 1.0f, 0.5f, 0.5f, 0.5f};
// The neutral look eased toward when bloom or tint was off.
constexpr float kNeutral[9] = {0.0f, 0.5f, 0.5f, 1.0f, 1.0f, 1.0f, 0.5f, 0.5f, 0.5f};

// Jumps to the look from the settings, eases to the look found at Start, and puts the block back
// at Stop. It never touches the fade level, since its Stop does not call the base one.
class BloomTransition final : public ScreenEffect {
public:
    void Load() override {
        const Settings& s = Settings::Instance();
        for (int i = 0; i < 9; ++i) setting_[i] = s.GetFloatOr(kBloomKeys[i], kBloomDefaults[i]);
    }
    void Start(std::int32_t length, bool hold) override {
        ScreenEffect::Start(length, hold);
        BloomParams& b = Bloom();
        // Everything is read before the first write below, since both the deltas and Stop depend
        // on the values found here.
        savedBloomOn_ = b.BloomOn();
        savedTintOn_ = b.Get(BloomParams::kTintOn);
        for (int i = 0; i < 9; ++i) saved_[i] = b.Get(kDriven[i]);
        for (int i = 0; i < 9; ++i) {
            // Words 0..2 follow the bloom switch and 3..8 the tint switch. With bloom off and a
            // blend setting of 1, the target is the neutral 0 and the delta 1, so halfway through
            // the blend is 0.5.
            const bool on = i < 3 ? savedBloomOn_ == 1.0f : savedTintOn_ == 1.0f;
            delta_[i] = setting_[i] - (on ? saved_[i] : kNeutral[i]);
        }
        b.SetBloomOn(1.0f);
        b.Set(BloomParams::kTintOn, 1.0f);
        for (int i = 0; i < 9; ++i) b.Set(kDriven[i], setting_[i]);
    }
    void Step(std::int32_t frame) override {
        const float p = Progress(frame);
        // p = 0 gives the setting and p = 1 gives setting - (setting - target), which is the
        // target.
        for (int i = 0; i < 9; ++i) Bloom().Set(kDriven[i], setting_[i] - p * delta_[i]);
    }
    // Writes back the values saved at Start, not the neutral ones it may have eased toward; with
    // the switches restored to off, the two can differ.
    void Stop() override {
        BloomParams& b = Bloom();
        b.SetBloomOn(savedBloomOn_);
        b.Set(BloomParams::kTintOn, savedTintOn_);
        for (int i = 0; i < 9; ++i) b.Set(kDriven[i], saved_[i]);
    }

private:
    // The same values as kBloomDefaults, so a Start before the first Load still has a look to
    // show.
    float setting_[9] = {1.0f, 0.0f, 0.5f, 1.0f, 1.0f, 1.0f, 0.5f, 0.5f, 0.5f};
    float saved_[9] = {};
    float delta_[9] = {};
    float savedBloomOn_ = 0.0f, savedTintOn_ = 0.0f;
};

// The base class itself serves as kind 0: it runs for its length and its steps do nothing, but its
// Stop still clears the fade level.
ScreenEffect g_noEffect;
FadeFromBlack g_fadeFromBlack;
FadeToBlack g_fadeToBlack;
CrossFade g_crossFade;
FadeFromWhite g_fadeFromWhite;
FadeToWhite g_fadeToWhite;
BlackScreen g_blackScreen;
BloomTransition g_bloomTransition;

// A null first entry means the table is not filled yet; the functions that read it test that and
// call InitTable.
ScreenEffect* g_table[kKinds] = {};
ScreenEffect* g_current = nullptr;
std::uint32_t g_startCount = 0;
std::int32_t g_frame = -1;

}  // namespace

// Asked on every access, so the renderer's block is used as soon as there is one. Values written
// to the other block are not carried over.
float* BloomParams::Words()
{
    float* renderer = SGR_bloomBlock();
    return renderer ? renderer : g_ownBloom;
}

void BloomParams::Reset()
{
    static constexpr float kLoad[12] = {0, 0, 0, 0, 0, 0, 1, 1, 1, 0.5f, 0.5f, 0.5f};
    std::memcpy(Words(), kLoad, sizeof kLoad);
}

BloomParams& Bloom() { return g_bloom; }

// The pointer is never null, so CurrentHost needs no test. A running transition is not stopped,
// and its start count still comes from the old host's timer.
void SetHost(Host* host) { g_transitionHost = host ? host : &g_defaultTransitionHost; }
Host& CurrentHost() { return *g_transitionHost; }

void ScreenEffect::Stop() { CurrentHost().SetFadeLevel(0.0f); }

// Divides by length - 1 so that the last frame reaches exactly 1: length 45 has frames 0..44, and
// 44 / 44 = 1. The test before it also keeps a length of 1 from dividing by zero.
float ScreenEffect::Progress(std::int32_t frame) const {
    if (length_ <= 1) return 1.0f;
    return float(frame) / float(length_ - 1);
}

void InitTable() {
    // Kinds 3 and 4 share the cross-fade's entry; Start turns kind 4 into 1
    // or 0 by the processor clock before it looks the kind up.
    ScreenEffect* const table[kKinds] = {&g_noEffect,    &g_fadeFromBlack, &g_fadeToBlack,
                                         &g_crossFade,   &g_crossFade,     &g_fadeFromWhite,
                                         &g_fadeToWhite, &g_blackScreen,   &g_bloomTransition};
    for (int i = 0; i < kKinds; ++i) g_table[i] = table[i];
}

void LoadAll() {
    if (!g_table[0]) InitTable();
    for (ScreenEffect* e : g_table) e->Load();
}

void UnloadAll() {
    if (!g_table[0]) InitTable();
    for (ScreenEffect* e : g_table) e->Unload();
    CurrentHost().SetFadeLevel(0.0f);
}

void Start(int kind, std::int32_t length, bool hold) {
    if (kind < 0 || kind >= kKinds) return;
    if (!g_table[0]) InitTable();
    Host& host = CurrentHost();
    if (kind == 4) kind = host.ClockMHz() >= kFastProcessorMHz ? 1 : 0;
    // The old transition must stop before the new one starts. Its Stop clears the fade level,
    // which would undo the level the new Start sets, and a bloom flash has to restore the block
    // before the next one saves it.
    if (g_current) g_current->Stop();
    g_current = g_table[kind];
    // Asked for whatever the kind, though only the cross-fade draws the capture.
    host.RequestCapture();
    g_current->Start(length, hold);
    g_startCount = host.TimerCount();
    g_frame = 0;
}

void StartAndShow(int kind, std::int32_t length, bool hold) {
    // If the kind is ignored, the frame below is still drawn and steps whatever was running.
    Start(kind, length, hold);
    Host& host = CurrentHost();
    host.BeginFrame();
    Update();
    host.EndFrame();
}

void Update() {
    if (!g_current) return;
    Host& host = CurrentHost();
    host.ClearDepth();
    const std::int32_t rate = host.TimerRate() > 0 ? host.TimerRate() : kMultimediaRate;
    // Unsigned subtraction stays right when the timer wraps: from 0xffffff00 to 0x00000100 is 512
    // counts.
    const std::uint32_t passed = host.TimerCount() - g_startCount;
    // The product is taken in 64 bits, as 32 would overflow after about 20 hours of milliseconds.
    // 500 counts at 1000 a second give frame 30; fractions are dropped.
    std::int32_t frame = std::int32_t(std::uint64_t(passed) * 60u / std::uint32_t(rate));
    const std::int32_t length = g_current->Length();
    if (frame >= length) {
        // A held transition of length 45 shows frame 44 until frame 294 and ends at 295, so a
        // forgotten hold cannot stay for good.
        if (!g_current->Hold() || frame >= length + kHeldFramesMax) {
            g_current->Stop();
            g_current = nullptr;
            g_frame = -1;
            return;
        }
        frame = length - 1;
    }
    g_frame = frame;
    g_current->Step(frame);
}

void Stop() {
    if (!g_current) return;
    g_current->Stop();
    g_current = nullptr;
    g_frame = -1;
}

std::int32_t GetLength() { return g_current ? g_current->Length() : -1; }
std::int32_t CurrentFrame() { return g_current ? g_frame : -1; }

// Fills the table if need be, so it can be called before any Start. The entries are static objects
// that the caller must not delete.
ScreenEffect* Entry(int kind) {
    if (!g_table[0]) InitTable();
    return kind >= 0 && kind < kKinds ? g_table[kind] : nullptr;
}
ScreenEffect* Current() { return g_current; }

}  // namespace RenderManager::RMTransitions
