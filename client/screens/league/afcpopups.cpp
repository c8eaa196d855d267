// The special match challenge and the world-tour / e-Sports match dialog.
#include "client/screens/league/afcpopups.h"
#include "client/data/managers/session.h"

#include "client/core/app/log.h"
#include "platform/base/utf.h"
#include "client/core/framework/markupescape.h"
#include "client/data/managers/friendstore.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/ratingrules.h"
#include "client/data/static/statblock.h"
#include "client/data/static/teamcrest.h"
#include "client/net/packet.h"
#include "client/screens/cards/cardopen.h"
#include "client/screens/lobby/afcseason.h"
#include "client/screens/rooms/findmatch.h"
#include "client/screens/league/seasonschedule.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/common/playerdisplay.h"
#include "client/ui/common/screens.h"
#include "client/ui/panes/screenservices.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/graphics/layer.h"
#include "client/ui/graphics/vector.h"
#include "client/ui/panes/paneman.h"

#include <sstream>

namespace {

constexpr char16_t kChallengeFormat[] = u"<font color='red'>%s 팀</font>이 대전을 신청해 왔습니다.";
constexpr char16_t kRewardText[] = u"승리 시 <font color='red'> 유용한 아이템</font>이 보상으로 지급되며, 경기에서 "
                                   u"지더라도 불이익이 주어지지 않습니다.";
constexpr char16_t kDeclineQuestion[] = u"<font color='red'>거절</font>하시면 이번 시즌이 종료될 때 까지\n전설의 팀과 "
                                        u"다시 대전할 수 없습니다.\n\n정말 <font color='red'> 거절</font>하시겠습니까?";
// The slide starts 255 to the left of its layout place and takes 500 ms to arrive.
constexpr int kSmSlideFrom = -255, kSmSlideMs = 500;
constexpr float kSmFaceScale = 0.7f;

constexpr char16_t kSingleMatch[] = u"싱글 단판";
constexpr char16_t kFriendMatch[] = u"친구와 대전";
constexpr char16_t kEsportsBackground[] = u"match_lobby\\_esports_bg.tga";
constexpr char16_t kEsportsStart[] = u"e-Sports 매치";
constexpr char16_t kEsportsWelcome[] = u"e-Sports 대회채널에 오신걸 환영합니다.\n대회에 참가한 이용자와 자동으로 "
                                       u"연결이 됩니다.\n대회를 통해 많은 혜택을 누리세요.";
constexpr char16_t kEsportsRules[] = u"대회채널은 싱글단판만 허용됩니다.\n온라인 예선은 다승순위를 통하여 선발됩니다.";
constexpr char16_t kWorldTourWelcome[] = u"월드투어에 오신것을 환영합니다!\n비슷한 레벨의 상대와 자동으로 "
                                         u"연결됩니다.\n멋진 승부로 당신의 이름을 알리십시오.";
constexpr char16_t kWorldTourRules[] = u"<font color = 'blue'>싱글 단판 -</font> 1:1 플레이로 하는 한판의 게임";
constexpr char16_t kNoFriendsText[] = u"친구를 등록해주세요.";
constexpr char16_t kNoFriendOnlineText[] = u"접속중인 친구가 없습니다.";

// Copies by the stored length rather than up to a terminator.
std::u16string AfpWide(ZXStringW const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }

// One value for the whole program, created on first use as the legendary team. The setter and the
// getter below both work through this reference.
std::int32_t& AfpOfferedTeam()
{
    static std::int32_t team = kLegendaryTeam;
    return team;
}

// Channel kinds 1 to 9 count as tournament channels; 0 and 10 do not.
bool AfpTournamentChannel()
{
    const int grade = LobbyHost().ChannelKind();
    return grade >= 1 && grade <= 9;
}

// Registers a finder that returns the first descendant of class T under the given root. The lambda
// captures nothing, because the class is fixed by the template argument.
template <class T>
void AfpFinder(char const* name)
{
    RegisterPaneFinder(name, [](CPane* root) -> CPane* { return root->GetNthDescendant<T>(0, true); });
}

} // namespace

// Affects the next opening that names no team itself. A popup already open keeps the team it was
// constructed with.
void SetOfferedSpecialMatch(std::int32_t team) { AfpOfferedTeam() = team; }
std::int32_t OfferedSpecialMatch() { return AfpOfferedTeam(); }

// ---- special match

CSpecialMatchPopup::CSpecialMatchPopup(std::int32_t team) : Base(kSpecialMatchLayout, 2), m_team(team)
{
    // Children 6, 7 and 8 are to be built as PSpecialMatchPlayer. The creators are registered in
    // the constructor so that they are in place before Create loads the layout.
    for (int i = 0; i < 3; ++i)
        RegisterChildCreator(&NewPane<PSpecialMatchPlayer>, SStaticID {kFirstPlayer + i});
}

// Fills the popup from the published static data. When there is no data, or no special match for
// the team, the popup still opens with what the layout holds, and the base update runs on both
// paths.
int CSpecialMatchPopup::OnInitialUpdate()
{
    COBPermanentData const* data = COBPermanentData::Published();
    OBSpecialMatch const* match = data ? data->GetSpecialMatch(m_team) : nullptr;
    if (!match)
        return Base::OnInitialUpdate();
    SetPaneText(GetChildByIndex(kChallenge), LobbyFormat(kChallengeFormat, AfpWide(data->GetTeamName(m_team)).c_str()));
    SetPaneText(GetChildByIndex(kReward), LobbyText(kRewardText));
    // The legendary team has a fixed picture; for another team the path is looked up in the static
    // data.
    if (CPane* crest = GetChildByIndex(kCrest))
        crest->SetBkImage(m_team == kLegendaryTeam ? std::u16string(kLegendaryCrest)
                                                   : AfpWide(GetTeamCrestImagePath(m_team, 1, data)),
                          0, 0);
    SetPaneText(GetChildByIndex(kRating), LobbyFormat(u"%d", GetTeamStatTotal(*data, m_team, false)));
    // A featured player without a slot in the layout is skipped, and the other slots are still
    // filled.
    for (int i = 0; i < 3; ++i) {
        CPane* slot = GetChildByIndex(kFirstPlayer + i);
        const std::int32_t player = match->players[i];
        if (!slot)
            continue;
        if (CPane* face = slot->GetChildByIndex(PSpecialMatchPlayer::kFace)) {
            SetPlayerFaceImage(face, player, 0, 0, false, data);
            // The face is shrunk to 0.7 of its layer's size with the fraction cut off, so a side
            // of 55 becomes 38. The image is set first, so the size is read from the layer with
            // the face already on it.
            if (IOBPaneLayer* layer = face->GetLayer())
                if (COBGraphVector* size = layer->GetSizeVec())
                    size->SetXY(static_cast<int>(static_cast<float>(layer->GetWidth()) * kSmFaceScale),
                                static_cast<int>(static_cast<float>(layer->GetHeight()) * kSmFaceScale));
        }
        SetPaneText(slot->GetChildByIndex(PSpecialMatchPlayer::kName), AfpWide(data->GetPlayerNamePair(player)));
        // Looks the player up within this team. If he is not found there, the total shows 0 while
        // the name and face stay.
        OBPlayerVarAttrAndPosition const* attributes = data->FindTeamPlayer(player, m_team);
        SetPaneText(slot->GetChildByIndex(PSpecialMatchPlayer::kTotal),
                    LobbyFormat(u"%d", attributes ? static_cast<int>(SumPlayerStats(attributes->block, false)) : 0));
    }
    if (CPane* slide = GetChildByIndex(kSlide))
        if (IOBPaneLayer* layer = slide->GetLayer())
            if (COBGraphVector* v = layer->GetPosVec()) {
                // The layout's position is the end of the slide, so it has to be read before the
                // pane is moved. With x = 20 the pane jumps to -235 and then moves back to 20 at
                // the same height.
                const int x = v->GetLocalX(), y = v->GetLocalY();
                v->SetLocalXY(x + kSmSlideFrom, y);
                v->MoveTo(x, y, kSmSlideMs, true);
            }
    return Base::OnInitialUpdate();
}

// Writes the team in four bytes and the answer in one: 1 accepts and 0 declines. It does not close
// the popup; the callers do that afterwards.
void CSpecialMatchPopup::Answer(std::uint8_t answer)
{
    CSendPacket p(kAfcSpecialMatchMessage);
    p.WriteU32(static_cast<std::uint32_t>(m_team));
    p.WriteU8(answer);
    LobbyHost().Send(p);
    LogInfo("[CSpecialMatchPopup] team %d answered %d (85)", m_team, answer);
}

// Declining lasts for the season, so it is confirmed first. If the question is not confirmed,
// nothing is sent and the popup stays open.
void CSpecialMatchPopup::AskDecline()
{
    if (!LobbyHost().ShowMessage(LobbyText(kDeclineQuestion), 3))
        return;
    Answer(0);
    Close();
}

int CSpecialMatchPopup::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // The close button asks the decline question too.
    if (CloseButton() && GetPaneID() && IsCloseClick(this, CloseButton(), id)) {
        AskDecline();
        return 1;
    }
    // The cases below are direct children, with a path of length 1. A longer path, such as a click
    // inside a player slot, goes to the base.
    if (!id || CPaneID::Length(id) != 1)
        return Base::OnChildBtnClicked(id, param);
    switch (CPaneID::GetIndex(id, 0)) {
    case kAccept: {
        // Only results 0 and 4 of the contract check let the match go ahead. With another result
        // no answer is sent and the popup stays, so the player can still accept or decline later.
        const int r = LobbyHost().CheckExpiringContracts(this);
        if (r == 0 || r == 4) {
            Answer(1);
            Close();
        }
        return 1;
    }
    case kDecline: AskDecline(); return 1;
    default: return Base::OnChildBtnClicked(id, param);
    }
}

// The local ZRef keeps the popup alive during Create and releases it if the layout fails. The
// caller gets a plain pointer that holds no reference, so one who keeps it longer needs a ZRef of
// his own.
CSpecialMatchPopup* OpenSpecialMatchPopup(std::int32_t team)
{
    ZRef<CSpecialMatchPopup> p = new CSpecialMatchPopup(team);
    if (!p->Create()) {
        LogError("[CSpecialMatchPopup] the layout did not load");
        return nullptr;
    }
    LogInfo("[CSpecialMatchPopup] shown for team %d", team);
    return p.get();
}

// ---- world tour / e-Sports

CWorldtourDialog::CWorldtourDialog() : Base(kWorldtourLayout, 2) {}

// Sets the dialog up for one of two modes, chosen by the channel when it opens. Only the e-Sports
// mode replaces the background and the start caption; the world tour keeps those from the layout.
int CWorldtourDialog::OnInitialUpdate()
{
    auto* combo = dynamic_cast<CComboCtrl*>(GetChildByIndex(kType));
    const bool esports = AfpTournamentChannel();
    if (combo) {
        combo->ResetContent();
        combo->AddItem(LobbyText(kSingleMatch), 0, esports ? 1 : 0, 0, {});
        // The friend entry carries the online friends as its sub-list; the
        // tournament channel allows the single match only.
        if (!esports)
            combo->AddItem(LobbyText(kFriendMatch), 0, 0, 0, {});
        // The single match is entry 0 in both modes, so it is a valid start choice even when the
        // friend entry was not added.
        combo->SetCurSel(0, 1);
    }
    if (esports) {
        if (CPane* bg = GetChildByIndex(kBackground))
            bg->SetBkImage(kEsportsBackground, 0, 0);
        SetPaneText(GetChildByIndex(kStart), LobbyText(kEsportsStart));
        SetPaneText(GetChildByIndex(kWelcome), LobbyText(kEsportsWelcome));
        SetPaneText(GetChildByIndex(kRules), LobbyText(kEsportsRules));
    } else {
        SetPaneText(GetChildByIndex(kWelcome), LobbyText(kWorldTourWelcome));
        SetPaneText(GetChildByIndex(kRules), LobbyText(kWorldTourRules));
    }
    LogInfo("[CWorldtourDialog] %s, %d match types", esports ? "e-Sports" : "World Tour", combo ? static_cast<int>(combo->Items().size()) : 0);
    UpdateAll();
    return Base::OnInitialUpdate();
}

// Rebuilds the sub-list from the friend store. The number stored with a row decides what
// OnChildSelChanged does with it: 0 offers to add a friend, -1 means nobody is online, and other
// rows carry the friend's part1.
void CWorldtourDialog::FillFriendList()
{
    auto* combo = dynamic_cast<CComboCtrl*>(GetChildByIndex(kType));
    if (!combo)
        return;
    combo->ClearChildItems();
    FriendInfoMap const& friends = FriendStore().Friends();
    if (friends.GetCount() == 0) {
        combo->AddChildItem(LobbyText(kNoFriendsText), 0);
        LogInfo("[CWorldtourDialog] friend list: none registered");
        return;
    }
    int added = 0;
    for (auto const& f : friends) {
        // An empty location marks a friend as offline. With three friends of whom one has a
        // location, the list gets one row and the log says 3 registered, 1 online.
        if (f.value.location.GetLength() == 0)
            continue;
        // Nicknames are the users' own: plain text in the rich-text row.
        combo->AddChildItem(EscapeMarkupText(AfpWide(f.value.nickname)), static_cast<std::int32_t>(f.value.part1));
        ++added;
    }
    // Friends exist but none is online. The -1 makes a click on this row fall back to the earlier
    // choice, where the 0 used above would open the add-friend prompt.
    if (added == 0)
        combo->AddChildItem(LobbyText(kNoFriendOnlineText), -1);
    LogInfo("[CWorldtourDialog] friend list: %d registered, %d online", static_cast<int>(friends.GetCount()), added);
}

int CWorldtourDialog::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (id && CPaneID::Length(id) >= 1) {
        // A click on the combo or on something inside it refreshes the friends first, so the
        // sub-list follows the store. A click on the combo itself ends here, while a deeper one
        // goes on to the base.
        if (CPaneID::GetIndex(id, 0) == kType) {
            FillFriendList();
            if (CPaneID::Length(id) == 1)
                return 1;
        } else if (CPaneID::Length(id) == 1 && CPaneID::GetIndex(id, 0) == kStart) {
            StartMatch();
            return 1;
        }
    }
    return Base::OnChildBtnClicked(id, param);
}

// Handles changes of the match type combo alone. An ordinary entry needs no further work; a row of
// the friend sub-list is read back through the number FillFriendList stored with it.
int CWorldtourDialog::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (!id || CPaneID::Length(id) != 1 || CPaneID::GetIndex(id, 0) != kType)
        return Base::OnChildSelChanged(id, param);
    auto* combo = dynamic_cast<CComboCtrl*>(GetChildByIndex(kType));
    // The low byte is the new choice and the next byte the one before it: 0x0102 means 2 chosen
    // and 1 previous.
    const int previous = static_cast<int>((param >> 8) & 0xFF), chosen = static_cast<int>(param & 0xFF);
    if (!combo || chosen != CComboCtrl::kChildItem)
        return 1;
    std::vector<DropRow> const& rows = combo->ChildItems();
    const int sub = combo->GetChildSel();
    // A sub-selection outside the rows gives -1, the same value as the row for nobody online, so
    // both restore the previous choice.
    const std::int32_t value = sub >= 0 && sub < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(sub)].data : -1;
    LogInfo("[CWorldtourDialog] friend entry chosen: value %d", static_cast<int>(value));
    if (value == -1) {
        combo->SetCurSel(previous, 1);
    } else if (value == 0 && CMyInfo::GetInstance()->AddFriend(nullptr)) {
        // A request sent: back to the match type chosen before; a refused or
        // cancelled prompt leaves the friend entry chosen.
        combo->SetCurSel(previous, 1);
    }
    LogInfo("[CWorldtourDialog] match type %d", combo->GetCurSel());
    return 1;
}

// Turns the chosen entry into the pair the opponent search takes: (0, 0) for the single match, (5,
// 8) for the friend entry. A missing combo or a selection of -1 counts as the single match.
void CWorldtourDialog::StartMatch()
{
    auto* combo = dynamic_cast<CComboCtrl*>(GetChildByIndex(kType));
    const bool single = !combo || combo->GetCurSel() <= 0;
    const std::uint8_t setup = single ? 0 : 5, roomKind = single ? 0 : 8;
    // A search dialog that is already open is left as it is, with no second one on top. This
    // dialog closes in either case.
    if (!FindOpenFindMatchDialog(nullptr))
        OpenFindMatchDialog(setup, roomKind, 0, 8);
    LogInfo("[CWorldtourDialog] search (%d, %d)", setup, roomKind);
    Close();
}

// As with the special match popup, the returned pointer holds no reference, and null means the
// layout did not load.
CWorldtourDialog* OpenWorldtourDialog()
{
    ZRef<CWorldtourDialog> d = new CWorldtourDialog();
    if (!d->Create()) {
        LogError("[CWorldtourDialog] the layout did not load");
        return nullptr;
    }
    LogInfo("[CWorldtourDialog] shown");
    return d.get();
}

// ---- AFC question card

namespace {
constexpr char16_t kAfcCardText[] = u"<font color = 'blue'>AFC 물음표카드</font> 1장을 오픈합니다.\n원하시는 선수가 "
                                    u"소속된 <font color = 'blue'> 클럽의</font> 국가를 선택해 주세요.";
} // namespace

PAFCCard::PAFCCard() : Base(kAfcCardLayout, 2) {}

// Fills the country combo from the static data, storing the country id with the row, and selects
// the first. Without published data the combo stays empty and the OK button sends country 0.
int PAFCCard::OnInitialUpdate()
{
    if (auto* combo = dynamic_cast<CComboCtrl*>(GetChildByIndex(kCountry))) {
        combo->ResetContent();
        if (COBPermanentData const* data = COBPermanentData::Published())
            for (std::int16_t id : data->m_aAFCCountry) {
                OBCountry const* country = data->FindCountry(id);
                // An id with no country record still gets a row, with an empty text, and keeps its
                // id as the row's data.
                combo->AddItem(country ? LobbyText(AfpWide(country->name).c_str()) : std::u16string(), id, 0, 0, {});
            }
        combo->SetCurSel(0, 1);
    }
    SetPaneText(GetChildByIndex(kText), LobbyText(kAfcCardText));
    return Base::OnInitialUpdate();
}

int PAFCCard::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (id && CPaneID::Length(id) == 1) {
        if (CPaneID::GetIndex(id, 0) == kOk) {
            auto* combo = dynamic_cast<CComboCtrl*>(GetChildByIndex(kCountry));
            const int sel = combo ? combo->GetCurSel() : -1;
            // Sends the id stored with the row, not the row's index. No combo, no selection or an
            // index past the end gives 0.
            const std::int32_t country = combo && sel >= 0 && sel < static_cast<int>(combo->Items().size())
                                             ? combo->Items()[static_cast<std::size_t>(sel)].data
                                             : 0;
            LogInfo("[%d] country is selected!!!!!!!", country);
            CSendPacket p(kAfcCardMessage);
            p.WriteU8(7);
            p.WriteU32(static_cast<std::uint32_t>(country));
            // The request names the reply it waits for and a time limit. The popup stays open
            // meanwhile, and OnPacket closes it once the answer accepts.
            SendPacket(p, kAfcCardReply, kAfcReplyTimeoutMs);
            return 1;
        }
        if (CPaneID::GetIndex(id, 0) == kCancel) {
            Close();
            LogInfo("[PAFCCard] closed");
            return 1;
        }
    }
    return Base::OnChildBtnClicked(id, param);
}

// Offers the packet to the base first, then handles the card reply if the base did not take it. A
// result of 0 leaves other packet types unhandled here; 1 is returned for the card reply even when
// it is cut short or refused.
int PAFCCard::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t start = packet.GetReadPos();
    if (Base::OnPacket(type, packet))
        return 1;
    // The base may have read part of the packet before declining it, so the position goes back to
    // where it was on entry. Without this the card answer could be read from the middle.
    packet.SetReadPos(start);
    if (type != kAfcCardReply)
        return 0;
    SCardOpenAnswer answer;
    if (!ReadCardOpenAnswer(packet, answer)) {
        LogError("[PAFCCard] the answer (229) ends early");
        return 1;
    }
    if (!answer.accepted) {
        // The popup stays for another choice.
        LogInfo("[PAFCCard] refused: %s", platform::Utf16ToUtf8(answer.text).c_str());
        LobbyHost().ShowMessage(answer.text, 1);
        return 1;
    }
    ShowCardOpenDetail(answer);
    Close();
    LogInfo("[PAFCCard] closed");
    return 1;
}

// Returns null if the layout does not load; otherwise a pointer without a reference, as the other
// openers here do.
PAFCCard* OpenAfcCard()
{
    ZRef<PAFCCard> p = new PAFCCard();
    if (!p->Create()) {
        LogError("[PAFCCard] the layout did not load");
        return nullptr;
    }
    LogInfo("[PAFCCard] shown");
    return p.get();
}

// Ties the popups to the names that dialog requests and the input script use, so other code can
// open or find them without their classes. Nothing is opened here.
void RegisterAfcPopups()
{
    RegisterDialogOpener(kAfcCardDialog, [](SDialogRequest const&) { OpenAfcCard(); });
    AfpFinder<PAFCCard>("afccard");
    RegisterDialogOpener("CSpecialMatchPopup", [](SDialogRequest const& r) {
        // The first value of the request names the team. A request without values uses the offered
        // team, read when the request arrives and not at registration, so a later
        // SetOfferedSpecialMatch counts.
        OpenSpecialMatchPopup(r.values.empty() ? OfferedSpecialMatch() : static_cast<std::int32_t>(r.values[0]));
    });
    RegisterDialogOpener("CWorldtourDialog", [](SDialogRequest const&) { OpenWorldtourDialog(); });
    AfpFinder<CSpecialMatchPopup>("specialmatch");
    AfpFinder<CWorldtourDialog>("worldtourdialog");
    // These tests let other code ask whether a pane is of a class by its EPaneClass value. The
    // schedule pane's test is registered here too, though the pane itself comes from
    // seasonschedule.h.
    SetPaneClassTest(EPaneClass::WorldTourDialog, &IsPaneOfClass<CWorldtourDialog>);
    SetPaneClassTest(EPaneClass::Schedule, &IsPaneOfClass<PSchedule>);
}
