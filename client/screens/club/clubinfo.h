#pragma once
// The club's main screen as its members and visitors see it: the notice
// board (shown in the announcement bar, scrolling when long, edited in
// place by the master and vice master), the honours board in the club's
// skin (seven panels, five honours each) and the information tab of the
// own club that composes them with the insignia and the league state.
#include "client/ui/controls/inrctrl.h"

#include <cstdint>
#include <string>

class CInPacket;
template <class T> class ZXString;
using ZXStringW = ZXString<char16_t>;

constexpr std::uint16_t kClubNoticeRequest = 252;
// The editor's limit and the bar's still length (bytes in the region's
// ANSI code page).
constexpr int kClubNoticeMaxChars = 92;
constexpr int kClubNoticeStillBytes = 84;
constexpr int kClubNoticeEditorBytes = 184;

namespace ClubInfo {
// Blanks, tabs, CR and LF removed from the end and then the start.
std::u16string TrimBlanks(const std::u16string& text);
// The first failing check of a typed club text, or empty: nothing left,
// a banned word (`curse`, found by the caller), a '<', more than
// `maxChars` characters (`tooLong`, with "%d").
std::u16string TypedTextRefusal(const std::u16string& text, const ZXStringW* curse, int maxChars,
                                const char16_t* empty, const char16_t* tooLong);
// "리그 미개최" in tangerine on skin panel 4 and red on the others; any
// other text as it stands.
std::u16string DecoratedLeagueText(const std::u16string& text, int panel);
} // namespace ClubInfo

enum : int { kNoticeReadBack = 0, kNoticeEditBack = 1, kNoticeBar = 2, kNoticeEditor = 3, kNoticeEdit = 4, kNoticeSave = 5 };

class PClubNotice : public CInrCtrl {
public:
    PClubNotice();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildTextChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildEditEnter(CPaneID* id, std::intptr_t param) override;

    void SetEditable(bool on);
    void SetNoticeText(const std::u16string& text);
    void BeginEditing();
    void Save();
    bool Editing() const { return m_editing; }
    // The text the bar shows (unescaped).
    const std::u16string& Text() const { return m_text; }

private:
    void ReadMode();
    bool m_editable = false, m_editing = false;
    std::u16string m_text;
};

constexpr int kClubSkins = 7;
enum : int { kSkinTopLevel = 2, kSkinChampion = 4, kSkinAce = 6, kSkinTopScorer = 8, kSkinTopSquad = 10 };

class PClubSkin : public CInrCtrl {
public:
    PClubSkin();
    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;

    void SetSkin(int skin, std::uint32_t clubId);
    std::uint32_t ClubId() const { return m_clubId; }
    // Child `child` of every panel.
    void SetPanelsText(int child, const std::u16string& text);
    void SetLeagueText(int child, const std::u16string& text);

private:
    std::uint32_t m_clubId = 0;
    bool m_skinChosen = false;
};

// The own club's information tab.
enum : int {
    kInfoBack = 0, kInfoSkin = 1, kInfoInsignia = 2, kInfoNotice = 3, kInfoLeague = 4, kInfoGradeInfo = 5,
    kInfoLeave = 6, kInfoTour = 7
};

class PClubMyClubClubInfo : public CInrCtrl {
public:
    PClubMyClubClubInfo();
    void OnUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildMenuCommand(CPaneID* id, std::intptr_t param) override;
    // True when the update found a full member of a held club.
    bool Refresh();
};
