// The team-selection screen.
#include "client/screens/login/teamselectpane.h"

#include "client/handlers/timebasedreward.h"
#include "client/screens/login/regionselect.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/common/dialogrequests.h"
#include "client/screens/login/matrixcarddlg.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/clientapp.h"
#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/core/app/mainqueue.h"
#include "client/core/app/nation.h"
#include "client/data/managers/clubmanager.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/namecheck.h"
#include "client/data/managers/safetylock.h"
#include "client/data/managers/session.h"
#include "client/data/static/permanentdata.h"
#include "client/net/channelmigration.h"
#include "client/net/clientsocket.h"
#include "client/net/packet.h"
#include "client/screens/login/accountpane.h"
#include "client/screens/login/safetylockpanels.h"
#include "client/screens/login/safetylockpopup.h"
#include "client/screens/login/secondpassword.h"
#include "client/handlers/worldcupmessages.h"
#include "client/ui/common/editdlg.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/screens.h"
#include "client/ui/common/screenswitch.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/notice/noticeeventpane.h"
#include "client/ui/notice/webpopups.h"
#include "client/ui/text/stylefont.h"
#include "platform/base/utf.h"

namespace {

// Runs the screen on which a manager is created, deleted or chosen for play. The login session's
// team list is the source; OnUpdate arranges it into slots and caches each slot's record index and
// team id, which the click handlers then use. A click passes the confirmations, the safety lock
// and the keypad before a request goes out, and the reply handlers change the session and refresh.
// When the lock interrupts, the slot and a request flag are kept until its reply resumes the
// action. Surroundings are reached through a replaceable host.
constexpr char16_t kWaitText[] = u"선택한 팀의 정보를 읽어오는 중입니다.\n잠시만 기다려주세요.";
constexpr char16_t kResidentNumberText[] = u"5회 이상 주민번호를 잘못 입력하시여\n 3시간동안 접속할 수 없습니다.";
constexpr char16_t kNoFreeSlotText[] =
    u"빈 감독슬롯이 없습니다. 기존의 감독 한명을 삭제한 뒤 새로운 감독을 생성할 수 있습니다.";
constexpr char16_t kSpecialExistsText[] = u"이미 전용 구장 PC방 감독이 있습니다";
constexpr char16_t kNotOpenText[] = u"아직 오픈하지 않은 기능입니다.";
// The %d takes the number of managers allowed by CreateManager. The font tags are markup and must
// stay paired when the text is edited.
constexpr char16_t kLimitText[] =
    u"현재 %d명까지 감독을 생성할 수 있고, 모두 생성되어 있습니다.\n기존의 감독 한명을 삭제하거나 <font "
    u"color='blue'>감독추가생성</font> 아이템으로 감독을 추가로 생성할 수 있습니다.";
constexpr char16_t kNamePromptText[] = u"게임에서 사용하실 닉네임을 입력해주세요.";
constexpr char16_t kNameEmptyText[] = u"감독 이름을 입력해주세요.";
constexpr char16_t kNameLabel[] = u"감독 이름";
constexpr std::uint32_t kNamePromptColor = 0xff666666u;
constexpr char16_t kCreatedText[] = u"감독을 성공적으로 생성하였습니다.";
constexpr char16_t kDeleteSpecialText[] =
    u"기존의 팀을 삭제하려 합니다.\n팀을 삭제할 경우<font color='red'> 캐쉬아이템을 포함하여\n감독이 보유한 모든 "
    u"아이템이 함께 삭제</font>됩니다.\n\n<font color='green'>정말 삭제하시겠습니까?</font>";
constexpr char16_t kDeleteText[] =
    u"기존의 팀을 삭제하려 합니다.\n팀을 삭제할 경우<font color='red'> 보유한 모든 아이템과 LP가 삭제</font>되며\n"
    u"감독 재생성 시 <font color='red'>최대 24시간 동안\n스타포인트를 지급하지 않습니다</font>.\n\n<font "
    u"color='green'>정말 삭제하시겠습니까?</font>";
// Filled in StopAtLock with the hours first and the protected actions second. The order of %d and
// %s has to match those arguments.
constexpr char16_t kRestrictedText[] = u"잘못된 비밀번호를 5회이상 입력하여\n%d시간 동안 %s이 제한됩니다.";
constexpr char16_t kDeleteWordPromptText[] = u"감독을 삭제하시려면  <font color='blue'>'지금삭제'</font>를 입력하세요";
constexpr std::uint32_t kDeleteWordColor = 0xff4d7cceu;
// The word the user must type to delete. It is kept as a localized text because
// EqualsLocalizedText compares the typed word with it; the prompt above spells the word out, so
// the two must change together.
SLocalizedText g_deleteWord {u"지금삭제"};
constexpr char16_t kAlreadyDeletedText[] = u"이미 지워진 감독입니다.";
constexpr char16_t kDeleteCancelledText[] = u"감독 삭제가 취소되었습니다.";
constexpr char16_t kDeletedText[] = u"삭제되었습니다.";
constexpr char16_t kLeagueLabel[] = u"소속리그";
constexpr char16_t kPlayLabel[] = u"이 캐릭터로 접속";

struct SResultText {
    int result;
    char16_t const* text;
};
// Codes that are not in this table fall back to the general creation failure. In the delete table
// below, an unlisted code has no text and the screen then shows no message.
constexpr SResultText kCreateResults[] = {
    {4, u"이름에 사용할 수 없는 단어가 있습니다."},
    {6, u"이미 존재하는 이름입니다."},
    {7, u"전용 구장 PC방이 아닙니다."},
    {8, u"감독을 더 이상 만들 수 없습니다."},
};
constexpr char16_t kCreateFailedText[] = u"감독을 생성하는데 실패하였습니다.";
constexpr SResultText kDeleteResults[] = {
    {15, u"안전계정 잠금 상태이므로 해당 기능을 사용할 수 없습니다."},
    {17, u"클럽 장은 클럽에서 탈퇴할 수 없습니다.\n클럽 장 권한 위임 후 탈퇴해주시기 바랍니다."},
};

// Slot i's children.
constexpr int kSlotInfo = 14;
constexpr int kSlotDelete = 15;
// The info pane's children.
constexpr int kInfoView = 0;
constexpr int kInfoCreate = 1;
constexpr int kInfoPlay = 2;
constexpr int kInfoName = 7;
constexpr int kInfoLevel = 8;
constexpr int kInfoTeam = 9;
constexpr int kInfoLeague = 12;
constexpr int kInfoLeagueLabel = 14;
constexpr int kInfoWorldCupMark = 20;
constexpr int kViewCrest = 15;
// The screen's children 4 and 5.
constexpr int kOptionPassword = 4;
constexpr int kSafetyLockPanel = 5;
// The width within which OnUpdate centres the safety-lock panel.
constexpr int kLayoutWidth = 1024;

CPane* MakeTxt() { return new CTxtCtrl(); }
CPane* MakeLockPanel() { return new PSafetyLockTeamSelect(); }
CPane* MakeOptionPassword() { return new POptionpassword(); }
CPane* MakeCrest() { return new CImgDuoLayer(); }

bool IsJapanOrThailand(int nation) { return nation == 3 || nation == 5; }

// Finds the text of a result code. With null for other, an unknown code gives an empty string,
// which OnDeleteReply takes as a sign to show nothing.
std::u16string ResultText(SResultText const* table, std::size_t n, int result, char16_t const* other)
{
    for (std::size_t i = 0; i < n; ++i)
        if (table[i].result == result)
            return table[i].text;
    return other ? other : u"";
}

} // namespace

// ---------------------------------------------------------------- the host

int ITeamSelectHost::Nation() { return GetNationCode(); }
// The leading :: calls the free function of the same name. Without it the method would call itself
// without end.
bool ITeamSelectHost::IsFeatureOn(int feature) { return ::IsFeatureOn(feature); }
ZMap<eFeatures, int, eFeatures> const* ITeamSelectHost::Features() { return GetFeatureMap(); }
CSafetyLockClient& ITeamSelectHost::SafetyLock() { return *CSafetyLockClient::GetInstance(); }
void ITeamSelectHost::ShowMessage(std::u16string const& text) { ShowMessageBox(text, 1); }
bool ITeamSelectHost::Confirm(std::u16string const& text) { return ShowMessageBox(text, 3); }

bool ITeamSelectHost::AskText(std::u16string const& prompt, std::u16string& text, int maxChars, std::uint32_t color)
{
    // Two bytes a character: the code pages of every edition take a
    // character in at most two.
    return ShowEditDialog(prompt, text, 0, maxChars * 2, color, 0);
}

bool ITeamSelectHost::RunKeypad(int mode) { return RunInputKeypad(mode); }

void ITeamSelectHost::OpenSafetyLockPopup(int step) { OpenSafetyLockPasswordPopup(step); }

// The text is localized here, unlike in ShowMessage and Confirm, whose callers pass finished text.
// The returned reference is what CloseWait later uses to take the popup down.
ZRef<CPane> ITeamSelectHost::ShowWaitPopup(std::u16string const& text)
{
    ZRef<COBMessageBox> box = ShowMessageBoxWaiting(Localized(text));
    return ZRef<CPane>(box.get());
}

void ITeamSelectHost::PostNoticePopup(bool web)
{
    if (web) {
        // The address is copied into the deferred call, since the session's value may have changed
        // or gone by the time the queue runs it.
        std::u16string address(GetLoginSession().webNoticeAddress.c_str());
        AddDeferredCall(
            GetDeferredMessageQueue(),
            [address] {
                LogInfo("[CTeamSelectPane] web notice popup shown");
                ShowWebNoticePopup(address);
                LogInfo("[CTeamSelectPane] web notice popup closed");
            },
            0);
        LogInfo("[CTeamSelectPane] web notice popup posted");
        return;
    }
    // The nation is read when the popup is posted, not when it is shown, and picks one of two
    // notice panes.
    const bool korea = Nation() == 0;
    AddDeferredCall(
        GetDeferredMessageQueue(),
        [korea] {
            LogInfo("[CTeamSelectPane] notice popup shown");
            if (korea)
                ShowNoticeEventPane();
            else
                ShowNoticeEventPaneCN();
            LogInfo("[CTeamSelectPane] notice popup closed");
        },
        0);
    LogInfo("[CTeamSelectPane] notice popup posted");
}

void ITeamSelectHost::ResetGameState() { CGameContext::GetInstance()->Reset(); }
// The club model holds the club of the manager played last; the manager
// chosen next may belong to another club or to none, and the lobby entry
// fills it again for him. Nothing is sent from here.
void ITeamSelectHost::RefreshClubs()
{
    CClubManager_Client::GetInstance()->Reset(false, false);
    LogInfo("[CTeamSelectPane] club model refreshed");
}

void ITeamSelectHost::CloseSocket()
{
    if (CClientSocket* socket = CClientSocket::Peek())
        socket->Close();
}

void ITeamSelectHost::MoveToChannel(CPane* screen, std::uint32_t team)
{
    CChannelMigration::GetInstance()->SetReturnTarget(screen, kMoveKindRecommended, team, 1, 0);
}

void ITeamSelectHost::SetCameFromTeamSelection() { CChannelMigration::GetInstance()->SetCameFromTeamSelection(true); }
std::uint32_t ITeamSelectHost::CurrentTeam() { return CMyInfo::GetInstance()->GetCurrentTeamNumber(); }
void ITeamSelectHost::ResetCurrentTeam() { CMyInfo::GetInstance()->ResetCurrentTeam(); }

// The number of managers allowed beyond the first. Without the item, or with one that is not
// available, it is 0. Nations 3 and 5 count the items, while elsewhere owning it is worth one
// manager however many are held.
int ITeamSelectHost::ExtraManagerCount()
{
    CUserItemPool* pool = CUserItemPool::GetInstance();
    OBUserInventory const* item = pool->FindItem(kExtraManagerItem);
    if (!item || !pool->IsItemAvailable(kExtraManagerItem, 1))
        return 0;
    return IsJapanOrThailand(Nation()) ? item->Count() : 1;
}

int ITeamSelectHost::ManagerLevel(std::uint32_t experience)
{
    return GetPermanentData()->GetManagerLevel(static_cast<std::int32_t>(experience));
}

std::u16string ITeamSelectHost::LicensedTeamName(std::uint32_t team)
{
    return GetPermanentData()->GetTeamName(static_cast<std::int32_t>(team)).c_str();
}

std::u16string ITeamSelectHost::LeagueName(std::uint32_t league)
{
    return GetPermanentData()->GetLeagueName(static_cast<std::int32_t>(league)).c_str();
}

std::uint32_t ITeamSelectHost::WeeklyLeaderId() { return GetLoginSession().leaderBoard.b; }

namespace {
ITeamSelectHost g_programTeamSelectHost;
ITeamSelectHost* g_teamSelectHost = &g_programTeamSelectHost;
} // namespace

ITeamSelectHost& GetTeamSelectHost() { return *g_teamSelectHost; }
// Null puts the program's own host back. The pointer is not owned, so a host set here must outlive
// its use.
void SetTeamSelectHost(ITeamSelectHost* host) { g_teamSelectHost = host ? host : &g_programTeamSelectHost; }

// ------------------------------------------------------------- the helpers

int EmblemMarkChild(std::uint32_t emblem)
{
    static constexpr std::uint32_t kCodes[] = {390100, 390200, 390300, 390310, 390320, 390330,
                                               390340, 390350, 390360, 390370, 390380, 390390};
    if (emblem == 0)
        return -1;
    for (int i = 0; i < 12; ++i)
        if (kCodes[i] == emblem)
            return i + 1;
    return 0;
}

// Returns, for each slot, an index into session.teams or -1 for an empty slot. A special record
// goes to its own slot and the others fill the free slots in list order, so three ordinary records
// give 0, 1, 2. The indices hold until the list changes, after which OnUpdate must arrange again.
std::array<int, kTeamSlots> ArrangeTeamSlots(SLoginSession const& session)
{
    std::array<int, kTeamSlots> slots {-1, -1, -1};
    int next = 0;
    const int n = static_cast<int>(std::min<std::size_t>(session.teams.size(), kTeamSlots));
    for (int i = 0; i < n; ++i) {
        if (session.teams[i].special) {
            slots[kSpecialSlot] = i;
            continue;
        }
        // A second special record or a full row leaves the record unshown;
        // three records hold at most one PC-room manager.
        while (next < kTeamSlots && slots[next] != -1)
            ++next;
        if (next < kTeamSlots)
            slots[next++] = i;
    }
    return slots;
}

// ------------------------------------------------------------- the screen

CTeamSelectPane::CTeamSelectPane() : CPartedPane(kTeamSelectLayout)
{
    for (int i = 0; i < kTeamSlots; ++i) {
        // The name's inverse-colour control stands in as a plain text.
        RegisterChildCreator(&MakeTxt, SStaticID {i, kSlotInfo, kInfoName});
        RegisterChildCreator(&MakeCrest, SStaticID {i, kSlotInfo, kInfoView, kViewCrest});
    }
    RegisterChildCreator(&MakeOptionPassword, SStaticID {kOptionPassword});
    RegisterChildCreator(&MakeLockPanel, SStaticID {kSafetyLockPanel});
    // The notice popups are posted to this queue, so it is switched on before OnInitialUpdate can
    // post one.
    GetDeferredMessageQueue().enabled = true;
}

CTeamSelectPane::~CTeamSelectPane() { CloseWait(); }

void CTeamSelectPane::CloseWait()
{
    if (m_wait) {
        // The member is cleared before Close runs, so a nested call finds nothing left to close.
        // The local reference keeps the popup alive until Close has returned.
        ZRef<CPane> wait = m_wait;
        m_wait = nullptr;
        wait->Close();
    }
}

int CTeamSelectPane::OnClose()
{
    CloseWait();
    return CPartedPane::OnClose();
}

int CTeamSelectPane::OnInitialUpdate()
{
    // Choosing a manager leaves the World Cup mode.
    WorldCupModeFlags().inWorldCupMode = false;
    ITeamSelectHost& host = GetTeamSelectHost();
    // 1.
    for (int i = 0; i < kTeamSlots; ++i)
        if (CPane* mark = FindPaneById(SStaticID {i, kSlotInfo, kInfoWorldCupMark}))
            mark->Show(0, 0);
    // 2.
    host.ResetGameState();
    CSendPacket shown(kTeamSelectShownMessage);
    shown.WriteU8(1);
    SendPacket(shown, 0, 0);
    // 3.
    if (host.IsFeatureOn(22) && !GetLoginSession().webNoticeAddress.IsEmpty())
        host.PostNoticePopup(true);
    else if (!host.IsFeatureOn(42))
        host.PostNoticePopup(false);
    // 4.
    UpdateAll();
    // 5.
    if (host.IsFeatureOn(26))
        host.RefreshClubs();
    std::u16string names;
    for (SManagerSlot const& record : GetLoginSession().teams)
        names += (names.empty() ? u"" : u", ") + std::u16string(record.managerName);
    LogInfo("[CTeamSelectPane] shown with %zu managers: %s", GetLoginSession().teams.size(),
            platform::Utf16ToUtf8(names).c_str());
    // 6.
    if (host.IsFeatureOn(42))
        PlayManager(0);
    // 7. Back from the lobby with the day's reward running and no play
    // time chosen: the choice is offered again.
    if (CTimeBasedRewardClientMgr* reward = CTimeBasedRewardClientMgr::Published(); reward && reward->IsChoiceOpen())
        GetTimeBasedRewardUi().ShowSelectPopup();
    return CPartedPane::OnInitialUpdate();
}

// Shows one slot, with null for an empty one. An empty slot offers the create button; a filled one
// the play and delete buttons, the view and the texts. Every call sets both directions, so a slot
// can change from filled to empty without leftovers.
void CTeamSelectPane::FillSlot(int slot, SManagerSlot const* record)
{
    ITeamSelectHost& host = GetTeamSelectHost();
    CPane* info = FindPaneById(SStaticID {slot, kSlotInfo});
    // Sets a text and shows it when the slot has a record. A child missing from the layout is
    // skipped.
    auto text = [&](int child, std::u16string const& markup) {
        if (info)
            if (auto* t = info->GetChild<CTxtCtrl>(child)) {
                t->SetText(markup, 1);
                t->Show(record ? 1 : 0, 0);
            }
    };
    // The marks are hidden first because at most one is shown below, and the one from the previous
    // record could otherwise stay beside it.
    for (int k = kFirstMark; k <= kWeeklyMark; ++k)
        if (CPane* mark = FindPaneById(SStaticID {slot, k}))
            mark->Show(0, 0);
    if (CPane* del = FindPaneById(SStaticID {slot, kSlotDelete}))
        del->Show(record ? 1 : 0, 0);
    if (info) {
        if (CPane* create = info->GetChildByIndex(kInfoCreate))
            create->Show(record ? 0 : 1, 0);
        if (CPane* play = info->GetChildByIndex(kInfoPlay))
            play->Show(record ? 1 : 0, 0);
        if (CPane* view = info->GetChildByIndex(kInfoView))
            view->Show(record ? 1 : 0, 0);
    }
    if (!record) {
        for (int child : {kInfoName, kInfoLevel, kInfoTeam, kInfoLeague, kInfoLeagueLabel})
            text(child, {});
        return;
    }
    // Names the users typed go into markup escaped.
    text(kInfoLeagueLabel, Localized(kLeagueLabel));
    text(kInfoLeague, EscapeMarkupText(host.LeagueName(record->leagueId)));
    text(kInfoName, EscapeMarkupText(record->managerName));
    text(kInfoLevel, u"Lv." + platform::Utf8ToUtf16(std::to_string(host.ManagerLevel(record->managerExperience))));
    // A licensed team takes its name from the static data. An id of 0 means the manager has a team
    // of his own, whose name comes with the record.
    const std::u16string team = record->licensedTeamId > 0 ? host.LicensedTeamName(record->licensedTeamId)
                                                           : std::u16string(record->customTeamName);
    text(kInfoTeam, EscapeMarkupText(team));
    if (auto* play = FindById<CBtnCtrl>(SStaticID {slot, kSlotInfo, kInfoPlay, 0, 1}))
        play->SetText(Localized(kPlayLabel), 0);
    // The weekly leader's mark takes precedence over the emblem. A manager without a licensed team
    // gets no emblem mark, whatever the record's emblem says.
    int mark = -1;
    if (host.IsFeatureOn(35) && record->teamId == host.WeeklyLeaderId())
        mark = kWeeklyMark;
    else if (record->licensedTeamId > 0)
        mark = EmblemMarkChild(record->emblem);
    if (mark > 0)
        if (CPane* m = FindPaneById(SStaticID {slot, mark}))
            m->Show(1, 0);
}

void CTeamSelectPane::OnUpdate()
{
    ITeamSelectHost& host = GetTeamSelectHost();
    SLoginSession const& session = GetLoginSession();
    // Both caches are rewritten together with the display. Click handlers and replies rely on
    // them, so any change to the session's team list must be followed by UpdateAll, as the create
    // and delete replies do.
    m_slotRecords = ArrangeTeamSlots(session);
    for (int i = 0; i < kTeamSlots; ++i) {
        const int r = m_slotRecords[i];
        SManagerSlot const* record = r >= 0 ? &session.teams[r] : nullptr;
        m_slotTeams[i] = record ? record->teamId : kEmptySlot;
        FillSlot(i, record);
    }
    const int nation = host.Nation();
    // The option panel appears in nation 0 while a second password is set. When it is hidden
    // there, the lock panel moves to the middle: a panel 400 wide goes to x = (1024 - 400) / 2 =
    // 312 and keeps its y.
    if (CPane* option = GetChildByIndex(kOptionPassword))
        option->Show(nation == 0 && session.secondPasswordSet ? 1 : 0, 0);
    if (CPane* panel = GetChildByIndex(kSafetyLockPanel)) {
        if (nation == 0 && !session.secondPasswordSet) {
            const PANERECT r = panel->GetRect();
            int x = 0, y = 0;
            panel->GetPosition(x, y);
            panel->SetPosition((kLayoutWidth - (r.right - r.left)) / 2, y, 0);
        }
        if (host.IsFeatureOn(10))
            panel->Show(0, 0);
    }
}

int CTeamSelectPane::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    ITeamSelectHost& host = GetTeamSelectHost();
    // In nation 0, too many refused numbers block the whole screen, so this comes before the
    // buttons are told apart. Returning 1 also keeps the click from the base class.
    if (host.Nation() == 0 && GetLoginSession().sessionText.value >= kResidentNumberRefusals) {
        host.ShowMessage(Localized(kResidentNumberText));
        return 1;
    }
    for (int i = 0; i < kTeamSlots; ++i) {
        // The paths follow the layout's nesting: the pressed button lies two or three levels
        // inside the slot. A layout change that moves a button needs the path here changed as
        // well.
        if (CPaneID::MatchesStaticID(id, SStaticID {i, kSlotInfo, kInfoCreate, 2})) {
            CreateManager(i);
            return 1;
        }
        if (CPaneID::MatchesStaticID(id, SStaticID {i, kSlotDelete})) {
            DeleteManager(i);
            return 1;
        }
        if (CPaneID::MatchesStaticID(id, SStaticID {i, kSlotInfo, kInfoPlay, 0, 1})) {
            PlayManager(i);
            return 1;
        }
    }
    return CPartedPane::OnChildBtnClicked(id, param);
}

// Runs the local checks in order, asks for a name and sends the request. Nothing is added to the
// session here; the new record comes with the reply, so a refusal leaves the slots as they are.
void CTeamSelectPane::CreateManager(int slot)
{
    ITeamSelectHost& host = GetTeamSelectHost();
    SLoginSession const& session = GetLoginSession();
    const int nation = host.Nation();
    // 1.
    if (session.teams.size() >= kTeamSlots) {
        host.ShowMessage(Localized(kNoFreeSlotText));
        return;
    }
    // 2.
    const int allowed = std::min(1 + std::max(host.ExtraManagerCount(), 0), kTeamSlots);
    // 3.
    int ordinary = 0;
    bool special = false;
    for (std::size_t i = 0; i < session.teams.size() && i < kTeamSlots; ++i) {
        if (session.teams[i].special)
            special = true;
        else
            ++ordinary;
    }
    if (special && (nation == 1 || (nation >= 4 && nation <= 7)))
        LogError("Spectial coach type wrongly appears in china version!");
    // 4.-5.
    if (slot == kSpecialSlot) {
        if (special) {
            host.ShowMessage(Localized(kSpecialExistsText));
            return;
        }
        if (nation == 1 || nation == 4 || nation == 6 || nation == 7) {
            host.ShowMessage(Localized(kNotOpenText));
            return;
        }
    } else if (ordinary >= allowed && nation != 0) {
        host.ShowMessage(FormatLocalized(kLimitText, allowed).c_str());
        return;
    }
    // 6.
    std::u16string name;
    // An empty name asks again, while cancelling the dialog leaves without a request. The name is
    // cleared on each round so that the dialog starts empty.
    for (;;) {
        name.clear();
        if (!host.AskText(Localized(kNamePromptText), name, kManagerNameMaxChars, kNamePromptColor))
            return;
        if (!name.empty())
            break;
        host.ShowMessage(Localized(kNameEmptyText));
    }
    // 7.
    const ZXStringW error = ValidateNameText(name.c_str(), Localized(kNameLabel).c_str(), nation);
    if (!error.IsEmpty()) {
        host.ShowMessage(error.c_str());
        return;
    }
    // 8.
    CSendPacket request(kCreateManagerMessage);
    // The byte asks for a special manager. Nations 3 and 5 send 0 even for the special slot, so
    // there it holds an ordinary one.
    request.WriteU8(slot == kSpecialSlot && !IsJapanOrThailand(nation) ? 1 : 0);
    request.WriteString(name.data(), name.size());
    SendPacket(request, kCreateManagerReply, kManagerReplyTimeoutMs);
}

void CTeamSelectPane::OnCreateReply(CInPacket& packet)
{
    ITeamSelectHost& host = GetTeamSelectHost();
    const int result = packet.ReadU8();
    LogInfo("[CTeamSelectPane] create result %d", result);
    if (result != 0) {
        host.ShowMessage(Localized(ResultText(kCreateResults, std::size(kCreateResults), result, kCreateFailedText)));
        return;
    }
    // On success the reply carries the full record in the same form as the session's list. It is
    // read from the packet after the result byte and appended; UpdateAll then gives it a slot.
    SManagerSlot record;
    record.Read(packet);
    GetLoginSession().teams.push_back(record);
    host.ShowMessage(Localized(kCreatedText));
    UpdateAll();
}

// Returns false when the action may go on and true when it must stop here. A blocked lock shows
// the hours and the barred actions and leaves nothing pending. Otherwise the password popup opens,
// and OnSafetyLockReply continues the action once the lock has accepted the entry.
bool CTeamSelectPane::StopAtLock(int slot, int step, int pendingFlag)
{
    ITeamSelectHost& host = GetTeamSelectHost();
    CSafetyLockClient& lock = host.SafetyLock();
    if (lock.IsFunctionOpen(1))
        return false;
    if (lock.IsBlocked()) {
        host.ShowMessage(FormatLocalized(kRestrictedText, lock.GetBlockHours(host.Features()),
                                         GetProtectedActionsText(lock).c_str())
                             .c_str());
        return true;
    }
    // The slot and the flag are stored before the popup opens, since the reply handler needs both
    // to know which action to resume and for whom.
    m_pendingSlot = slot;
    lock.requestFlags[pendingFlag] = 1;
    host.OpenSafetyLockPopup(step);
    return true;
}

void CTeamSelectPane::SendDelete(std::uint32_t team)
{
    CSendPacket request(kDeleteManagerMessage);
    request.WriteU32(team);
    SendPacket(request, kDeleteManagerReply, kManagerReplyTimeoutMs);
}

// Asks for the delete word and sends the request if it matches. False means that nothing was sent,
// which tells OnSafetyLockReply to drop the pending delete itself, as no delete reply will come to
// do it.
bool CTeamSelectPane::ConfirmDeleteByWord(int slot)
{
    ITeamSelectHost& host = GetTeamSelectHost();
    std::u16string typed;
    const bool ok = host.AskText(Localized(kDeleteWordPromptText), typed, kDeleteWordMaxChars, kDeleteWordColor);
    if (ok && EqualsLocalizedText(typed.c_str(), g_deleteWord)) {
        // The slot is checked after the dialog, because a packet handled while it was open may
        // have emptied it.
        if (m_slotTeams[slot] == kEmptySlot) {
            host.ShowMessage(Localized(kAlreadyDeletedText));
            return false;
        }
        SendDelete(m_slotTeams[slot]);
        return true;
    }
    host.ShowMessage(Localized(kDeleteCancelledText));
    return false;
}

void CTeamSelectPane::DeleteManager(int slot)
{
    ITeamSelectHost& host = GetTeamSelectHost();
    // 1.
    if (!host.Confirm(Localized(slot == kSpecialSlot ? kDeleteSpecialText : kDeleteText)))
        return;
    // 2.
    if (StopAtLock(slot, kLockStepDelete, kLockPendingDelete))
        return;
    // 3.
    if (host.Nation() == 0) {
        // The keypad runs modally and packets can arrive meanwhile, so the slot's team is read
        // after it returns and not before.
        if (host.RunKeypad(kKeypadDelete) && m_slotTeams[slot] != kEmptySlot)
            SendDelete(m_slotTeams[slot]);
        return;
    }
    // 4.
    ConfirmDeleteByWord(slot);
}

void CTeamSelectPane::OnDeleteReply(CInPacket& packet)
{
    ITeamSelectHost& host = GetTeamSelectHost();
    const int result = packet.ReadU8();
    const std::uint32_t team = packet.ReadU32();
    LogInfo("[CTeamSelectPane] delete result %d", result);
    if (result == 0) {
        host.ShowMessage(Localized(kDeletedText));
        // The record is removed by the team id in the reply, not by slot, since slots may have
        // been rearranged since the request.
        std::erase_if(GetLoginSession().teams, [&](SManagerSlot const& s) { return s.teamId == team; });
        UpdateAll();
    } else {
        const std::u16string text = ResultText(kDeleteResults, std::size(kDeleteResults), result, nullptr);
        if (!text.empty())
            host.ShowMessage(Localized(text));
    }
    CSafetyLockClient& lock = host.SafetyLock();
    // A delete that went through the lock's password closes the lock again once the answer is
    // there, whether the server agreed or refused. The flag goes last, as it marks the request as
    // finished.
    if (lock.requestFlags[kLockPendingDelete]) {
        RunRelock(true);
        lock.requestFlags[kLockPendingDelete] = 0;
    }
}

void CTeamSelectPane::RunRelock(bool forScreen) { GetTeamSelectHost().SafetyLock().Relock(forScreen ? this : nullptr); }

// Sends the choice and remembers the team for OnSelectReply. always brings up the waiting popup
// even with feature 42, and is used when the user has just come through the safety lock. While
// m_wait is set, another play is ignored.
void CTeamSelectPane::SendSelect(int slot, bool always)
{
    ITeamSelectHost& host = GetTeamSelectHost();
    SLoginSession const& session = GetLoginSession();
    // The index is checked against the list before use, as an empty slot holds -1.
    const int r = m_slotRecords[slot];
    // A manager without a licensed team (none chosen yet, or a team of his
    // own): an arrival that finds no team record goes on to the make-team
    // screen instead of the connection error. The record's first id names
    // the manager to the server and is never 0.
    if (r >= 0 && r < static_cast<int>(session.teams.size()) && session.teams[r].licensedTeamId == 0)
        host.SetCameFromTeamSelection();
    if (always || !host.IsFeatureOn(42))
        m_wait = host.ShowWaitPopup(kWaitText);
    CSendPacket request(kSelectTeamMessage);
    request.WriteU32(m_slotTeams[slot]);
    // Sent straight, its reply handled by this screen's hook.
    SendPacket(request, 0, 0);
    m_selectedTeam = m_slotTeams[slot];
    LogInfo("[CTeamSelectPane] play with slot %d", slot);
}

void CTeamSelectPane::PlayManager(int slot)
{
    ITeamSelectHost& host = GetTeamSelectHost();
    // 1.
    if (!host.IsFeatureOn(12) && StopAtLock(slot, kLockStepSelect, kLockPendingSelect))
        return;
    // 2.
    if (host.Nation() == 0 && GetLoginSession().secondPasswordSet && !host.RunKeypad(kKeypadSelect))
        return;
    // 3. A second press while the first waits sends nothing and so changes
    // nothing.
    const std::uint32_t team = m_slotTeams[slot];
    if (team == kEmptySlot || m_wait)
        return;
    SendSelect(slot, false);
    // 4. What the user state holds of another team does not carry over.
    if (host.CurrentTeam() != team)
        host.ResetCurrentTeam();
}

// Success moves on to a channel with the team remembered by SendSelect, because the two numbers in
// the reply are read and dropped. A failure closes the connection and clears the team, so a later
// reply without a new choice is treated as a failure too.
void CTeamSelectPane::OnSelectReply(CInPacket& packet)
{
    ITeamSelectHost& host = GetTeamSelectHost();
    const int result = packet.ReadU8();
    packet.ReadU32();
    packet.ReadU32();
    LogInfo("[CTeamSelectPane] select result %d", result);
    if (result != 0 || m_selectedTeam == 0) {
        host.CloseSocket();
        m_selectedTeam = 0;
        return;
    }
    CSafetyLockClient& lock = host.SafetyLock();
    // The lock was opened for this choice, so it is closed again before the move begins.
    if (lock.requestFlags[kLockPendingSelect]) {
        RunRelock(true);
        lock.requestFlags[kLockPendingSelect] = 0;
    }
    host.MoveToChannel(this, m_selectedTeam);
}

// Resumes what StopAtLock interrupted. Replies of a kind other than 2 just refresh the screen. A
// kind 2 reply with a nonzero result leaves the slot and flags alone, so the next one that passes
// still finds the action.
void CTeamSelectPane::OnSafetyLockReply(CInPacket& packet)
{
    ITeamSelectHost& host = GetTeamSelectHost();
    const int kind = packet.ReadU8();
    const int result = packet.ReadU8();
    if (kind != 2) {
        UpdateAll();
        return;
    }
    if (result != 0)
        return;
    CSafetyLockClient& lock = host.SafetyLock();
    const int slot = m_pendingSlot;
    // The select flag stays set here, since OnSelectReply uses it to decide on closing the lock.
    // The early return keeps a pending delete from running in the same reply.
    if (lock.requestFlags[kLockPendingSelect]) {
        if (m_slotTeams[slot] != kEmptySlot && !m_wait)
            SendSelect(slot, true);
        UpdateAll();
        return;
    }
    if (lock.requestFlags[kLockPendingDelete]) {
        // An abandoned delete gets no server reply, so the flag is cleared and the lock closed at
        // once. After a sent request both are left to OnDeleteReply.
        if (!ConfirmDeleteByWord(slot)) {
            lock.requestFlags[kLockPendingDelete] = 0;
            RunRelock(false);
        }
        UpdateAll();
    }
}

int CTeamSelectPane::OnPacket(int type, CInPacket& packet)
{
    // The base class sees the packet first and may read part of it without taking it. The position
    // is put back so that the handlers below start at the first field.
    const std::uint32_t at = packet.GetReadPos();
    if (CPartedPane::OnPacket(type, packet))
        return 1;
    packet.SetReadPos(at);
    switch (type) {
    case kSelectTeamMessage:
        OnSelectReply(packet);
        return 1;
    case kMoveRequestMessage:
        CMyInfo::GetInstance()->m_moving = false;
        CloseWait();
        // Returns 0 on purpose: the screen clears its waiting state, but the move request itself
        // is left for others to handle.
        return 0;
    case kCreateManagerReply:
        OnCreateReply(packet);
        return 1;
    case kDeleteManagerReply:
        OnDeleteReply(packet);
        return 1;
    case CSafetyLockClient::kReplyMessage:
        OnSafetyLockReply(packet);
        return 1;
    default:
        return 0;
    }
}

void RegisterTeamSelectPane()
{
    RegisterInputScriptFinder("digit", &FindDigitKey);
    RegisterDialogOpener("PPasswordNotice", [](SDialogRequest const&) { ShowPasswordNotice(); });
    RegisterRegionSelectDialog();
    RegisterLocationCode('H', &IsPaneOfClass<CTeamSelectPane>);
    RegisterScreenKind("CTeamSelectPane", &IsPaneOfClass<CTeamSelectPane>, 0);
    RegisterMainScreenSwitch(
        EMainScreen::TeamSelect, [](CPane const* p) { return dynamic_cast<CTeamSelectPane const*>(p) != nullptr; },
        []() -> CPane* {
            ZRef<CTeamSelectPane> screen = new CTeamSelectPane();
            if (!screen->Create(0))
                return nullptr;
            return screen.get();
        });
}
