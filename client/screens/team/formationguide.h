#pragma once
// The formation screen's hint strip (the screen's child 22): a background
// image (child 0) and a text (child 1) teaching the screen's six gestures,
// one hint at a time. Hints whose gesture the user has done already (the
// bits of the record 10012) are skipped; each showing tells the server the
// hint to start with next time (284), and the strip fades out two seconds
// after a hint shows. Once all six gestures are done it stays hidden.
#include "client/ui/controls/inrctrl.h"

#include <cstdint>
#include <functional>
#include <string>

struct FreeData;
class CSendPacket;

// The strip's two timers: the first hint's delay and the fade.
constexpr std::int32_t kGuideDelayTimer = 0x64796764, kGuideFadeTimer = 0x6764666f;
constexpr int kGuideDelayMs = 500, kGuideFadeMs = 1000;
// Two ticks after a hint shows, the strip fades out over this long.
constexpr int kGuideFadeOutMs = 2000;
constexpr int kGuideImage = 0, kGuideText = 1;

// What the strip reads of the user: the record 10012 (null when missing),
// whether a league context is there, and where the record goes (284).
struct SFormationGuideWorld {
    std::function<FreeData const*()> hintRecord;
    std::function<bool()> hasLeague;
    std::function<void(CPane* guide, CSendPacket const&)> send;
};

class CTeamFormationGuide : public CInrCtrl {
public:
    CTeamFormationGuide() = default;
    explicit CTeamFormationGuide(SFormationGuideWorld world) : m_world(std::move(world)) {}
    // The formation screen gives the strip its record and sender as it opens.
    void SetWorld(SFormationGuideWorld world) { m_world = std::move(world); }

    // Set by the screen before Start: true when it opens (the first hint
    // then waits about a second), false on a child's menu command 3 (the
    // next hint shows at once).
    void SetFirstStart(bool first) { m_firstStart = first; }
    void Start();
    void ShowNextHint();
    void OnTimer(std::int32_t id, std::uint32_t value) override;

    // The hint the text child shows (-1 none) and whether both children
    // are up.
    int ShownHint() const;
    bool HintVisible() const;

private:
    void ShowChildren(bool show);

    SFormationGuideWorld m_world;
    std::u16string m_hints[6];
    int m_fadeTicks = 0, m_delayTicks = 0;
    bool m_firstStart = true;
};
