#pragma once
// The fellowship screen's user panel: a frame (0) holding the user relation
// panel (1) whose fellowship tab lists the own fellowship's members. The
// lobby's full user relation panel is not part of this client yet: the
// panel here is a plain one with its tab list and the fellowship member
// list, and the two operations the fellowship screen uses.
#include "client/ui/controls/selctrl.h"

#include <cstdint>
#include <string>

constexpr int kFellowshipUserRows = 8;
// The tab the fellowship screen shows: the fellowship's members.
constexpr int kFellowshipUserTab = 2;

struct SFellowshipUserRow : CTRLDATA {
    std::uint32_t csn = 0;
    std::u16string nickname;
    std::int32_t grade = 0;
    std::uint32_t region = 8;
};
inline bool SameRecord(const SFellowshipUserRow& a, const SFellowshipUserRow& b) { return a.csn == b.csn; }

class PFellowshipUserRow : public CInrCtrl {
public:
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};

class PFellowshipUserList : public TSelCtrl<SFellowshipUserRow> {
public:
    PFellowshipUserList();
};

class PFellowshipUserTrans : public CInrCtrl {
public:
    enum : int { kBackground = 0, kTabs = 1, kMembers = 2 };
    PFellowshipUserTrans();
    // The own fellowship's members, leader first, then by grade and name.
    void FillFellowshipMembers();
    PFellowshipUserList* Members() { return GetChild<PFellowshipUserList>(kMembers); }
};

class PFellowshipUserTransparent : public CInrCtrl {
public:
    enum : int { kFrame = 0, kPanel = 1 };
    PFellowshipUserTransparent();
    // The fellowship tab selected and its member list refilled.
    void ShowFellowshipTab();

private:
    PFellowshipUserTrans* Panel();
    PFellowshipUserTrans* m_panel = nullptr;
};
