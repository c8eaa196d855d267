// The own fellowship's management window: grade list, join requests,
// management pane and popups, the selected member's details.
#include "client/screens/fellowship/fellowshipmembers.h"

#include "client/core/app/log.h"
#include "client/core/framework/markupescape.h"
#include "client/data/managers/fellowshipclient.h"
#include "client/data/managers/namecheck.h"
#include "client/data/managers/session.h"
#include "client/data/managers/userteaminfo.h"
#include "client/data/static/permanentdata.h"
#include "client/handlers/fellowshipmessages.h"
#include "client/net/packet.h"
#include "client/screens/fellowship/fellowship.h"
#include "client/screens/fellowship/fellowshipinfo.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/ui/common/badgeimage.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/popupmenu.h"
#include "client/ui/controls/droplist.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/screenservices.h"

namespace {

// The starting line-up's stat: the profile block's word at byte 1162 (the
// user information screens read it as the world-tour rating).
constexpr int kFmStartingStatAt = 1162;

constexpr int kFmLayoutFlags = 2;
// Message numbers as the code below uses them. 156 carries the commands built by FmCommand, and 49
// is the user-info query that 41 answers. 188 begins with a success byte, a string, three u32 and
// the sub-command. 189 begins with a sub number and a success byte. 191 begins with a kind: kind 0
// goes on with three u32 and the sub-command, kind 1 with a fellowship id.
constexpr std::uint16_t kFmCommand = 156, kFmUserInfoQuery = 49, kFmUserInfoAnswer = 41, kFmEcho = 188,
                        kFmInfo = 189, kFmPush = 191;
// The byte after the fellowship id in message 156. The same values come back in 188 and 191, where
// the lists decide by them whether to refill, so they are wire values and cannot be renumbered.
enum : std::uint8_t {
    kFmDisband = 1, kFmAccept = 2, kFmRefuse = 3, kFmGrade = 4, kFmExpel = 5, kFmAdvert = 6, kFmInvited = 7,
    kFmMotd = 8, kFmApplied = 9, kFmLeft = 10, kFmWithdrawn = 11, kFmDeleteAdvert = 16,
};
constexpr int kFmMenuOffset = 10;
constexpr char16_t kFmBg2[] = u"fellowship\\_fellowship_bg2.tga";
constexpr char16_t kFmBg3[] = u"fellowship\\_fellowship_bg3.tga";

// Turns a message parameter back into the row record. Parameter 0 and a record of another row type
// both give null, so callers have a single test. The parameter must be 0 or a real CTRLDATA
// pointer, since the cast reads the object's type.
template <class T>
T* FmRecord(std::intptr_t param)
{
    return dynamic_cast<T*>(reinterpret_cast<CTRLDATA*>(param));
}

// Takes null so that callers can pass GetChildByIndex straight in without testing for a missing
// child.
void FmShow(CPane* p, bool show)
{
    if (p)
        p->Show(show ? 1 : 0, 0);
}

std::u16string FmNumber(std::uint32_t n) { return LobbyFormat(u"%d", static_cast<int>(n)); }

// Month and day are not padded: month 3, day 5 reads "3월 5일".
std::u16string FmDate(const SYSTEMTIME& t)
{
    return LobbyFormat(u"%d년 %d월 %d일", int(t.wYear), int(t.wMonth), int(t.wDay));
}

// The grade values used below: 1 is an applicant, 3 to 5 are members, 4 being the vice-leader and
// 5 the leader. Comparisons with < rely on a higher number meaning a higher rank.
int FmOwnGrade() { return CFellowshipClient::GetInstance()->GetMember().grade; }

// A missing popup or edit box gives the same empty text as an empty box, so a caller cannot tell
// them apart.
std::u16string FmEditText(CPane* popup, int child)
{
    auto* edit = popup ? popup->GetChild<CEditCtrl>(child) : nullptr;
    return edit ? edit->GetText() : std::u16string();
}

// The user-info query of a member or applicant whose record the popup
// should open: 49 {usn, u16 11, u8 1, csn, u8 1}.
CSendPacket FmUserInfoRequest(std::uint32_t usn, std::uint32_t csn)
{
    CSendPacket p(kFmUserInfoQuery);
    p.WriteU32(usn);
    p.WriteU16(11);
    p.WriteU8(1);
    p.WriteU32(csn);
    p.WriteU8(1);
    return p;
}

// The row's single-entry menu; the user information opens from the cache
// or is asked for.
void FmUserMenu(CPane* row, const std::u16string& name, std::uint32_t usn, std::uint32_t csn)
{
    // The menu opens a third of the way across the row and halfway down, plus the offset: a row of
    // 300 by 20 gives 110, 20.
    const PANERECT r = row->GetRect();
    const std::vector<std::u16string> entries {LobbyText(u"유저정보")};
    const int chosen = CPopupMenu::Popup(row, (r.right - r.left) / 3 + kFmMenuOffset,
                                         (r.bottom - r.top) / 2 + kFmMenuOffset, 0, EscapeMarkupText(name), entries, -1);
    // The menu has one entry, so index 0 is the user information and any other result means that
    // nothing was chosen.
    if (chosen != 0)
        return;
    // The cache is looked up after the menu has closed, so a record that arrived while it was open
    // is used and no query is sent.
    if (const SUserInfoResult* info = CFellowshipClient::GetInstance()->FindMemberInfo(csn))
        ScreenServices().OpenUserInfoOf(*info);
    else
        row->SendPacket(FmUserInfoRequest(usn, csn), 0, 0);
}

// `name` appears only in the log. If Create fails, the popup is dropped with the local reference
// and the user sees nothing.
template <class T>
void FmOpenPopup(const char* name)
{
    ZRef<T> popup = new T();
    if (!popup->Create()) {
        LogError("[PFellowshipMgmt] the %s popup did not open", name);
        return;
    }
    LogInfo("[PFellowshipMgmt] %s popup shown", name);
}

// The common head of message 156: fellowship id, then sub-command. Callers append the remaining
// fields in wire order. When the head is built from a member record, its memberId supplies the
// fellowship id, while values[0] is the usn and values[1] the csn.
CSendPacket FmCommand(std::uint32_t fellowship, std::uint8_t sub)
{
    CSendPacket p(kFmCommand);
    p.WriteU32(fellowship);
    p.WriteU8(sub);
    return p;
}

// The expel confirmation's target between the question and the answer.
std::uint32_t g_expelCsn = 0;

} // namespace

// The amount shown in the advertisement's question. The command sent after it carries no amount.
std::uint32_t FellowshipAdvertCost(int nation) { return nation == 3 ? 1000 : 100000; }

// Puts a comma wherever the number of digits still to come is a multiple of three. For 100000 that
// is true at i = 3 (6 - 3 = 3), giving "100,000"; for 1000 it is true at i = 1, giving "1,000".
// The test i > 0 keeps a comma from leading numbers of three or six digits.
std::u16string FellowshipGroupedNumber(std::uint32_t n)
{
    const std::string digits = std::to_string(n);
    std::u16string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += u',';
        out += static_cast<char16_t>(digits[i]);
    }
    return out;
}

// Looks the text up in the published word data and leaves the decision to the other overload.
// Before any data is published the word check is skipped, but the bracket check still applies.
std::u16string FellowshipTypedTextRefusal(const std::u16string& text)
{
    const COBPermanentData* data = COBPermanentData::Published();
    return FellowshipTypedTextRefusal(text, data ? data->FindCurseWord(text.c_str()) : nullptr);
}

std::u16string FellowshipTypedTextRefusal(const std::u16string& text, const ZXStringW* forbidden)
{
    // The later check overwrites the earlier one: a text with both a forbidden word and a bracket
    // reports the bracket. Empty means the text is accepted.
    std::u16string error;
    if (forbidden)
        error = LobbyFormat(u"[%s] 는 사용할 수 없는 단어입니다.", ToU16String(*forbidden));
    // Other users read these texts: neither bracket may open markup.
    if (text.find(u'<') != std::u16string::npos || text.find(u'>') != std::u16string::npos)
        error = LobbyFormat(u"[%s] 는 사용할 수 없는 단어입니다.", std::u16string(u"＜"));
    // For either bracket the message names the full-width form, which cannot open markup in the
    // message box itself.
    return error;
}

// `button` is a child index of the management pane. Disbanding needs the leader, the other buttons
// the leader or vice-leader.
bool FellowshipMgmtAllowed(int button, int grade)
{
    if (button == PFellowshipMgmt::kDisband)
        return grade == 5;
    return grade == 4 || grade == 5;
}

// ---- the grade list

bool SameRecord(const SFellowshipClassListItem& a, const SFellowshipClassListItem& b)
{
    return a.name == b.name && a.level == b.level && a.score == b.score && a.grade == b.grade && a.text == b.text &&
           a.usn == b.usn;
}

// Numeric columns get numeric keys, so level 9 sorts before level 10, which text keys would
// reverse. Columns beyond the fifth share one empty key and so give no order.
SSortKey GetSortKey(const SFellowshipClassListItem& item, int column)
{
    switch (column) {
    case 0: return SSortKey(ZXStringW(item.name.c_str(), static_cast<int>(item.name.size())));
    case 1: return SSortKey(static_cast<std::int32_t>(item.level));
    case 2: return SSortKey(static_cast<std::int32_t>(item.score));
    case 3: return SSortKey(static_cast<std::int32_t>(item.grade));
    case 4: return SSortKey(ZXStringW(item.text.c_str(), static_cast<int>(item.text.size())));
    default: return SSortKey(ZXStringW());
    }
}

int CMemeberGradeComboCtrl::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    // The box's own programmatic selection comes without a source.
    if (!id)
        return 1;
    // Only the combo's own drop list may change a grade. A selection change from any other child
    // is swallowed here.
    CPane* source = FindPaneByID(id);
    if (!source || source != FindMainList(this, false))
        return 1;
    // The shown grade stays until the server's answer refills the list;
    // the drop list closes so that the question's box is not covered.
    CloseMainList(this);
    // The combo does not hold the member, so the question is handed to the nearest enclosing row,
    // which does.
    for (CPane* p = GetParent(); p; p = p->GetParent())
        if (auto* row = dynamic_cast<PFellowshipClassListItem*>(p)) {
            // The low byte of the parameter is the entry's position in the combo, not a grade.
            // PickGrade translates it: position 1 holds grade 4.
            row->PickGrade(static_cast<int>(param & 0xFF));
            break;
        }
    return 1;
}

PFellowshipClassListItem::PFellowshipClassListItem()
{
    // The grade child has to be created as this class, because the typed GetChild lookups of the
    // row and of PFellowshipClass ask for it.
    RegisterChildCreator(&NewPane<CMemeberGradeComboCtrl>, SStaticID {kGrade});
}

void PFellowshipClassListItem::OnUpdate()
{
    // The fields tested here are those OnChildItemData copied from the record. An empty row has
    // csn 0 and hides its controls.
    const bool empty = csn == 0;
    // Expelling is offered only against a lower grade: the leader sees the button on grades 3 and
    // 4, the vice-leader on grade 3, and a grade 3 member on no row.
    FmShow(GetChildByIndex(kExpel), !empty && grade < FmOwnGrade());
    // The icon's two states: the vice-leader's and the leader's picture.
    if (CPane* icon = GetChildByIndex(kIcon)) {
        icon->Show(!empty && (grade == 4 || grade == 5) ? 1 : 0, 0);
        if (grade == 4 || grade == 5)
            icon->SetBkImage(grade == 4 ? u"fellowship\\_master1.tga" : u"fellowship\\_master.tga", 0, 0);
    }
    FmShow(GetChildByIndex(kGrade), !empty);
    CInrCtrl::OnUpdate();
}

int PFellowshipClassListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // A null id means the record is for this row itself. With an id it belongs to a child and goes
    // to the base class untouched.
    auto* row = id ? nullptr : FmRecord<SFellowshipClassListItem>(param);
    if (!row)
        return CInrCtrl::OnChildItemData(id, param);
    const bool empty = row->csn == 0 && row->usn == 0;
    if (auto* combo = GetChild<CMemeberGradeComboCtrl>(kGrade)) {
        // The row is being given another record, so an open list would belong to the previous
        // member. It is closed before its entries are replaced.
        CloseDropLists(combo);
        combo->ResetContent();
        // The entries are added in grade order with the grade as their data, so position = grade -
        // 3. The selection below and PickGrade both depend on this.
        for (int g = 3; g <= 5; ++g)
            combo->AddItem(CFellowshipClient::GetGradeName(g), g, 0, 0, u"");
        // Grade 5 selects position 2. An empty row, or a grade outside 3 to 5, selects nothing.
        if (!empty && row->grade >= 3 && row->grade <= 5)
            combo->SetCurSel(row->grade - 3, 1);
        else
            combo->SetCurSel(-1, 0);
        CloseDropLists(combo);
    }
    // The name and text come from users and the panes read markup, so both are escaped for
    // display. The `name` field below keeps the raw text, and its users escape it themselves.
    SetPaneText(GetChildByIndex(kName), EscapeMarkupText(row->name));
    SetPaneText(GetChildByIndex(kLevel), empty ? u"" : FmNumber(row->level));
    SetPaneText(GetChildByIndex(kScore), empty ? u"" : FmNumber(row->score));
    SetPaneText(GetChildByIndex(kText), EscapeMarkupText(row->text));
    // Kept for OnUpdate, the expulsion and the menu, which run long after this record was handed
    // over. Rows are reused, so these fields change whenever the list is refilled, paged or
    // sorted.
    csn = row->csn;
    grade = row->grade;
    usn = row->usn;
    name = row->name;
    return CInrCtrl::OnChildItemData(id, param);
}

void PFellowshipClassListItem::SelectRow()
{
    if (auto* button = GetChild<CRawBtnCtrl>(kRowButton))
        button->SetCheck(1, 1);
}

// Takes a position in the grade combo, checks that the change is possible, asks the user and sends
// the request. Nothing changes locally: the list is refilled when the server reports the change in
// 188 or 191.
void PFellowshipClassListItem::PickGrade(int entry)
{
    SelectRow();
    CFellowshipClient* model = CFellowshipClient::GetInstance();
    if (model->GetMember().grade != 5) {
        LobbyHost().ShowMessage(LobbyText(kFellowshipNoPermission), 1);
        return;
    }
    // The record is fetched again from the model, since the member may have left since the row was
    // filled. In that case nothing is sent.
    ZRef<Fellowship::Member> member = model->GetTeamMember(csn);
    auto* combo = GetChild<CMemeberGradeComboCtrl>(kGrade);
    if (!member || !combo || entry < 0 || entry >= static_cast<int>(combo->Items().size()))
        return;
    const int newGrade = combo->Items()[static_cast<std::size_t>(entry)].data;
    // Picking the grade the member already has ends here, without a question.
    if (newGrade == member->grade)
        return;
    // Past the permission check the user is the leader, so a grade 5 target is the leader's own
    // row. The leader gives the grade up only by appointing somebody else.
    if (member->grade == 5) {
        LobbyHost().ShowMessage(LobbyText(u"원정대장이 자신에게 직급부여 할 수 없습니다."), 1);
        return;
    }
    const std::u16string nick = EscapeMarkupText(ToU16String(member->name));
    const std::u16string gradeName = CFellowshipClient::GetGradeName(newGrade);
    // Appointing a new leader also demotes the user, so that question names both people: the
    // member who becomes leader and the user who becomes vice-leader.
    const std::u16string question =
        newGrade == 5
            ? LobbyFormat(u"<font color='blue'>%s</font>님을 <font color='red'>%s</font>으로 임명하시겠습니까? "
                          u"(<font color='green'>%s</font>님은 <font color='green'>부원정대장</font>으로 변경됩니다.)",
                          nick, gradeName, EscapeMarkupText(ToU16String(CMyInfo::GetInstance()->GetNickname())))
            : LobbyFormat(u"<font color = blue>%s</font>님을 <font color = red>%s</font> 등급으로 변경합니다", nick,
                          gradeName);
    if (!LobbyHost().ShowMessage(question, 3))
        return;
    // The body is fellowship id, sub-command 4, usn, csn, old grade, new grade. Making a grade 3
    // member vice-leader ends with the bytes 3 and 4.
    CSendPacket p = FmCommand(member->memberId, kFmGrade);
    p.WriteU32(member->values[0]);
    p.WriteU32(member->values[1]);
    p.WriteU8(static_cast<std::uint8_t>(member->grade));
    p.WriteU8(static_cast<std::uint8_t>(newGrade));
    SendPacket(p, 0, 0);
    LogInfo("[PFellowshipClass] grade of %u: %d -> %d asked", member->values[1], member->grade, newGrade);
}

// Asks first and checks the target afterwards, so the checks see the state at the moment of
// sending.
void PFellowshipClassListItem::Expel()
{
    CFellowshipClient* model = CFellowshipClient::GetInstance();
    const int own = model->GetMember().grade;
    if (own != 5 && own != 4) {
        LobbyHost().ShowMessage(LobbyText(kFellowshipNoPermission), 1);
        return;
    }
    // While the question is open, a refill may give this row another member. The target is
    // therefore kept outside the row and is not read from `csn` after the answer.
    g_expelCsn = csn;
    const std::u16string question = LobbyFormat(
        u"<font color = 'red'>추방하면 대원이 보유한 시즌점수가 팀에서 빠져나갑니다.</font>\n<font color "
        u"='blue'>%s</font>님을 원정대에서 추방 하시겠습니까?",
        EscapeMarkupText(name));
    if (!LobbyHost().ShowMessage(question, 3))
        return;
    // Member and season are read only after the answer, because either can change while the box is
    // open. A member who has gone ends the request silently.
    ZRef<Fellowship::Member> member = model->GetTeamMember(g_expelCsn);
    const Fellowship::Season* season = model->CurrentSeason();
    // No current season gives 0, which the test for serial <= 0 turns into a message instead of a
    // request.
    const std::int32_t serial = season ? season->id : 0;
    if (!member)
        return;
    if (member->grade == 5) {
        LobbyHost().ShowMessage(LobbyText(u"원정대장은 추방될 수 없습니다."), 1);
        return;
    }
    if (serial <= 0) {
        LobbyHost().ShowMessage(LobbyText(u"지금은 추방할 수 없습니다."), 1);
        return;
    }
    // The body is fellowship id, sub-command 5, usn, csn and the id of the current season.
    CSendPacket p = FmCommand(member->memberId, kFmExpel);
    p.WriteU32(member->values[0]);
    p.WriteU32(member->values[1]);
    p.WriteU32(static_cast<std::uint32_t>(serial));
    SendPacket(p, 0, 0);
    LogInfo("[PFellowshipClass] expulsion of %u asked", member->values[1]);
}

int PFellowshipClassListItem::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // A click on any child selects the row first, so the details shown for the selection match the
    // row being acted on.
    SelectRow();
    if (CPaneID::IsDirect(id, kExpel)) {
        // The question's box runs its own loop: keep the row alive.
        ZRef<CPane> keep(this);
        Expel();
        CInrCtrl::OnChildBtnClicked(id, param);
        return 1;
    }
    return CInrCtrl::OnChildBtnClicked(id, param);
}

int PFellowshipClassListItem::OnChildRClicked(CPaneID* id, std::intptr_t param)
{
    (void)id, (void)param;
    SelectRow();
    // An empty row takes the click but opens no menu.
    if (csn == 0)
        return 1;
    // The menu returns only once it is closed, and a refill may drop the row meanwhile. The
    // reference keeps `this` valid until then.
    ZRef<CPane> keep(this);
    FmUserMenu(this, name, usn, csn);
    return 1;
}

PFellowshipClass::PFellowshipClass()
{
    RegisterChildCreator(&NewPane<PFellowshipClassList>, SStaticID {kList});
    RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {kPager});
}

int PFellowshipClass::OnInitialUpdate()
{
    // The rows are filled before the base class does its initial update, so that it already finds
    // them in the list.
    Refill();
    UpdateAll();
    return Auto::OnInitialUpdate();
}

void PFellowshipClass::OnUpdate()
{
    auto* list = GetChild<PFellowshipClassList>(kList);
    // Counts the rows of the list, that is the members of grade 3 to 5 that Refill accepted, not
    // the team's whole record.
    SetPaneText(GetChildByIndex(kTotal),
                LobbyFormat(u"총  <font color='red'>%d</font> 명", list ? list->ItemCount() : 0));
    Auto::OnUpdate();
}

int PFellowshipClass::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // The sixth column keeps no order.
    if (CPaneID::IsDirect(id, kNoOrderButton))
        return 1;
    return Auto::OnChildBtnClicked(id, param);
}

// Rebuilds the rows from the model, never from a packet, so the model must have taken in a message
// before this runs for it.
void PFellowshipClass::Refill()
{
    auto* list = GetChild<PFellowshipClassList>(kList);
    if (!list)
        return;
    CFellowshipClient* model = CFellowshipClient::GetInstance();
    const Fellowship::Team* team = model->MyTeam();
    // Without a team the existing rows are left as they are and only refreshed.
    if (team) {
        list->Items().RemoveAll();
        const COBPermanentData* data = COBPermanentData::Published();
        for (const auto& entry : team->members) {
            const ZRef<Fellowship::Member>& m = entry.value;
            // Null records and grades outside 3 to 5 get no row.
            if (!m || m->grade < 3 || m->grade > 5)
                continue;
            ZRef<SFellowshipClassListItem> row = new SFellowshipClassListItem();
            // A member whose user information has not arrived still gets a row, with the
            // looking-up text for name and text and level 0. The answer 41 for that member
            // triggers a refill that replaces them.
            if (const SUserInfoResult* info = model->FindMemberInfo(m->values[1])) {
                row->name = ToU16String(info->profile.GetNickname());
                const auto experience = static_cast<std::int16_t>(info->profile.GetExperience());
                // The level is derived from the experience through the published data; without
                // that data it is 0.
                row->level = data ? static_cast<std::uint32_t>(data->GetManagerLevel(experience)) : 0;
                row->text = ToU16String(info->name);
            } else {
                row->name = row->text = LobbyText(kFellowshipLookingUp);
            }
            row->score = m->value;
            row->grade = static_cast<std::uint8_t>(m->grade);
            row->csn = m->values[1];
            row->usn = m->values[0];
            list->Items().Add(row);
        }
    }
    list->RefreshItems(1);
}

std::uint32_t PFellowshipClass::SelectedCsn()
{
    auto* list = GetChild<PFellowshipClassList>(kList);
    return list ? list->Current().csn : 0;
}

void PFellowshipClass::CloseDropLists()
{
    auto* list = GetChild<PFellowshipClassList>(kList);
    if (!list)
        return;
    // The rows are children 0 to kFellowshipClassRows - 1 of the list. The free function needs its
    // leading :: below because this method has the same name and hides it.
    for (int r = 0; r < kFellowshipClassRows; ++r)
        if (auto* row = list->GetChild<PFellowshipClassListItem>(r))
            if (auto* combo = row->GetChild<CMemeberGradeComboCtrl>(PFellowshipClassListItem::kGrade))
                ::CloseDropLists(combo);
}

int PFellowshipClass::OnPacket(int type, CInPacket& packet)
{
    // The base class may read from the packet before declining it. The position is saved here and
    // restored below, so that the cases start at the first byte of the body.
    const std::uint32_t start = packet.GetReadPos();
    if (const int r = Auto::OnPacket(type, packet))
        return r;
    packet.SetReadPos(start);
    CFellowshipClient* model = CFellowshipClient::GetInstance();
    // The sub-commands after which the member list or a grade in it may differ. Others, such as
    // the message of the day, leave the rows alone.
    const auto refillsOn = [](std::uint8_t sub) {
        return sub == kFmAccept || sub == kFmGrade || sub == kFmExpel || sub == kFmInvited || sub == kFmLeft;
    };
    bool refill = false;
    switch (type) {
    case kFmUserInfoAnswer: {
        SUserInfoResult info;
        ReadUserTeamInfo(info, packet);
        // Answers about people outside the team, applicants included, do not touch this list.
        refill = model->IsTeamMember(info.profile.GetUserId());
        break;
    }
    case kFmEcho: {
        // The string and the three numbers are not needed, but they must be read in this order to
        // reach the sub-command behind them.
        const std::uint8_t succeeded = packet.ReadU8();
        packet.ReadString();
        packet.ReadU32();
        packet.ReadU32();
        packet.ReadU32();
        refill = succeeded != 0 && refillsOn(packet.ReadU8());
        break;
    }
    case kFmInfo: {
        const std::uint8_t sub = packet.ReadU8();
        // The success byte is read only for subs 2 and 3; any other sub leaves the rest of the
        // packet unread.
        refill = (sub == 2 || sub == 3) && packet.ReadU8() != 0;
        break;
    }
    case kFmPush: {
        const std::uint8_t kind = packet.ReadU8();
        // Kind 0 reports an event laid out like the tail of 188, but without a success byte. Kind
        // 1 names one fellowship and matters only when it is the user's own.
        if (kind == 0) {
            packet.ReadU32();
            packet.ReadU32();
            packet.ReadU32();
            refill = refillsOn(packet.ReadU8());
        } else if (kind == 1) {
            refill = packet.ReadU32() == model->MyFellowshipId();
        }
        break;
    }
    default: break;
    }
    if (refill) {
        Refill();
        UpdateAll();
        LogInfo("[PFellowshipClass] refilled: %d members", GetChild<PFellowshipClassList>(kList)
                                                                ? GetChild<PFellowshipClassList>(kList)->ItemCount()
                                                                : 0);
    }
    // Returns 0 even after a refill, so the packet does not count as consumed here.
    return 0;
}

// ---- the join requests

bool SameRecord(const SFellowshipJoinListItem& a, const SFellowshipJoinListItem& b)
{
    return a.dateText == b.dateText && a.name == b.name && a.csn == b.csn && a.usn == b.usn;
}

SSortKey GetSortKey(const SFellowshipJoinListItem& item, int column)
{
    // The conditional produces a temporary string, since its last branch is one. Binding it to the
    // const reference keeps it alive until the key has been built.
    const std::u16string& s = column == 0 ? item.dateText : column == 1 ? item.name : std::u16string();
    return SSortKey(ZXStringW(s.c_str(), static_cast<int>(s.size())));
}

int PFellowshipJoinListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    auto* row = id ? nullptr : FmRecord<SFellowshipJoinListItem>(param);
    if (row) {
        // An empty row clears its sentence, and its csn of 0 makes OnUpdate hide both buttons.
        const bool empty = row->csn == 0 && row->usn == 0;
        SetPaneText(GetChildByIndex(kSentence),
                    empty ? u""
                          : LobbyFormat(u"<font color='lightblue'>%s</font> ", EscapeMarkupText(row->name)) +
                                LobbyText(u"  님이 가입을 신청하셨습니다."));
        SetPaneText(GetChildByIndex(kDate), row->dateText);
        csn = row->csn;
        usn = row->usn;
        name = row->name;
    }
    return CInrCtrl::OnChildItemData(id, param);
}

void PFellowshipJoinListItem::OnUpdate()
{
    CFellowshipClient* model = CFellowshipClient::GetInstance();
    const int grade = model->GetMember().grade;
    // Only the leader and vice-leader may decide on a request, and only on a row that holds one.
    const bool manager = csn != 0 && (grade == 4 || grade == 5);
    // Accepting disappears once the team has kFellowshipMaxMembers members, while refusing stays
    // possible. Without a team the accept button keeps its present state.
    if (const Fellowship::Team* team = model->MyTeam())
        FmShow(GetChildByIndex(kAccept), manager && team->members.GetCount() < kFellowshipMaxMembers);
    FmShow(GetChildByIndex(kRefuse), manager);
    CInrCtrl::OnUpdate();
}

void PFellowshipJoinListItem::SelectRow()
{
    if (auto* button = GetChild<CRawBtnCtrl>(kRowButton))
        button->SetCheck(1, 1);
}

int PFellowshipJoinListItem::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    SelectRow();
    const bool accept = CPaneID::IsDirect(id, kAccept), refuse = CPaneID::IsDirect(id, kRefuse);
    if (accept || refuse) {
        // The applicant is looked up at the time of the click. If the request has been withdrawn
        // meanwhile, nothing is sent.
        if (ZRef<Fellowship::Member> applicant = CFellowshipClient::GetInstance()->GetApplicant(csn)) {
            // The body is fellowship id, sub-command 2 or 3, usn, csn. The row stays until the
            // server's 188 or 191 makes the list refresh.
            CSendPacket p = FmCommand(applicant->memberId, accept ? kFmAccept : kFmRefuse);
            p.WriteU32(applicant->values[0]);
            p.WriteU32(applicant->values[1]);
            SendPacket(p, 0, 0);
            LogInfo("[PFellowshipJoin] %s of %u sent", accept ? "acceptance" : "refusal", applicant->values[1]);
        }
    }
    CInrCtrl::OnChildBtnClicked(id, param);
    return 0;
}

int PFellowshipJoinListItem::OnChildRClicked(CPaneID* id, std::intptr_t param)
{
    (void)id, (void)param;
    SelectRow();
    if (csn != 0) {
        ZRef<CPane> keep(this);
        FmUserMenu(this, name, usn, csn);
    }
    return 0;
}

PFellowshipJoin::PFellowshipJoin()
{
    RegisterChildCreator(&NewPane<PFellowshipJoinList>, SStaticID {kList});
    RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {kPager});
}

int PFellowshipJoin::OnInitialUpdate()
{
    Refresh();
    return Auto::OnInitialUpdate();
}

void PFellowshipJoin::Refresh()
{
    auto* list = GetChild<PFellowshipJoinList>(kList);
    if (!list)
        return;
    CFellowshipClient* model = CFellowshipClient::GetInstance();
    // As in the grade list, having no team leaves the old rows in place.
    if (const Fellowship::Team* team = model->MyTeam()) {
        list->Items().RemoveAll();
        for (const auto& entry : team->others) {
            const ZRef<Fellowship::Member>& m = entry.value;
            // Applicants are the records of grade 1 in `others`. Unlike the grade list, which
            // shows a placeholder, one without user information is left out until the answer 41
            // brings it and the list is refreshed.
            if (!m || m->grade != 1 || !model->FindMemberInfo(m->values[1]))
                continue;
            ZRef<SFellowshipJoinListItem> row = new SFellowshipJoinListItem();
            row->name = ToU16String(m->name);
            row->dateText = FmDate(m->time);
            row->csn = m->values[1];
            row->usn = m->values[0];
            list->Items().Add(row);
        }
    }
    list->RefreshItems(1);
}

// Rebuilds the rows and then updates the whole pane, so that the rows' buttons are decided anew as
// well.
void PFellowshipJoin::RefreshTree()
{
    Refresh();
    UpdateAll();
    auto* list = GetChild<PFellowshipJoinList>(kList);
    LogInfo("[PFellowshipJoin] refreshed: %d applicants", list ? list->ItemCount() : 0);
}

std::uint32_t PFellowshipJoin::GetSelectedCsn()
{
    auto* list = GetChild<PFellowshipJoinList>(kList);
    return list ? list->Current().csn : 0;
}

// Reads the part that 188 and 191 share: a number not needed here, the csn, the fellowship id and
// the sub-command. The packet must stand just behind the string of 188 or the kind byte of 191.
void PFellowshipJoin::OnEvent(CInPacket& packet, bool succeeded)
{
    packet.ReadU32();
    const std::uint32_t csn = packet.ReadU32();
    const std::uint32_t fellowship = packet.ReadU32();
    const std::uint8_t sub = packet.ReadU8();
    if (!succeeded)
        return;
    CFellowshipClient* model = CFellowshipClient::GetInstance();
    // Acceptance and refusal count only for the user's own fellowship. A new application counts
    // only if the model already lists that csn as an applicant, and a withdrawal always refreshes.
    if (((sub == kFmAccept || sub == kFmRefuse) && fellowship == model->MyFellowshipId()) ||
        (sub == kFmApplied && model->IsApplicant(csn)) || sub == kFmWithdrawn)
        RefreshTree();
}

int PFellowshipJoin::OnPacket(int type, CInPacket& packet)
{
    // The position is restored after the base class has looked at the packet, because the cases
    // below read it from the start.
    const std::uint32_t start = packet.GetReadPos();
    if (Auto::OnPacket(type, packet))
        return 1;
    packet.SetReadPos(start);
    CFellowshipClient* model = CFellowshipClient::GetInstance();
    switch (type) {
    case kFmUserInfoAnswer: {
        SUserInfoResult info;
        ReadUserTeamInfo(info, packet);
        if (model->IsApplicant(info.profile.GetUserId()))
            RefreshTree();
        break;
    }
    case kFmEcho: {
        const std::uint8_t succeeded = packet.ReadU8();
        packet.ReadString();
        OnEvent(packet, succeeded != 0);
        break;
    }
    case kFmInfo: {
        const std::uint8_t sub = packet.ReadU8();
        // Here the success byte is read for any sub, and 0 ends the handling before a body is
        // parsed.
        if (packet.ReadU8() == 0)
            break;
        if (sub == 2) {
            Fellowship::Team team;
            team.Read(packet);
            // Sub 2 carries a whole team, whose values[0] is the fellowship id. The signed test
            // keeps an id of 0 from matching when the user's own id is 0 too.
            if (static_cast<std::int32_t>(team.data.values[0]) > 0 && team.data.values[0] == model->MyFellowshipId())
                RefreshTree();
        } else if (sub == 3) {
            // Sub 3 carries a single member record. Only the csn in values[1] is used, to ask the
            // model whether this is an applicant.
            Fellowship::Member m;
            m.Read(packet);
            if (model->IsApplicant(m.values[1]))
                RefreshTree();
        }
        break;
    }
    case kFmPush:
        // Only kind 0 has the shared layout. It carries no success byte, so it is passed on as
        // succeeded.
        if (packet.ReadU8() == 0)
            OnEvent(packet, true);
        break;
    default: break;
    }
    return 0;
}

// ---- the management pane and its popups

int PFellowshipMgmt::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // Only a click on a direct child is one of the pane's buttons. Deeper paths give -1 and fall
    // through to the base class.
    const int child = CPaneID::Length(id) == 1 ? DirectChildIndex(id) : -1;
    // Relies on the five buttons from kMotd to kDeleteAdvert having adjacent indices. Deletion is
    // the default case of the switch, so a new child placed in this range needs a case of its own
    // or it would ask to delete the advertisement.
    if (child < kMotd || child > kDeleteAdvert)
        return CInrCtrl::OnChildBtnClicked(id, param);
    // The message boxes and popups opened below can outlast the pane, so a reference is held until
    // the method returns.
    ZRef<CPane> keep(this);
    if (!FellowshipMgmtAllowed(child, FmOwnGrade())) {
        LobbyHost().ShowMessage(LobbyText(kFellowshipNoPermission), 1);
        return 1;
    }
    switch (child) {
    case kMotd: FmOpenPopup<PFellowshipMotdPopup>("message of the day"); break;
    case kAdvertise: FmOpenPopup<PFellowshipAdvertisePopup>("advertisement"); break;
    case kInvite: FmOpenPopup<PFellowshipInvitePopup>("invitation"); break;
    case kDisband: FmOpenPopup<PFellowshipRemovePopup>("disband"); break;
    default:
        if (LobbyHost().ShowMessage(LobbyText(u"원정대 모집공고를 정말 <font color='red'>삭제</font>하시겠습니까?"),
                                    3)) {
            // Deleting needs nothing beyond the head: fellowship id and sub-command 16.
            SendPacket(FmCommand(CFellowshipClient::GetInstance()->MyFellowshipId(), kFmDeleteAdvert), 0, 0);
            LogInfo("[PFellowshipMgmt] advertisement deletion sent");
        }
        break;
    }
    return 1;
}

PFellowshipInputPopup::PFellowshipInputPopup(const char16_t* layout) : FellowshipPopupBase(layout, kFmLayoutFlags) {}

// OK runs the derived popup's Confirm, which itself decides whether to close, so a rejected text
// can stay on screen for correction. Cancel closes without sending anything.
int PFellowshipInputPopup::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kOk)) {
        Confirm();
        return 1;
    }
    if (CPaneID::IsDirect(id, kCancel)) {
        Close();
        return 1;
    }
    return FellowshipPopupBase::OnChildBtnClicked(id, param);
}

PFellowshipRemovePopup::PFellowshipRemovePopup() : PFellowshipInputPopup(u"xml\\_fellowship_remove_popup.xml") {}

int PFellowshipRemovePopup::OnInitialUpdate()
{
    SetPaneText(GetChildByIndex(kTitle), LobbyText(u"원정대 해체"));
    // The typed text is compared with kFellowshipDisbandWord, not with this sentence, so the word
    // quoted here and the constant have to agree.
    SetPaneText(GetChildByIndex(kInstruction),
                LobbyText(u"원정대 해체를 원하시면  <font color='blue'>'vzrl'</font>를 입력하세요."));
    return PFellowshipInputPopup::OnInitialUpdate();
}

void PFellowshipRemovePopup::Confirm()
{
    ZRef<CPane> keep(this);
    // The match is exact: another letter case or one extra blank counts as a cancellation. The
    // popup closes either way, so a mistyped word means opening it again.
    if (FmEditText(this, kEdit) == LobbyText(kFellowshipDisbandWord)) {
        SendPacket(FmCommand(CFellowshipClient::GetInstance()->MyFellowshipId(), kFmDisband), 0, 0);
        LogInfo("[PFellowshipRemovePopup] disbanding sent");
    } else {
        LogInfo("[PFellowshipRemovePopup] disbanding cancelled");
        LobbyHost().ShowMessage(LobbyText(u"해체가 취소되었습니다."), 1);
    }
    Close();
}

PFellowshipInvitePopup::PFellowshipInvitePopup() : PFellowshipInputPopup(u"xml\\_fellowship_invite_popup.xml") {}

void PFellowshipInvitePopup::Confirm()
{
    ZRef<CPane> keep(this);
    const std::u16string name = FmEditText(this, kEdit);
    // The validator returns the message to show, or an empty string for an acceptable name. On an
    // error the popup stays open with the typed name.
    const ZXStringW error = ValidateNameText(ZXStringW(name.c_str(), static_cast<int>(name.size())),
                                             ZXStringW(LobbyText(u"감독 이름").c_str()));
    if (!error.IsEmpty()) {
        LobbyHost().ShowMessage(ToU16String(error), 1);
        return;
    }
    // Only the name is known at this point, so the two numbers of the request are 0.
    SendPacket(CFellowshipClient::GetInstance()->InviteRequest(0, 0, name), 0, 0);
    LogInfo("[PFellowshipInvitePopup] invitation sent");
    Close();
}

PFellowshipMotdPopup::PFellowshipMotdPopup() : PFellowshipInputPopup(u"xml\\_fellowship_MOTD_popup.xml") {}

int PFellowshipMotdPopup::OnInitialUpdate()
{
    const Fellowship::TeamData* own = CFellowshipClient::GetInstance()->GetMyTeamData();
    // The edit starts with the team's current text, or empty when the own team's data is not
    // there.
    if (auto* edit = GetChild<CEditCtrl>(kEdit))
        edit->SetText(own ? ToU16String(own->texts[4]) : std::u16string(), 0);
    return PFellowshipInputPopup::OnInitialUpdate();
}

void PFellowshipMotdPopup::Confirm()
{
    ZRef<CPane> keep(this);
    const std::u16string text = FmEditText(this, kEdit);
    const std::u16string error = FellowshipTypedTextRefusal(text);
    // A refused text leaves the popup open, so the user can change it without typing it again.
    if (!error.empty()) {
        LobbyHost().ShowMessage(error, 1);
        return;
    }
    // Membership is checked when the text is sent, since it may have ended while the popup was
    // open. Nothing is sent then.
    const Fellowship::Member& own = CFellowshipClient::GetInstance()->GetMember();
    if (!own.IsMember())
        return;
    CSendPacket p = FmCommand(own.memberId, kFmMotd);
    p.WriteString(text.c_str(), text.size());
    // The only command here that passes the echo's number and a timeout with it; the others pass 0
    // for both.
    SendPacket(p, kFmEcho, kFellowshipMotdTimeoutMs);
    // Only the length goes to the log, not the text.
    LogInfo("[PFellowshipMotdPopup] message of the day sent (%zu characters)", text.size());
    Close();
}

PFellowshipAdvertisePopup::PFellowshipAdvertisePopup()
    : PFellowshipInputPopup(u"xml\\_fellowship_advertise_popup.xml")
{
}

int PFellowshipAdvertisePopup::OnInitialUpdate()
{
    const Fellowship::TeamData* own = CFellowshipClient::GetInstance()->GetMyTeamData();
    if (auto* edit = GetChild<CEditCtrl>(kEdit)) {
        edit->SetText(own ? ToU16String(own->texts[4]) : std::u16string(), 0);
        // Limits typing; Confirm tests the length again before sending.
        edit->SetMaxText(kFellowshipAdvertMaxChars);
    }
    return PFellowshipInputPopup::OnInitialUpdate();
}

void PFellowshipAdvertisePopup::Confirm()
{
    ZRef<CPane> keep(this);
    const std::u16string text = FmEditText(this, kEdit);
    // The message spells out 200, so it has to change together with kFellowshipAdvertMaxChars.
    if (text.size() > static_cast<std::size_t>(kFellowshipAdvertMaxChars)) {
        LobbyHost().ShowMessage(LobbyText(u"모집 공고는 <font color='red'>200</font>글자까지만\n 쓸 수 있습니다."), 1);
        return;
    }
    const std::u16string error = FellowshipTypedTextRefusal(text);
    if (!error.empty()) {
        LobbyHost().ShowMessage(error, 1);
        return;
    }
    // The price depends on the nation: for nation 3 the question shows "1,000", otherwise
    // "100,000".
    const std::u16string question = LobbyFormat(
        u"모집 공고는 <font color='red'>최근에 등록한 100개 까지</font>만 보여지며,\n공고 등록 이후에 다른 원정대가 "
        u"새로 등록한\n 공고가 100개 이상이 될 경우 내가 등록했던 공고는 <font color='red'>밀려나 사라집니다</font>.\n "
        u"모집 공고 등록에는 <font color='red'>%s LP</font>가 소비됩니다.\n 등록 하시겠습니까?",
        FellowshipGroupedNumber(FellowshipAdvertCost(LobbyHost().Nation())));
    // Declining the price closes the popup and drops the text, whereas a refused text above leaves
    // it open.
    if (!LobbyHost().ShowMessage(question, 3)) {
        Close();
        return;
    }
    // Read after the question has been answered, because the user may have left the fellowship
    // while it was open.
    const Fellowship::Member& own = CFellowshipClient::GetInstance()->GetMember();
    if (!own.IsMember())
        return;
    CSendPacket p = FmCommand(own.memberId, kFmAdvert);
    p.WriteString(text.c_str(), text.size());
    SendPacket(p, 0, 0);
    LogInfo("[PFellowshipAdvertisePopup] advertisement sent (%zu characters)", text.size());
    Close();
}

// ---- the window

PFellowshipMembers::PFellowshipMembers()
{
    RegisterChildCreator(&NewPane<CSelCtrl>, SStaticID {kTabs});
    RegisterChildCreator(&NewPane<PFellowshipClass>, SStaticID {kClass});
    RegisterChildCreator(&NewPane<PFellowshipJoin>, SStaticID {kJoin});
    RegisterChildCreator(&NewPane<PFellowshipMgmt>, SStaticID {kMgmt});
    RegisterChildCreator(&NewPane<CImgDuoLayer>, SStaticID {kBadge});
}

int PFellowshipMembers::OnInitialUpdate()
{
    if (auto* tabs = GetChild<CSelCtrl>(kTabs))
        tabs->SelectItem(0, 1, 1);
    FmShow(GetChildByIndex(kClass), true);
    FmShow(GetChildByIndex(kJoin), false);
    FmShow(GetChildByIndex(kMgmt), false);
    if (CPane* bg = GetChildByIndex(kBackground))
        bg->SetBkImage(kFmBg2, 0, 0);
    return Base::OnInitialUpdate();
}

// Shows one of the three contents and takes over that content's own selection, so coming back to a
// tab brings back the details of the member selected there.
void PFellowshipMembers::ShowTab(int tab)
{
    FmShow(GetChildByIndex(kClass), tab == 0);
    FmShow(GetChildByIndex(kJoin), tab == 1);
    FmShow(GetChildByIndex(kMgmt), tab == 2);
    if (CPane* bg = GetChildByIndex(kBackground))
        bg->SetBkImage(tab == 2 ? kFmBg3 : kFmBg2, 0, 0);
    if (tab == 0) {
        auto* grades = GetChild<PFellowshipClass>(kClass);
        selectedCsn = grades ? grades->SelectedCsn() : 0;
    } else if (tab == 1) {
        auto* join = GetChild<PFellowshipJoin>(kJoin);
        selectedCsn = join ? join->GetSelectedCsn() : 0;
    } else {
        // The management tab has no list, so the details are cleared.
        selectedCsn = 0;
    }
    // Must come after selectedCsn has been set, since the details are drawn from it.
    ShowSelectedMember();
    LogInfo("[PFellowshipMembers] tab %d", tab);
}

int PFellowshipMembers::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (!CPaneID::IsDirect(id, kTabs))
        return Base::OnChildSelChanged(id, param);
    if (auto* tabs = GetChild<CSelCtrl>(kTabs))
        ShowTab(tabs->GetCurSel());
    return 1;
}

int PFellowshipMembers::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // The close button does not close this pane: it leads back to the lobby through the fellowship
    // screen.
    if (CloseButton() && GetPaneID() && IsCloseClick(this, CloseButton(), id)) {
        CFellowship* screen = nullptr;
        for (CPane* p = GetParent(); p && !screen; p = p->GetParent())
            screen = dynamic_cast<CFellowship*>(p);
        // The way runs from the enclosing CFellowship to its information pane and on to that
        // pane's kBe child. If any step is missing, the click is still consumed but nothing
        // happens.
        CPane* info = screen ? screen->GetChildByIndex(CFellowship::kInfo) : nullptr;
        auto* be = dynamic_cast<PFellowshipInfo*>(info)
                       ? dynamic_cast<PFellowshipInfoBe*>(info->GetChildByIndex(PFellowshipInfo::kBe))
                       : nullptr;
        if (be)
            be->BackToLobby();
        return 1;
    }
    // A path of two or more steps comes from inside one of the contents. When it passes through a
    // content's list, the details follow that list's selection, which is read from the list and
    // not worked out from the path.
    if (CPaneID::Length(id) >= 2) {
        const int first = CPaneID::GetIndex(id, 0), second = CPaneID::GetIndex(id, 1);
        if (first == kClass && second == PFellowshipClass::kList) {
            auto* grades = GetChild<PFellowshipClass>(kClass);
            selectedCsn = grades ? grades->SelectedCsn() : 0;
            ShowSelectedMember();
        } else if (first == kJoin && second == PFellowshipJoin::kList) {
            auto* join = GetChild<PFellowshipJoin>(kJoin);
            selectedCsn = join ? join->GetSelectedCsn() : 0;
            ShowSelectedMember();
        }
    }
    return 0;
}

// Fills the detail fields for selectedCsn, which may be a member or an applicant, since both tabs
// use it.
void PFellowshipMembers::ShowSelectedMember()
{
    CFellowshipClient* model = CFellowshipClient::GetInstance();
    ZRef<Fellowship::Member> member = selectedCsn ? model->GetMemberOrApplicant(selectedCsn) : nullptr;
    const SUserInfoResult* info = selectedCsn ? model->FindMemberInfo(selectedCsn) : nullptr;
    // Both the fellowship record (for the date) and the user information (for the rest) are
    // needed. If either is missing, or the csn is 0, the captions are hidden and the fields
    // emptied.
    const bool shown = member && info;
    for (int caption : {8, 10, 12, 14, 16})
        FmShow(GetChildByIndex(caption), shown);
    if (!shown) {
        for (int c : {kNickname, kLevel, kLineup, kTourPoints, kTeam, kDate})
            SetPaneText(GetChildByIndex(c), u"");
        if (CPane* badge = GetChildByIndex(kBadge))
            badge->SetBkImage(u"", 0, 0);
        return;
    }
    const COBPermanentData* data = COBPermanentData::Published();
    // The same derivation as in the grade list's Refill, so the level here agrees with the one in
    // the row.
    const auto experience = static_cast<std::int16_t>(info->profile.GetExperience());
    SetPaneText(GetChildByIndex(kLevel), FmNumber(data ? static_cast<std::uint32_t>(data->GetManagerLevel(experience)) : 0));
    SetPaneText(GetChildByIndex(kNickname), EscapeMarkupText(ToU16String(info->profile.GetNickname())));
    SetPaneText(GetChildByIndex(kLineup), FmNumber(info->profile.U32(kFmStartingStatAt)));
    SetPaneText(GetChildByIndex(kTourPoints), FmNumber(info->profile.TourWord(SUserBaseInfo::kTourPointsWord)));
    if (const FreeData* badge = info->freeData.Lookup(CFellowshipClient::kBadgeFreeDataKey))
        SetBadgeImage(this, GetChild<CImgDuoLayer>(kBadge), GetChildByIndex(kBadgeFrame), badge->m_nArg1, badge->arg2,
                      badge->arg3, ToU16String(badge->text));
    SetPaneText(GetChildByIndex(kDate), FmDate(member->time));
    if (data && data->FindTeam(info->profile.GetTeamId()))
        SetPaneText(GetChildByIndex(kTeam), EscapeMarkupText(ToU16String(info->profile.GetTeamName(std::nullopt, data))));
}
