#pragma once
// The invitation panel the make-room dialog embeds: the place count it
// offers, its request for the candidates and the picked users it hands to
// the game context. The panel's tabs and rows belong to the room screens;
// this is the part the room-making dialog drives.
#include "client/ui/controls/inrctrl.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr std::uint16_t kInviteCandidatesMessage = 48;
constexpr std::uint16_t kInviteCandidatesReply = 40;
constexpr int kInviteCandidatesTimeoutMs = 600000;
constexpr char16_t kInvitePlacesText[] = u"최대 %d명까지 초대할 수 있습니다.";

enum : int {
    kInviteLimitText = 2,
    kInvitePickedText = 3,
    kInviteFirstTab = 4,
    kInviteTabSelector = 8,
};

struct SPickedInvitee {
    std::uint32_t usn = 0;
    std::u16string name;
    std::int32_t level = 0;
};

class CInviteUser : public CInrCtrl {
public:
    // Asks the server for the candidates (48: u8 1, u16 0, reply 40) and
    // shows the place count.
    void SetMaxInvites(int places);
    int MaxInvites() const { return m_places; }
    // Forgets what was shown of the candidate list.
    void ResetList();
    // Picks a user; refused past the place count or twice.
    bool Pick(SPickedInvitee const& user);
    std::vector<SPickedInvitee> const& Picked() const { return m_picked; }
    // The game context's invitation list becomes the picked users.
    void StoreInvitees();
    // The tab the selector (child 8) shows: 0 friends to 3 club members.
    void SetTab(int tab) { m_tab = tab < 0 || tab > 3 ? 0 : tab; }
    int Tab() const { return m_tab; }

private:
    int m_places = 0;
    int m_tab = 0;
    std::vector<SPickedInvitee> m_picked;
};
