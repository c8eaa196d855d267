#pragma once
// The guide: an animated character above the main bar that talks in
// balloons. What it says about a screen comes from the guide script
// "lua\reference.lua" of the packs, run in the client's Lua state: the
// client runs named script functions with the keys it declares in the
// tables NumberData and StringData and shows what the script leaves there.
// PGuideMain holds the menu balloon (a title and a paged topic list) and
// the talk balloon (paged messages, buttons and an arrow indicator);
// PGuideTalkRight is the free-standing balloon of the server's texts.
#include "client/data/script/luascripter.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <string>
#include <vector>

struct SGuideListEntry;

constexpr char16_t kGuideLayout[] = u"xml\\_guide.xml";
constexpr char16_t kGuideIndicatorLayout[] = u"xml\\_guideindicator.xml";
constexpr char16_t kGuideTalkRightLayout[] = u"xml\\_guidetalk_right.xml";
constexpr int kGuideMessages = 12;
constexpr int kGuideRows = 5;
constexpr int kGuideRowPitch = 16;

// A topic of the menu balloon.
class SGuideData : public CTRLDATA {
public:
    std::u16string title;
    std::int32_t index = -1;
    std::int32_t page = 0;
    std::u16string function;
    std::u16string detail;
    std::int32_t useFunction = 1;
    bool operator==(SGuideData const& o) const
    {
        return title == o.title && index == o.index && page == o.page && function == o.function &&
               detail == o.detail && useFunction == o.useFunction;
    }
};
inline bool SameRecord(SGuideData const& a, SGuideData const& b) { return a == b; }

// One run of the guide script: the script is read afresh from the packs
// (it must start with the UTF-8 mark), the declared keys go in, the named
// function runs, the keys come back. False (maps unchanged) when the script
// is missing or unmarked, does not load, or the function fails or returns
// a negative number.
class CGuideRun {
public:
    void Number(char16_t const* key, std::int32_t value);
    void String(std::u16string const& key, std::u16string const& value = {});
    bool Run(std::u16string const& function);
    std::int32_t GetNumber(char16_t const* key) const;
    std::u16string GetString(std::u16string const& key) const;

private:
    LuaNumberMap m_numbers;
    LuaStringMap m_strings;
};
// Where the script comes from; the packs by default (tests read their own).
using GuideScriptReader = bool (*)(std::string& out);
void SetGuideScriptReader(GuideScriptReader reader);
bool ReadGuideScript(std::string& out);

class PGuideMsgListItem : public CInrCtrl {
public:
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};

class PGuideMsgList : public TSelCtrl<SGuideData> {
public:
    PGuideMsgList();
    int OnChildListUpdated(CPaneID* id, std::intptr_t param) override;
};

class PGuideMsgLeft : public CInrCtrl {
public:
    PGuideMsgLeft();
};
class PGuideMsgRight : public CInrCtrl {
public:
    PGuideMsgRight();
};

class PGuideMsg : public CInrCtrl {
public:
    enum : int { kFace = 0, kTitle = 4, kList = 5, kBottom = 6, kClose = 7, kPrev = 8, kNext = 9, kCounter = 10 };
    PGuideMsg();
    int ShowMenuDialog(int page);
    int ShowEventList(std::vector<SGuideListEntry> const& events);
    int ShowTextList(std::u16string const& title, std::u16string const& text, std::u16string const& detail);
    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;

    PGuideMsgList* List();
    CPane* Left() { return GetChildByIndex(0); }
    std::u16string const& Title() const { return m_title; }
    int EntryCount() const { return m_entries; }
    int Expression() const { return m_expression; }

private:
    void RefreshFilled();
    int m_entries = 0;
    int m_expression = 0;
    std::u16string m_title;
};

class PGuideTalkLeft : public CInrCtrl {
};

class PGuideIndicator : public CPane {
public:
    int Open(int direction, int x, int y);
    void Move(int direction, int x, int y);
    int Direction() const { return m_direction; }

private:
    void ShowArrow();
    int m_direction = 0;
    int m_x = 0, m_y = 0;
};

// The values a talk run reads back.
struct STalkValues {
    std::int32_t confirm = 0, indicator = 0, xpos = 0, ypos = 0, direction = 0, expression = 0, boxsize = 0,
                 msgcount = 0, prev = 0, next = 0, close = 0, enddialog = 0;
};

class PGuideTalk : public CInrCtrl {
public:
    enum : int {
        kFace = 0,
        kSmallBox = 4,
        kLargeBox = 5,
        kSmallText = 6,
        kLargeText = 7,
        kClose = 8,
        kPrev = 9,
        kNext = 10,
        kConfirm = 11
    };
    PGuideTalk();
    int StartTalk(SGuideData const& topic);
    int GotoMessage(int n);
    int ShowGoodBye();
    int ShowPlainText(std::u16string const& text);
    int OnInitialUpdate() override;
    int OnClose() override;
    void OnUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;

    CPane* Left() { return GetChildByIndex(0); }
    STalkValues const& Values() const { return m_v; }
    std::vector<std::u16string> const& Messages() const { return m_messages; }
    int Current() const { return m_current; }
    PGuideIndicator* Indicator() const { return m_indicator.get(); }

private:
    void DeclareTalkKeys(CGuideRun& run, int index);
    void ReadPlace(CGuideRun const& run, bool withClose);
    void UpdateIndicator();

    std::vector<std::u16string> m_messages;
    int m_current = 0;
    STalkValues m_v;
    int m_indicatorX = 0, m_indicatorY = 0;
    std::u16string m_farewell[2];
    int m_topicIndex = 0;
    SGuideData m_topic;
    ZRef<PGuideIndicator> m_indicator;
};

// The server's text balloon stays, over whatever screen comes next, until
// its button 5 closes it.
class PGuideTalkRight : public CInrCtrl {
public:
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
};

class PGuideMain : public TMainInitPane<TSwallowPane<CInrCtrl>> {
public:
    PGuideMain();
    int OpenEventList(std::vector<SGuideListEntry> const& events);
    int OpenTextList(std::u16string const& title, std::u16string const& text, std::u16string const& detail);
    int OpenGreeting(int page);
    int OpenNoGuide();
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnInitialUpdate() override;

    PGuideMsg* Menu();
    PGuideTalk* Talk();
    int Ending() const { return m_ending; }

private:
    // After a fill of the menu: the menu shown and the talk hidden, or the
    // guide closed when the fill failed.
    int ShowFilledMenu(bool filled);
    // The menu hidden and the talk shown with one of the script's fixed
    // functions; the guide closed when the run failed.
    int StartFixedTalk(char16_t const* function);
    int m_ending = 0;
};

// Set once a farewell was shown or an event or text list opened; never
// cleared while the program runs.
bool GuideFarewellDone();
void ResetGuideFarewellForTesting();

// The open guide anywhere under the root; null when none.
PGuideMain* FindGuideMain();
// A new guide under the root; null when its layout did not load.
ZRef<PGuideMain> CreateGuideMain();
// Moves the guide to the main bar's left edge, 66 pixels above it.
void PlaceGuideAboveBar(CPane* guide);

// Message 151's list (the handler's seam) and message 134's greeting.
bool OpenGuideEventList(std::vector<SGuideListEntry> const& list);
void OpenGuideGreeting(int page);

// The guide page of a main screen (0: no guide). The screens that have
// one install their page; none by default.
using GuidePageSource = int (*)(CPane* screen);
void SetGuidePageSource(GuidePageSource source);
int GetGuidePage(CPane* screen);
