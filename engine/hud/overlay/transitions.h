#pragma once
// Screen transitions: fades to and from black or white, a held black
// screen, a cross-fade from a captured frame to the live picture and a bloom
// flash that eases back to the normal look. At most one runs; it is stepped
// once per rendered frame and measures its time in frames of 1/60 s of the
// platform timer, whatever the display rate. The fades only set the screen
// fade level the renderer draws; the bloom one drives the bloom block; only
// the cross-fade draws a quad of its own (through the host).
#include <cstdint>

namespace RenderManager::RMTransitions {

// The renderer's bloom parameter block: bloomOn (1 = on), one further word,
// then the ten words Get/Set index from 0: blend, threshold, diffuse,
// tintOn, the multiplying tint (red, green, blue) and the additive tint.
// It is the renderer's own block (the set its post effects draw from);
// without a renderer, a block of the transitions' own.
class BloomParams {
public:
    enum : int { kBlend = 0, kThreshold, kDiffuse, kTintOn, kTintRed, kTintGreen, kTintBlue, kAddRed, kAddGreen, kAddBlue };
    float BloomOn() const { return Words()[0]; }
    void SetBloomOn(float value) { Words()[0] = value; }
    float Get(int i) const { return i >= 0 && i < 10 ? Words()[2 + i] : 0.0f; }
    bool Set(int i, float value) {
        if (i >= 0 && i < 10) Words()[2 + i] = value;
        return true;
    }
    // The load values: bloom off, blend, threshold and diffuse 0, tint off,
    // tint 1, 1, 1 and additive 0.5, 0.5, 0.5.
    void Reset();

private:
    static float* Words();
};
BloomParams& Bloom();

// What the transitions need of the renderer and the platform. The default
// host sets the frame core's fade, reads the platform timer and measures the
// processor clock; tests install their own.
struct Host {
    virtual ~Host() = default;
    virtual void SetFadeLevel(float level) = 0;
    virtual float FadeLevel() const = 0;
    virtual std::uint32_t TimerCount() const = 0;
    virtual std::int32_t TimerRate() const = 0;
    virtual std::uint32_t ClockMHz() const = 0;
    // Asks for a 256 x 256 capture of the next frame (the renderer keeps
    // no temporary screen textures that would have to be released first).
    virtual void RequestCapture() {}
    // Clears depth (and stencil) before a transition draws.
    virtual void ClearDepth() {}
    // Draws the captured frame over the whole screen with this alpha; false
    // when no frame has been captured yet.
    virtual bool DrawCaptured(std::int32_t alpha) {
        (void)alpha;
        return false;
    }
    // The renderer's begin-frame and end-frame (which presents), for a frame
    // drawn outside the main loop's.
    virtual void BeginFrame() {}
    virtual void EndFrame() {}
};
// Null restores the default host.
void SetHost(Host* host);
Host& CurrentHost();

// The base: stores length and hold; Stop clears the fade level.
class ScreenEffect {
public:
    virtual ~ScreenEffect() = default;
    virtual void Load() {}
    virtual void Start(std::int32_t length, bool hold) {
        length_ = length;
        hold_ = hold;
    }
    virtual void Step(std::int32_t frame) { (void)frame; }
    virtual void Stop();
    virtual void Unload() {}
    std::int32_t Length() const { return length_; }
    bool Hold() const { return hold_; }

protected:
    // frame / (length - 1); a length of 1 or less is at its end at once.
    float Progress(std::int32_t frame) const;
    std::int32_t length_ = 0;
    bool hold_ = false;
};

// Kinds (the first argument of Start): 0 no visible effect, 1 fade from
// black, 2 fade to black, 3 cross-fade, 4 fade from black on a processor of
// 1000 MHz or more (else 0), 5 fade from white, 6 fade to white, 7 black
// screen, 8 bloom flash.
constexpr int kKinds = 9;
constexpr std::int32_t kHeldFramesMax = 250;
constexpr std::uint32_t kFastProcessorMHz = 1000;

void InitTable();
void LoadAll();
void UnloadAll();
// A kind outside 0..8 is ignored.
void Start(int kind, std::int32_t length, bool hold);
void Update();
// Start, then one whole frame drawn and presented at once: for a transition
// that must be on screen before a long blocking step. Main thread only.
void StartAndShow(int kind, std::int32_t length, bool hold);
void Stop();
// The running transition's length, -1 when none runs.
std::int32_t GetLength();
// The running transition's current frame, -1 when none runs.
std::int32_t CurrentFrame();
// The entry of a kind (for tests), null outside 0..8.
ScreenEffect* Entry(int kind);
ScreenEffect* Current();

}  // namespace RenderManager::RMTransitions
