#pragma once
// The deck system's compose tab: a base deck and a material deck picked
// from the deck list, two of their abilities chosen, the request (292)
// awaiting the result (347); the material deck's panel then slides onto
// the base deck's, the result animation plays and the new deck becomes
// the base of the next composition.
#include "client/screens/decks/decksystem.h"

#include <cstdint>

constexpr std::uint16_t kDeckComposeMessage = 292;
constexpr int kDeckComposeTimeoutMs = 600000;
constexpr int kComposeSlots = 2;

// 0-3 the ability check buttons (base 1, base 2, material 1, material 2),
// 4 and 5 the target scope comparison (base at least / below material),
// 6-9 the descriptions (base 2, material 2, base 1, material 1).
class PDeckComposeOption : public CInrCtrl {
public:
    enum : int { kBase1 = 0, kBase2 = 1, kMaterial1 = 2, kMaterial2 = 3, kScopeAtLeast = 4, kScopeBelow = 5 };
    static constexpr int kMaxChecked = 2;
    void SetBaseDeck(std::uint32_t deckId, CDeckSystemBase const* model = nullptr,
                     COBPermanentData const* data = nullptr);
    void SetMaterialDeck(std::uint32_t deckId, CDeckSystemBase const* model = nullptr,
                         COBPermanentData const* data = nullptr);
    int CheckedCount();
    // Four u8 check states: buttons 0, 2, 1, 3.
    void WriteChoices(CSendPacket& out);
    int OnChildShown(CPaneID* id, std::intptr_t param) override;
    int OnChildCheckChanged(CPaneID* id, std::intptr_t state) override;

private:
    void SetDeck(std::uint32_t deckId, bool base, CDeckSystemBase const* model, COBPermanentData const* data);
    void ShowScopes();
    std::uint8_t m_baseScope = 0, m_materialScope = 0;
};

// The result animation: 0 the success burst, 1 the star (bit 8), 2-4 the
// effects of bits 1, 2 and 4, 5 the failure with its text at 6.
class CDeckComposeAlleffect : public CInrCtrl {
public:
    enum : int { kBurst = 0, kStar = 1, kFailure = 5, kFailureText = 6 };
    static constexpr std::int32_t kBurstEnd = 1, kStarEnd = 2, kEffectStep = 3, kEffectEnd = 4, kFadeStart = 5,
                                  kFade = 6, kFailureEnd = 7;
    static constexpr int kBurstMs = 800, kStarMs = 2640, kStarToEffectMs = 1000, kEffectMs = 1040;
    static constexpr int kFadeFromMs = 1920, kFadeEveryMs = 40, kFailureMs = 2320;
    static constexpr std::uint32_t kFadeStep = 0x19;
    int OnInitialUpdate() override;
    void Play(std::uint8_t code);
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    std::uint8_t Code() const { return m_code; }

private:
    void EffectStep();
    void Frames(int child);
    std::uint8_t m_code = 0;
};

// 0 background, 1 the base deck, 2 the material deck, 3 hint, 4 compose,
// 5 the ability choice, 6 the result animation, 7 and 8 captions, 9 and 10
// remove the base and the material deck.
class PDeckComposer : public CInrCtrl {
public:
    enum : int { kBasePanel = 1, kMaterialPanel = 2, kHint = 3, kCompose = 4, kOption = 5, kEffect = 6,
                 kRemoveBase = 9, kRemoveMaterial = 10 };
    static constexpr std::int32_t kSlideTimer = 1;
    static constexpr int kSlideTickMs = 10;
    // The slide ends by then even when the panel never passes the base.
    static constexpr int kSlideMaxMs = 2000;
    PDeckComposer();
    void SetScrollList(PDeckScrollList* scroll) { m_scroll = scroll; }
    void Reset();
    void Refresh();
    // The slot filled (0 base, 1 material), or -1.
    int AddMaterial(std::uint32_t deckId);
    void RemoveMaterial(int slot);
    int IndexOfSlot(std::uint32_t deckId) const;
    std::uint32_t Slot(int slot) const { return slot >= 0 && slot < kComposeSlots ? m_slots[slot] : 0; }
    int Filled() const { return m_filled; }
    bool Composing() const { return m_composing; }
    PDeckComposeOption* Option() { return GetChild<PDeckComposeOption>(kOption); }
    int OnInitialUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildCheckChanged(CPaneID* id, std::intptr_t state) override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;

private:
    void Slide();
    void EndSlide();
    std::uint32_t m_slots[kComposeSlots] = {0, 0};
    int m_filled = 0;
    PDeckScrollList* m_scroll = nullptr;
    std::uint8_t m_code = 0;
    SDeck m_result;
    bool m_composing = false;
    // The slide: the two panels' home x (taken once), the step, the start.
    bool m_slideKnown = false;
    int m_materialX = 0, m_baseX = 0, m_step = 1, m_slideStart = 0;
};

// 0 background, 1 the deck scroll list, 2 the composer, 3 on captions.
class PDeckCompose : public CInrCtrl, public IDeckMarks {
public:
    enum : int { kScroll = 1, kComposer = 2 };
    PDeckCompose();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    void MarkRecord(SDeckCtrlData& record) override;
    void Prepare();
    PDeckComposer* Composer() { return GetChild<PDeckComposer>(kComposer); }
    PDeckScrollList* Scroll() { return GetChild<PDeckScrollList>(kScroll); }
};
