#pragma once
// The card screen's capsule advertisement (its child 4): two capsules of
// the machines as previews, the free-chance line, and a button to the
// capsule screen whose leave comes back to the card screen.
#include "client/ui/controls/inrctrl.h"

#include <cstdint>
#include <functional>

constexpr char16_t kCardCapsuleInvite[] = u"캡슐 아이템으로 행운을 잡아 보세요.";
constexpr char16_t kCardCapsuleFreeChance[] = u"<font color='red'>LP캡슐머신 무료 찬스!!!</font>";
constexpr char16_t kCardCapsuleBingoQuestion[] = u"이동할 경우 빙고카드를 획득할 수 없습니다.\n이동하시겠습니까?";
constexpr std::uint16_t kCardCapsuleBingoMessage = 202;
constexpr int kCardCapsuleBlinkMs = 5000;
constexpr int kCardCapsuleOpenBingoCards = 3;

// One preview: the machine and slot drawn, the capsule found there.
struct SCardCapsulePreview {
    int colour = -1;
    int slot = 0;
    std::int32_t type = -1;
    std::uint32_t id = 0;
};
// Draws a preview: a colour 0-3 and a slot 1-3 from `draw(range)`; while
// the capsule there equals `previous` (type and id) a new colour is drawn
// for the slot, each colour tried at most once, so that an empty model or
// one with a single machine ends the search (the last capsule found is
// kept).
SCardCapsulePreview DrawCardCapsulePreview(SCardCapsulePreview const& previous, std::function<int(int range)> const& draw);

// What a preview's card face icon is given: a player card (type 1: the
// player's club, the player, the capsule's plus value), an item (type 2)
// or nothing (type 0); isLP is whether the drawn machine's slot-1 capsule
// carries LP. False for any other type: the icon is left as it is.
struct SCardCapsuleIconContent {
    std::int32_t team = 0;
    std::uint32_t player = 0;
    int plus = 0;
    std::int32_t item = 0;
    bool isLP = false;
};
bool CardCapsuleIconContent(SCardCapsulePreview const& preview, SCardCapsuleIconContent& out);

class PCardCapsule : public CInrCtrl {
public:
    PCardCapsule();
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnInitialUpdate() override;
    void RedrawPreviews();
    SCardCapsulePreview const& Preview(int i) const { return m_previews[i]; }

private:
    SCardCapsulePreview m_previews[2];
};
