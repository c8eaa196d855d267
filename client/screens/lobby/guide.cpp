// The guide: the script contract, the guide pane and its two balloons, the
// arrow indicator and the server's text balloon.
#include "client/screens/lobby/guide.h"

#include "client/core/app/log.h"
#include "client/core/app/pack.h"
#include "client/data/managers/handlerrecords.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/lobby/mainbar.h"
#include "client/ui/common/screens.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "platform/base/utf.h"

#include <algorithm>

namespace {

// Runs a script from the pack, or from a reader set in its place, to fill the guide's balloons.
// CGuideRun declares number and string keys, runs one script function and reads the same keys
// back; the menu and the talk both make a first run for a count and a second with a key for each
// text. PGuideMain switches between the menu balloon and the talk balloon, and ends with a
// farewell that the process-wide g_farewellDone keeps from repeating. Panes must be created before
// they are filled, because their initial update clears what they hold.
GuideScriptReader g_reader = nullptr;
// Gives the page number for a screen. Without a source GetGuidePage answers 0, which
// OpenGuideGreeting and ShowMenuDialog both take as having nothing to show.
GuidePageSource g_pageSource = nullptr;
// Shared by every guide pane of the process, not kept per pane: once it is set, a close button
// closes the guide at once instead of asking for the farewell.
bool g_farewellDone = false;
// "Menu_Count" comes from the script: more entries than this are not
// declared (each is a key of the second run).
constexpr std::int32_t kMaxMenuEntries = 256;

ZXStringW Z(std::u16string const& s) { return ZXStringW(s.data(), static_cast<int>(s.size())); }

// On failure the output string is left as it was, so a caller has to test the result before using
// it.
bool PackScript(std::string& out)
{
    ZXStringA text;
    if (!CPackMan::GetInstance()->ReadScriptReference(text))
        return false;
    out.assign(text.c_str(), static_cast<size_t>(text.GetLength()));
    return true;
}

// A null pane, or one that is not an image control, is silently skipped.
void SetFace(CPane* face, int state)
{
    if (auto* img = dynamic_cast<CImgCtrl*>(face))
        img->TStateTrigger<int>::SetState(state);
}

// A negative coordinate keeps the pane's present one: Place(p, -1, 200) changes the height and
// leaves x alone. A null pane is ignored, so callers can pass a child lookup straight in.
void Place(CPane* p, int x, int y)
{
    if (!p)
        return;
    int px, py;
    p->GetPosition(px, py);
    p->SetPosition(x < 0 ? px : x, y < 0 ? py : y, 0);
}

// Builds the numbered script keys: "Menu%02d" with 3 gives "Menu03", while "Message%d" with 3
// gives "Message3". Declaring and reading a key must use the same format or the lookup misses.
std::u16string Numbered(char16_t const* format, int n)
{
    return LobbyFormat(format, n);
}

} // namespace

// Passing null returns to reading the script from the pack.
void SetGuideScriptReader(GuideScriptReader reader) { g_reader = reader; }

bool ReadGuideScript(std::string& out) { return g_reader ? g_reader(out) : PackScript(out); }

void SetGuidePageSource(GuidePageSource source) { g_pageSource = source; }
// A null screen gives page 0 and the source is not called.
int GetGuidePage(CPane* screen) { return g_pageSource && screen ? g_pageSource(screen) : 0; }

bool GuideFarewellDone() { return g_farewellDone; }
void ResetGuideFarewellForTesting() { g_farewellDone = false; }

// ------------------------------------------------------------ script runs

void CGuideRun::Number(char16_t const* key, std::int32_t value) { m_numbers.SetAt(ZXStringW(key), value); }

void CGuideRun::String(std::u16string const& key, std::u16string const& value) { m_strings.SetAt(Z(key), Z(value)); }

// Reads the script afresh on each call and runs the function over the keys declared beforehand
// through Number and String. Results are read from those same maps, so keys must be declared
// before the run and fetched after it.
bool CGuideRun::Run(std::u16string const& function)
{
    std::string script;
    if (!ReadGuideScript(script))
        return false;
    // The scripter counts a call of a missing function as a run that gave
    // 0; for the guide a missing function is a failed run. The name comes
    // from the script itself ("Func"): only a plain identifier is looked
    // up, so that it cannot add code to the chunk.
    if (function.empty() || function.size() > 64 || (function[0] >= u'0' && function[0] <= u'9') ||
        !std::all_of(function.begin(), function.end(), [](char16_t c) {
            return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
        }))
        return false;
    // The check above leaves ASCII characters alone, so narrowing each char16_t to one byte loses
    // nothing.
    const std::string name(function.begin(), function.end());
    // Runs at the end of the chunk, after the script's own definitions, so the type test sees a
    // function defined anywhere above it. Dropping NumberData is what turns a missing function
    // into a failed run.
    script += "\nif type(" + name + ") ~= 'function' then NumberData = nil end\n";
    return COBLuaScripter::GetInstance()->RunScript(script.data(), script.size(), Z(function), m_numbers,
                                                    m_strings) >= 0;
}

// A missing key reads as 0, so a caller cannot tell it from a key that the script left at 0.
std::int32_t CGuideRun::GetNumber(char16_t const* key) const
{
    std::int32_t v = 0;
    return m_numbers.Lookup(ZXStringW(key), v) ? v : 0;
}

std::u16string CGuideRun::GetString(std::u16string const& key) const
{
    ZXStringW v;
    return m_strings.Lookup(Z(key), v) ? ToU16String(v) : std::u16string();
}

// ------------------------------------------------------------ the menu balloon

int PGuideMsgListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // A null id means the data is for this row itself; anything else concerns a child and goes to
    // the base class.
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    auto* record = dynamic_cast<SGuideData*>(reinterpret_cast<CTRLDATA*>(param));
    if (record)
        SetPaneText(GetChildByIndex(0), record->title);
    return 1;
}

PGuideMsgList::PGuideMsgList()
{
    for (int r = 0; r < kGuideRows; ++r)
        RegisterChildCreator(&NewPane<PGuideMsgListItem>, SStaticID {r});
}

// Spaces the rows at the fixed pitch and makes the list taller as rows come into use. A row
// already at its height is skipped, which keeps repeated updates from growing the list again.
int PGuideMsgList::OnChildListUpdated(CPaneID* id, std::intptr_t param)
{
    if (id)
        return TSelCtrl<SGuideData>::OnChildListUpdated(id, param);
    for (int r = 1; r < kGuideRows; ++r) {
        CPane* row = GetChildByIndex(r);
        if (!row || ItemCount() <= r)
            continue;
        int x, y;
        row->GetPosition(x, y);
        if (y == kGuideRowPitch * r)
            continue;
        row->SetPosition(x, kGuideRowPitch * r, 0);
        // The rectangle is read again for each moved row, so the growth adds up: two rows moved in
        // one pass make the list two pitches taller.
        PANERECT rc = GetRect();
        SetRect(0, rc.left, rc.top, rc.right, rc.bottom + kGuideRowPitch);
    }
    return 1;
}

PGuideMsgLeft::PGuideMsgLeft() { RegisterChildCreator(&NewPane<PGuideMsgList>, SStaticID {PGuideMsg::kList}); }
PGuideMsgRight::PGuideMsgRight() { RegisterChildCreator(&NewPane<PGuideMsgList>, SStaticID {3}); }

PGuideMsg::PGuideMsg()
{
    RegisterChildCreator(&NewPane<PGuideMsgLeft>, SStaticID {0});
    RegisterChildCreator(&NewPane<PGuideMsgRight>, SStaticID {1});
}

// Looks the list up on each call instead of caching it, and gives null while the left part or its
// list does not exist. Callers test for that.
PGuideMsgList* PGuideMsg::List()
{
    CPane* left = Left();
    return left ? dynamic_cast<PGuideMsgList*>(left->GetChildByIndex(kList)) : nullptr;
}

// Common last step of the three fill methods: the items and m_expression must be set before it,
// since it refreshes the rows from them and then updates the panes, which places the frame and
// writes the title.
void PGuideMsg::RefreshFilled()
{
    if (PGuideMsgList* list = List())
        list->RefreshItems(1);
    if (CPane* left = Left())
        SetFace(left->GetChildByIndex(kFace), m_expression);
    UpdateAll();
}

// Needs two runs because the number of title keys is known only after the first: that one asks for
// Menu_Count, the second declares so many MenuNN keys and fetches the texts. Returns 0 for page 0,
// an unreadable script, no entries or a failed second run. It appends to the list and does not
// clear it.
int PGuideMsg::ShowMenuDialog(int page)
{
    std::string script;
    if (page == 0 || !ReadGuideScript(script))
        return 0;
    {
        CGuideRun first;
        first.Number(u"pane", page);
        first.Number(u"Menu_Count", 0);
        if (first.Run(u"MenuDialog"))
            m_entries = std::clamp(first.GetNumber(u"Menu_Count"), 0, kMaxMenuEntries);
    }
    if (m_entries <= 0)
        return 0;
    CGuideRun second;
    second.Number(u"pane", page);
    second.String(u"MenuTitle");
    second.Number(u"Menu_Count", 0);
    for (int i = 0; i < m_entries; ++i)
        second.String(Numbered(u"Menu%02d", i));
    second.Number(u"expression", 0);
    second.String(u"Func");
    if (!second.Run(u"MenuDialog"))
        return 0;
    m_expression = second.GetNumber(u"expression");
    m_title = second.GetString(u"MenuTitle");
    if (PGuideMsgList* list = List())
        for (int i = 1; i < m_entries; ++i) {
            ZRef<SGuideData> d = new SGuideData();
            d->title = second.GetString(Numbered(u"Menu%02d", i));
            d->index = i;
            d->page = page;
            // The rows share one function name; the index passed to it later tells the topics
            // apart.
            d->function = second.GetString(u"Func");
            list->Items().Add(d);
        }
    RefreshFilled();
    return 1;
}

// Lists the flagged events with their text attached, so a click needs no script. An empty vector
// gives 0; a vector whose events are all unflagged still gives 1, with no rows.
int PGuideMsg::ShowEventList(std::vector<SGuideListEntry> const& events)
{
    m_title = LobbyText(u"안녕하세요! 지금 아래 이벤트가 진행되고 있어요");
    m_entries = static_cast<int>(events.size());
    m_expression = 0;
    if (events.empty())
        return 0;
    int n = 0;
    if (PGuideMsgList* list = List())
        for (size_t i = 0; i < events.size(); ++i) {
            if (!events[i].flag)
                continue;
            ZRef<SGuideData> d = new SGuideData();
            d->title = LobbyFormat(u"%d. %s", ++n, ToU16String(events[i].title).c_str());
            // The index follows the position in the whole vector while the printed number counts
            // listed events. With the second of three events unflagged, the rows read "1." and
            // "2." but carry indexes 1 and 3.
            d->index = static_cast<int>(i) + 1;
            d->function = u"Detail";
            // Zero makes PGuideMain show the detail through ShowPlainText instead of running the
            // named function.
            d->useFunction = 0;
            d->detail = ToU16String(events[i].text);
            list->Items().Add(d);
        }
    RefreshFilled();
    return 1;
}

int PGuideMsg::ShowTextList(std::u16string const& title, std::u16string const& text, std::u16string const& detail)
{
    m_title = title;
    m_entries = 1;
    m_expression = 0;
    if (PGuideMsgList* list = List()) {
        ZRef<SGuideData> d = new SGuideData();
        // The text goes in as an argument and not as the format, so a percent sign in it is
        // printed as it is.
        d->title = LobbyFormat(u"%s", text.c_str());
        d->index = 1;
        d->function = u"Detail";
        d->useFunction = 0;
        d->detail = detail;
        list->Items().Add(d);
    }
    RefreshFilled();
    return 1;
}

// Empties the list when the pane is initialised, so filling has to come after creation; the fill
// methods only append.
int PGuideMsg::OnInitialUpdate()
{
    if (PGuideMsgList* list = List())
        list->Items().RemoveAll();
    if (CPane* left = Left())
        if (CPane* face = left->GetChildByIndex(kFace))
            face->Show(1, 0);
    return CInrCtrl::OnInitialUpdate();
}

// Fits the balloon to the rows on the current page: the bottom edge, the page buttons and the
// counter move up when the last page is not full.
void PGuideMsg::OnUpdate()
{
    CInrCtrl::OnUpdate();
    CPane* left = Left();
    PGuideMsgList* list = List();
    if (!left || !list)
        return;
    // An empty list counts as one page, so the counter reads 1/1 and not 1/0.
    const int pages = std::max(1, list->GetPageCount());
    int n = kGuideRows;
    if (pages == list->GetPage() + 1) {
        // Rows on the last page are the remainder. If a page held 5 rows, 12 items would leave 2
        // on page three; 10 items leave remainder 0, which means a full page and is set back to 5.
        // An empty list also takes the full height.
        n = list->ItemCount() % kGuideRows;
        if (n == 0)
            n = kGuideRows;
    }
    Place(left->GetChildByIndex(kBottom), -1, kGuideRowPitch * n + 60);
    for (int c : {kPrev, kNext, kCounter})
        Place(left->GetChildByIndex(c), -1, kGuideRowPitch * n + 65);
    SetPaneText(left->GetChildByIndex(kCounter),
              LobbyFormat(u"<font color='red'>%d</font>/%d", list->GetPage() + 1, pages));
    SetPaneText(left->GetChildByIndex(kTitle), m_title);
}

// Handles two-part ids whose first part is the left half, {0, button}. Other shapes go to the base
// class, and left-half buttons other than the two page buttons return 0.
int PGuideMsg::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    PGuideMsgList* list = List();
    CPane* left = Left();
    if (!list || !left || CPaneID::Length(id) != 2 || CPaneID::GetIndex(id, 0) != 0)
        return CInrCtrl::OnChildBtnClicked(id, param);
    const int button = CPaneID::GetIndex(id, 1);
    if (button != kNext && button != kPrev)
        return 0;
    const bool next = button == kNext;
    next ? list->NextPage() : list->PrevPage();
    SetPaneText(left->GetChildByIndex(kCounter),
                LobbyFormat(u"<font color='red'>%d</font>/%d", list->GetPage() + 1, std::max(1, list->GetPageCount())));
    // The pressed button goes off when no page is left in its direction; the opposite one is
    // switched on, as a step forward leaves a page to go back to.
    if (CPane* b = left->GetChildByIndex(next ? kNext : kPrev); b && !(next ? list->HasNextPage() : list->HasPrevPage()))
        b->Enable(0);
    if (CPane* b = left->GetChildByIndex(next ? kPrev : kNext))
        b->Enable(1);
    UpdateAll();
    return 1;
    return 0;
}

// ------------------------------------------------------------ the indicator

void PGuideIndicator::ShowArrow()
{
    // All four arrows are hidden first, so a change of direction does not leave the old one
    // visible beside the new.
    for (int i = 0; i < 4; ++i)
        if (CPane* arrow = GetChildByIndex(i))
            arrow->Show(0, 0);
    // Directions outside 1 to 4 name no arrow image: none is shown.
    if (m_direction >= 1 && m_direction <= 4)
        if (CPane* arrow = GetChildByIndex(m_direction - 1))
            arrow->Show(1, 0);
}

// The layout is loaded under the published root and not inside the balloon, so closing the balloon
// does not by itself remove the arrow; PGuideTalk closes it explicitly. Position and arrow are set
// after loading, when the children exist.
int PGuideIndicator::Open(int direction, int x, int y)
{
    m_direction = direction;
    m_x = x;
    m_y = y;
    if (!LoadLayout(this, kGuideIndicatorLayout, CPaneMan::PublishedRoot(), 0, -1, 0))
        return 0;
    SetPosition(x, y, 0);
    ShowArrow();
    return 1;
}

void PGuideIndicator::Move(int direction, int x, int y)
{
    m_direction = direction;
    m_x = x;
    m_y = y;
    SetPosition(x, y, 0);
    ShowArrow();
}

// ------------------------------------------------------------ the talk balloon

PGuideTalk::PGuideTalk() { RegisterChildCreator(&NewPane<PGuideTalkLeft>, SStaticID {0}); }

// Declares the keys that StartTalk and GotoMessage have in common and remembers the index, which
// GotoMessage needs to ask the same topic again. The caller adds msgno itself.
void PGuideTalk::DeclareTalkKeys(CGuideRun& run, int index)
{
    m_topicIndex = index;
    run.Number(u"index", index);
    run.Number(u"msgcount", 0);
    for (int i = 1; i <= kGuideMessages; ++i)
        run.String(Numbered(u"Message%d", i));
    for (char16_t const* k : {u"indicator", u"xpos", u"ypos", u"direction", u"expression", u"boxsize", u"confirm",
                              u"prev", u"next", u"close"})
        run.Number(k, 0);
}

// Copies the layout values of a finished run into m_v. Without withClose the earlier close value
// stays, so stepping through messages keeps what StartTalk read.
void PGuideTalk::ReadPlace(CGuideRun const& run, bool withClose)
{
    m_v.indicator = run.GetNumber(u"indicator");
    m_v.xpos = run.GetNumber(u"xpos");
    m_v.ypos = run.GetNumber(u"ypos");
    m_v.direction = run.GetNumber(u"direction");
    m_v.expression = run.GetNumber(u"expression");
    m_v.confirm = run.GetNumber(u"confirm");
    m_v.boxsize = run.GetNumber(u"boxsize");
    m_v.prev = run.GetNumber(u"prev");
    m_v.next = run.GetNumber(u"next");
    if (withClose)
        m_v.close = run.GetNumber(u"close");
    m_indicatorX = m_v.xpos;
    m_indicatorY = m_v.ypos;
}

// Brings the arrow in line with the last values read: 1 or more creates or moves it, 0 closes it,
// and a negative value leaves an existing arrow untouched.
void PGuideTalk::UpdateIndicator()
{
    if (!m_indicator) {
        if (m_v.indicator >= 1) {
            ZRef<PGuideIndicator> ind = new PGuideIndicator();
            // Kept only if its layout loaded; otherwise m_indicator stays null and the next update
            // tries again.
            if (ind->Open(m_v.direction, m_indicatorX, m_indicatorY))
                m_indicator = ind;
        }
        return;
    }
    if (m_v.indicator >= 1) {
        m_indicator->Move(m_v.direction, m_indicatorX, m_indicatorY);
    } else if (m_v.indicator == 0) {
        m_indicator->Close();
        m_indicator = nullptr;
    }
}

// Starts a topic at its first message: one run for msgcount, a second for the texts and the
// layout. The topic is copied into m_topic because GotoMessage runs its function again later.
// Returns 0 if the script cannot be read, the function name is empty or the second run fails.
int PGuideTalk::StartTalk(SGuideData const& topic)
{
    m_topic = topic;
    m_current = 0;
    std::string script;
    if (!ReadGuideScript(script) || topic.function.empty())
        return 0;
    {
        CGuideRun first;
        first.Number(u"index", topic.index);
        first.Number(u"msgcount", 0);
        if (first.Run(topic.function))
            m_v.msgcount = first.GetNumber(u"msgcount");
    }
    CGuideRun second;
    DeclareTalkKeys(second, topic.index);
    // Message numbers in the script start at 1, while m_current starts at 0.
    second.Number(u"msgno", 1);
    if (!second.Run(topic.function))
        return 0;
    m_messages.clear();
    // Only twelve messages are declared: a larger count shows empty ones.
    const int count = std::clamp(m_v.msgcount, 0, 1000);
    for (int i = 1; i <= count; ++i)
        m_messages.push_back(i <= kGuideMessages ? second.GetString(Numbered(u"Message%d", i)) : std::u16string());
    ReadPlace(second, true);
    UpdateIndicator();
    UpdateAll();
    LogInfo("[PGuideTalk] topic %d, %d messages", topic.index, m_v.msgcount);
    return 1;
}

// Fetches only the layout and buttons for message n; the texts stay as StartTalk stored them and
// the caller has already moved m_current. It fails when the topic index is 0.
int PGuideTalk::GotoMessage(int n)
{
    std::string script;
    if (!ReadGuideScript(script) || m_topicIndex == 0)
        return 0;
    CGuideRun run;
    DeclareTalkKeys(run, m_topicIndex);
    run.Number(u"msgno", n);
    if (!run.Run(m_topic.function))
        return 0;
    ReadPlace(run, false);
    UpdateIndicator();
    UpdateAll();
    LogInfo("[PGuideTalk] message %d", n);
    return 1;
}

// Returns the script's enddialog, which PGuideMain keeps as m_ending: 0 closes the guide without
// showing the farewell, anything else keeps it up until the next confirm or close. A failed run
// also gives 0.
int PGuideTalk::ShowGoodBye()
{
    m_current = 0;
    std::string script;
    if (!ReadGuideScript(script))
        return 0;
    CGuideRun run;
    for (char16_t const* k : {u"msgcount", u"indicator", u"xpos", u"ypos", u"direction", u"expression", u"boxsize",
                              u"enddialog", u"confirm", u"prev", u"next"})
        run.Number(k, 0);
    run.String(u"Message1");
    if (!run.Run(u"GoodByeDialog"))
        return 0;
    m_v.msgcount = run.GetNumber(u"msgcount");
    m_farewell[0] = run.GetString(u"Message1");
    ReadPlace(run, false);
    m_v.enddialog = run.GetNumber(u"enddialog");
    m_messages = {m_farewell[0]};
    if (m_v.msgcount >= 2)
        m_messages.push_back(m_farewell[1]);
    UpdateIndicator();
    UpdateAll();
    return m_v.enddialog;
}

// Shows one text without running the script. Only confirm is set among the button values, and the
// close button shows as well, since for close 0 means visible.
int PGuideTalk::ShowPlainText(std::u16string const& text)
{
    m_current = 0;
    m_messages = {text};
    m_v.indicator = m_v.xpos = m_v.ypos = m_v.direction = m_v.expression = 0;
    m_v.confirm = 1;
    m_v.boxsize = m_v.prev = m_v.next = m_v.close = 0;
    UpdateAll();
    return 1;
}

// Resets the talk completely, including the topic index, so StartTalk has to come after creation.
int PGuideTalk::OnInitialUpdate()
{
    m_indicator = nullptr;
    m_v = {};
    m_current = 0;
    m_topicIndex = 0;
    m_messages.clear();
    if (CPane* left = Left())
        if (CPane* face = left->GetChildByIndex(kFace))
            face->Show(1, 0);
    return CInrCtrl::OnInitialUpdate();
}

// The arrow lives under the root, so it would stay on screen if it were not closed together with
// the balloon.
int PGuideTalk::OnClose()
{
    if (m_indicator) {
        m_indicator->Close();
        m_indicator = nullptr;
    }
    return 0;
}

void PGuideTalk::OnUpdate()
{
    CInrCtrl::OnUpdate();
    CPane* left = Left();
    if (!left)
        return;
    const bool large = m_v.boxsize != 0;
    // The large box puts the buttons at 112 and the small one at 145. Next and confirm share x
    // 268, so a script that shows both puts them on the same spot.
    const int y = large ? 112 : 145;
    Place(left->GetChildByIndex(kPrev), 221, y);
    Place(left->GetChildByIndex(kNext), 268, y);
    Place(left->GetChildByIndex(kConfirm), 268, y);
    auto show = [left](int c, bool on) {
        if (CPane* p = left->GetChildByIndex(c))
            p->Show(on ? 1 : 0, 0);
    };
    show(kLargeBox, large);
    show(kLargeText, large);
    show(kSmallBox, !large);
    show(kSmallText, !large);
    // Outside the stored messages the text control is left unchanged, which also covers an empty
    // message list.
    if (m_current >= 0 && m_current < static_cast<int>(m_messages.size()))
        SetPaneText(left->GetChildByIndex(large ? kLargeText : kSmallText), m_messages[static_cast<size_t>(m_current)]);
    SetFace(left->GetChildByIndex(kFace), m_v.expression);
    show(kPrev, m_v.prev != 0);
    show(kNext, m_v.next != 0);
    show(kConfirm, m_v.confirm != 0);
    // Inverted against the other buttons: a non-zero close value hides the close button.
    show(kClose, m_v.close == 0);
}

// Steps through the messages and clears the arrow on confirm. Switching back to the menu on
// confirm is done by PGuideMain, which matches the same button as {1, 0, kConfirm}.
int PGuideTalk::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::Length(id) != 2 || CPaneID::GetIndex(id, 0) != 0)
        return CInrCtrl::OnChildBtnClicked(id, param);
    switch (CPaneID::GetIndex(id, 1)) {
    case kConfirm:
        if (m_indicator) {
            m_indicator->Close();
            m_indicator = nullptr;
            m_v.indicator = 0;
        }
        return 0;
    case kNext:
        m_current = std::min(m_current + 1, m_v.msgcount);
        // The script's number is one above m_current: from the first message, next makes m_current
        // 1 and asks for message 2. If the script cannot give it, the whole guide closes, not just
        // this balloon.
        if (!GotoMessage(m_current + 1)) {
            if (CPane* guide = GetParent())
                guide->Close();
            return 1;
        }
        UpdateAll();
        return 0;
    case kPrev:
        // Stops at the first message, so the script is not asked for a number below 1.
        m_current = std::max(m_current - 1, 0);
        if (!GotoMessage(m_current + 1)) {
            if (CPane* guide = GetParent())
                guide->Close();
            return 1;
        }
        UpdateAll();
        return 0;
    default: return 0;
    }
}

int PGuideTalkRight::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // Child 5 closes this right-hand part alone; the rest of the guide stays.
    if (CPaneID::Length(id) == 1 && CPaneID::GetIndex(id, 0) == 5) {
        LogInfo("[PGuideTalkRight] closed by its button");
        Close();
        return 1;
    }
    return CInrCtrl::OnChildBtnClicked(id, param);
}

// ------------------------------------------------------------ the guide pane

// The guide stands 66 pixels above the main bar's top and its balloons are
// taller than that, so it lies over the bar (depth 4): one depth above it.
PGuideMain::PGuideMain() : TMainInitPane(kGuideLayout, 5)
{
    RegisterChildCreator(&NewPane<PGuideMsg>, SStaticID {0});
    RegisterChildCreator(&NewPane<PGuideTalk>, SStaticID {1});
}

PGuideMsg* PGuideMain::Menu() { return dynamic_cast<PGuideMsg*>(GetChildByIndex(0)); }
PGuideTalk* PGuideMain::Talk() { return dynamic_cast<PGuideTalk*>(GetChildByIndex(1)); }

int PGuideMain::OnInitialUpdate()
{
    SetFlags(GetFlags() | PANE_OPAQUE);
    return TMainInitPane::OnInitialUpdate();
}

// Common end of the two list openers: shows the menu if it was filled, else closes the guide.
// Callers pass true only when the menu exists, which is why it is used here without a test.
int PGuideMain::ShowFilledMenu(bool filled)
{
    if (!filled) {
        Close();
        return 0;
    }
    Menu()->Show(1, 0);
    if (PGuideTalk* talk = Talk())
        talk->Show(0, 0);
    // A list opened this way has no farewell: its close button closes the guide directly.
    g_farewellDone = true;
    return 1;
}

int PGuideMain::OpenEventList(std::vector<SGuideListEntry> const& events)
{
    PGuideMsg* menu = Menu();
    return ShowFilledMenu(menu && menu->ShowEventList(events));
}

int PGuideMain::OpenTextList(std::u16string const& title, std::u16string const& text, std::u16string const& detail)
{
    PGuideMsg* menu = Menu();
    return ShowFilledMenu(menu && menu->ShowTextList(title, text, detail));
}

// Hides the menu and starts a talk from a function name alone, with the other topic fields at
// their defaults. The talk is shown only after it has started; a failed start closes the guide.
int PGuideMain::StartFixedTalk(char16_t const* function)
{
    PGuideMsg* menu = Menu();
    PGuideTalk* talk = Talk();
    if (!menu || !talk)
        return 0;
    menu->Show(0, 0);
    SGuideData data;
    data.function = function;
    if (!talk->StartTalk(data)) {
        Close();
        return 0;
    }
    talk->Show(1, 0);
    return 1;
}

int PGuideMain::OpenGreeting(int page)
{
    if (!Menu() || !Talk())
        return 0;
    // Fills the menu while the greeting covers it, so that confirming the greeting can simply show
    // it. The result is not tested: the greeting starts even if no menu came.
    Menu()->ShowMenuDialog(page);
    return StartFixedTalk(u"GreetingDialog");
}

int PGuideMain::OpenNoGuide()
{
    if (!StartFixedTalk(u"NoGuide"))
        return 0;
    // Marks the talk as the last one, so both confirm and close end the guide without going to the
    // menu or the farewell.
    m_ending = 1;
    return 1;
}

int PGuideMain::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // Holds a reference until the method returns, as Close may drop the last other one while
    // members are still in use.
    ZRef<PGuideMain> keep(this);
    PGuideMsg* menu = Menu();
    PGuideTalk* talk = Talk();
    if (!menu || !talk)
        return 0;
    // 1. A topic row: {0, 0, 5, row, 0}.
    if (CPaneID::MatchesStaticID(id, SStaticID {0, 0, 5, 255, 0})) {
        const int row = CPaneID::GetIndex(id, 3);
        auto* item = FindById<PGuideMsgListItem>(SStaticID {0, 0, 5, row});
        auto* own = item ? dynamic_cast<SGuideData*>(item->m_itemData.get()) : nullptr;
        // Rows without data or with index 0 take the click and do nothing.
        if (!own || own->index == 0)
            return 1;
        // Works on a copy, so the topic does not depend on the list's item while the balloons
        // change.
        SGuideData topic = *own;
        menu->Show(0, 0);
        const int ok = topic.useFunction ? talk->StartTalk(topic) : talk->ShowPlainText(topic.detail);
        if (!ok) {
            Close();
            return 1;
        }
        talk->Show(1, 0);
    }
    // 2. Confirm: {1, 0, 11}.
    if (CPaneID::MatchesStaticID(id, SStaticID {1, 0, PGuideTalk::kConfirm})) {
        if (m_ending) {
            Close();
            return 1;
        }
        menu->Show(1, 0);
        talk->Show(0, 0);
    }
    // 3. Close: {1, 0, 8} or {0, 0, 7}.
    if (CPaneID::MatchesStaticID(id, SStaticID {1, 0, PGuideTalk::kClose}) ||
        CPaneID::MatchesStaticID(id, SStaticID {0, 0, PGuideMsg::kClose})) {
        // The first close brings the farewell, a later one closes. Since the flag belongs to the
        // process, a guide opened afterwards closes without a farewell too.
        if (m_ending || g_farewellDone) {
            Close();
            return 1;
        }
        menu->Show(0, 0);
        m_ending = talk->ShowGoodBye();
        // Set even when the script gives no farewell to show, so it is asked for once and not on
        // each close.
        g_farewellDone = true;
        if (m_ending == 0) {
            Close();
            return 1;
        }
        talk->Show(1, 0);
        return 1;
    }
    (void)param;
    return 0;
}

PGuideMain* FindGuideMain()
{
    CPane* root = CPaneMan::PublishedRoot();
    return root ? root->GetNthDescendant<PGuideMain>(0, false) : nullptr;
}

// Gives null when the pane cannot be created, so callers test the result before filling it.
ZRef<PGuideMain> CreateGuideMain()
{
    ZRef<PGuideMain> guide = new PGuideMain();
    if (!guide->Create(1))
        return nullptr;
    return guide;
}

// Aligns the guide with the bar's left edge, using root coordinates: a bar whose top is at 700
// puts the guide at 634. Does nothing without a bar or a guide.
void PlaceGuideAboveBar(CPane* guide)
{
    CMainBar* bar = CMainBar::Published();
    if (!guide || !bar)
        return;
    int x, y;
    bar->GetPosOnRoot(x, y);
    guide->SetPosition(x, y - kGuideAboveBar, 0);
}

bool OpenGuideEventList(std::vector<SGuideListEntry> const& list)
{
    if (!CMainBar::Published())
        return false;
    ZRef<PGuideMain> guide = CreateGuideMain();
    // Placed only after filling succeeded; on failure OpenEventList has already closed the pane.
    if (guide && guide->OpenEventList(list)) {
        PlaceGuideAboveBar(guide.get());
        return true;
    }
    return false;
}

void OpenGuideGreeting(int page)
{
    if (page == 0 || !CMainBar::Published())
        return;
    // Works as a toggle: with a guide already open the call closes it and opens no new one.
    if (PGuideMain* open = FindGuideMain()) {
        open->Close();
        return;
    }
    ZRef<PGuideMain> guide = CreateGuideMain();
    if (guide && guide->OpenGreeting(page))
        PlaceGuideAboveBar(guide.get());
}
