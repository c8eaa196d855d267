#pragma once
// The manage pane of the team formation screen (its child 13): tabs over
// the user's active decks, the kept players and the skills; the deck page
// lists the active decks, and the deck chosen there is the one whose
// members the formation screen marks.
#include "client/screens/decks/userinfodeck.h"
#include "client/screens/team/tacticslot.h"

class CDeckSystemBase;
class _PLockPlayerPane;
class PSkill;

// The deck page: 0 its picture, 1 the active deck list.
class CManageDeck : public CInrCtrl {
public:
    enum : int { kList = 1 };
    CManageDeck();
};

// The user's active decks in the deck model's order, two rows; nothing is
// chosen after a fill, and a click on the chosen deck unchooses it (the
// active list's handling).
class CManageDeckActiveList : public PDeckMainActiveList {
public:
    // The deck model the list reads (none: the process's).
    explicit CManageDeckActiveList(CDeckSystemBase const* model = nullptr) : m_model(model) {}
    int OnInitialUpdate() override;

private:
    CDeckSystemBase const* m_model;
};

// 0 the deck page, 1 the kept players, 2 the skills, 3 the tab bar; the
// bar's selection shows its page alone.
class PManage : public CTmTabPane {
public:
    enum : int { kDecks = 0, kLocker = 1, kSkills = 2, kTabs = 3 };
    PManage();
    _PLockPlayerPane* Locker();
    PSkill* Skills();
};
