// The club notice board, the honours board and the own club's information
// tab.
#include "client/screens/club/clubinfo.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/framework/markupescape.h"
#include "client/core/framework/zxstring.h"
#include "client/data/managers/clubmanager.h"
#include "client/data/static/permanentdata.h"
#include "client/handlers/clubmessages.h"
#include "client/net/packet.h"
#include "client/screens/club/clubgrade.h"
#include "client/screens/club/clubleaguepanes.h"
#include "client/screens/club/clublobby.h"
#include "client/screens/club/clubtourstate.h"
#include "client/ui/controls/annbar.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/txtctrl.h"

#include <climits>

using namespace Club;

namespace {

constexpr char16_t kNoLeague[] = u"리그 미개최";
constexpr char16_t kNoticeEmpty[] = u"클럽 소개를 작성해 주세요.";
constexpr char16_t kNoticeTooLong[] = u"공지사항 글자 수는 %d 글자를 넘길 수 없습니다.";
constexpr char16_t kBannedWord[] = u"[%s] 는 사용할 수 없는 단어입니다.";

bool MayEditNotice()
{
    const CClubManager_Client& m = ClubModel();
    return static_cast<std::int32_t>(m.MyClubId()) >= 1 && (m.MyGrade() == 1 || m.MyGrade() == 2) &&
           (m.MyState() == 1 || m.MyState() == 2);
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

const ZXStringW* CurseWord(const std::u16string& text)
{
    const COBPermanentData* data = COBPermanentData::Published();
    return data ? data->FindCurseWord(text.c_str()) : nullptr;
}

// The skin's captions and their tooltips, child 1, 3, 5, 7 and 9 of a panel.
struct SHonour
{
    int child;
    const char16_t* caption;
    const char16_t* tooltip;
};
constexpr SHonour kHonours[] = {
    {1, u"백전노장", u"레벨이 가장 높은 감독"},
    {3, u"클럽리그우승자", u"최근 클럽 리그 우승자"},
    {5, u"클럽에이스", u"클럽에서 월드투어 점수가 가장 높은 감독"},
    {7, u"클럽리그득점왕", u"최근 클럽 리그전에서 가장 득점을 많이 한 감독"},
    {9, u"최강스쿼드", u"전체 스탯이 가장 높은 감독"},
};

} // namespace

namespace ClubInfo {

std::u16string TrimBlanks(const std::u16string& text)
{
    std::size_t end = text.size();
    while (end > 0 && IsBlank(text[end - 1]))
        --end;
    std::size_t start = 0;
    while (start < end && IsBlank(text[start]))
        ++start;
    return text.substr(start, end - start);
}

std::u16string TypedTextRefusal(const std::u16string& text, const ZXStringW* curse, int maxChars,
                                const char16_t* empty, const char16_t* tooLong)
{
    if (text.empty())
        return Localized(empty);
    if (curse)
        return ClubFormat(kBannedWord, ToU16String(*curse));
    if (text.find(u'<') != std::u16string::npos)
        return ClubFormat(kBannedWord, std::u16string(u"＜"));
    if (static_cast<int>(text.size()) > maxChars)
        return ClubFormat(tooLong, maxChars);
    return {};
}

std::u16string DecoratedLeagueText(const std::u16string& text, int panel)
{
    if (text != Localized(kNoLeague))
        return text;
    return (panel == 4 ? u"<font color='tangerine'>" : u"<font color='red'>") + text + u"</font>";
}

} // namespace ClubInfo

// ---------------------------------------------------------------- the notice board

PClubNotice::PClubNotice() { RegisterChildCreator(&NewPane<CAnnouncementBar>, SStaticID {kNoticeBar}); }

int PClubNotice::OnInitialUpdate()
{
    ReadMode();
    if (auto* editor = GetChild<CEditCtrl>(kNoticeEditor))
        editor->SetMaxText(kClubNoticeEditorBytes);
    return CInrCtrl::OnInitialUpdate();
}

void PClubNotice::ReadMode()
{
    m_editing = false;
    ClubShowChild(this, kNoticeReadBack, true);
    ClubShowChild(this, kNoticeBar, true);
    ClubShowChild(this, kNoticeEdit, m_editable);
    ClubShowChild(this, kNoticeEditBack, false);
    ClubShowChild(this, kNoticeEditor, false);
    ClubShowChild(this, kNoticeSave, false);
}

void PClubNotice::SetEditable(bool on)
{
    const bool changed = on != m_editable;
    m_editable = on;
    if (changed)
        ReadMode();
}

void PClubNotice::SetNoticeText(const std::u16string& text)
{
    auto* bar = GetChild<CAnnouncementBar>(kNoticeBar);
    if (!bar || text == m_text)
        return;
    m_text = text;
    // Another club's notice is shown as it was typed, never as markup.
    const std::u16string shown = EscapeMarkupText(text);
    bar->SetText(shown, 1);
    bar->Clear();
    const bool scrolls = ZXStringW(text.c_str()).MultiByteLength() > kClubNoticeStillBytes;
    if (scrolls)
        bar->AddNotice(shown, INT_MAX, 0);
    LogInfo("[PClubNotice] notice of %d characters shown%s", static_cast<int>(text.size()), scrolls ? ", scrolling" : "");
}

void PClubNotice::BeginEditing()
{
    auto* editor = GetChild<CEditCtrl>(kNoticeEditor);
    if (!MayEditNotice() || !editor)
        return;
    m_editing = true;
    ClubShowChild(this, kNoticeReadBack, false);
    ClubShowChild(this, kNoticeEditBack, true);
    ClubShowChild(this, kNoticeBar, false);
    ClubShowChild(this, kNoticeEditor, true);
    ClubShowChild(this, kNoticeEdit, false);
    ClubShowChild(this, kNoticeSave, true);
    editor->SetText(m_text, 0);
    editor->MoveCaret(CEditCtrl::kCaretEnd);
    editor->SetFocus();
    LogInfo("[PClubNotice] editing");
}

void PClubNotice::Save()
{
    auto* editor = GetChild<CEditCtrl>(kNoticeEditor);
    if (!MayEditNotice() || !editor)
        return;
    const std::u16string text = ClubInfo::TrimBlanks(editor->GetText());
    const std::u16string refusal =
        ClubInfo::TypedTextRefusal(text, CurseWord(text), kClubNoticeMaxChars, kNoticeEmpty, kNoticeTooLong);
    if (!refusal.empty()) {
        ClubLobbyServices().tell(refusal);
        return;
    }
    if (text != m_text) {
        CSendPacket out(kClubNoticeRequest);
        out.WriteString(text.c_str(), text.size());
        SendPacket(out, 0, 0);
        LogInfo("[PClubNotice] notice sent (252)");
    } else {
        LogInfo("[PClubNotice] notice unchanged");
    }
    ReadMode();
}

int PClubNotice::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kNoticeEdit)) {
        BeginEditing();
        return 1;
    }
    if (CPaneID::IsDirect(id, kNoticeSave)) {
        Save();
        return 1;
    }
    return CInrCtrl::OnChildBtnClicked(id, param);
}

int PClubNotice::OnChildTextChanged(CPaneID* id, std::intptr_t param)
{
    auto* editor = GetChild<CEditCtrl>(kNoticeEditor);
    if (!CPaneID::IsDirect(id, kNoticeEditor) || !editor)
        return CInrCtrl::OnChildTextChanged(id, param);
    const std::u16string text = editor->GetText();
    if (static_cast<int>(text.size()) > kClubNoticeMaxChars) {
        editor->SetText(text.substr(0, kClubNoticeMaxChars), 0);
        editor->MoveCaret(CEditCtrl::kCaretEnd);
    }
    return 1;
}

int PClubNotice::OnChildEditEnter(CPaneID* id, std::intptr_t param)
{
    if (!CPaneID::IsDirect(id, kNoticeEditor))
        return CInrCtrl::OnChildEditEnter(id, param);
    Save();
    return 1;
}

// ---------------------------------------------------------------- the honours board

PClubSkin::PClubSkin() = default;

void PClubSkin::SetSkin(int skin, std::uint32_t clubId)
{
    for (int k = 0; k < kClubSkins; ++k)
        ClubShowChild(this, k, k == skin);
    m_clubId = clubId;
    m_skinChosen = true;
}

void PClubSkin::SetPanelsText(int child, const std::u16string& text)
{
    for (int k = 0; k < kClubSkins; ++k)
        if (CPane* panel = GetChildByIndex(k))
            ClubSetText(panel->GetChildByIndex(child), text);
}

void PClubSkin::SetLeagueText(int child, const std::u16string& text)
{
    for (int k = 0; k < kClubSkins; ++k)
        if (CPane* panel = GetChildByIndex(k))
            ClubSetText(panel->GetChildByIndex(child), ClubInfo::DecoratedLeagueText(text, k));
}

int PClubSkin::OnInitialUpdate()
{
    for (int k = 0; k < kClubSkins; ++k) {
        CPane* panel = GetChildByIndex(k);
        if (!panel)
            continue;
        for (const SHonour& h : kHonours) {
            ClubSetText(panel->GetChildByIndex(h.child), Localized(h.caption));
            if (CPane* c = panel->GetChildByIndex(h.child))
                c->SetTooltipText(Localized(h.tooltip));
        }
    }
    CClubManager_Client& m = ClubModel();
    // A skin its host chose before this first update (a preview) stays.
    if (!m_skinChosen) {
        if (const SClubInfo* club = m.GetMyClub())
            SetSkin(static_cast<int>(club->Skin()), m_clubId);
        else
            SetSkin(m.Draft().skin, m_clubId);
        m_skinChosen = false;
    }
    OnUpdate();
    return CInrCtrl::OnInitialUpdate();
}

void PClubSkin::OnUpdate()
{
    CClubManager_Client& m = ClubModel();
    if (m_clubId == 0 || m_clubId != m.MyClubId())
        return;
    const SClubLeague& current = m.League(0);
    const bool own = current.ClubId() == m.MyClubId();
    SetLeagueText(kSkinChampion, own ? m.GetChampionText(current) : Localized(kNoLeague));
    if (own) {
        const SClubLeague& second = m.League(1);
        const bool useSecond = GetLeagueStatus(current, ClubLobbyServices().serverTime()) != 2 &&
                               second.ClubId() == m.MyClubId();
        SetLeagueText(kSkinTopScorer, m.GetTopScorerText(useSecond ? second : current));
    } else {
        SetLeagueText(kSkinTopScorer, Localized(kNoLeague));
    }
    SetPanelsText(kSkinTopLevel, EscapeMarkupText(m.GetTopLevelMemberName()));
    SetPanelsText(kSkinTopSquad, EscapeMarkupText(m.GetTopSquadMemberName()));
}

int PClubSkin::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t at = packet.GetReadPos();
    CInrCtrl::OnPacket(type, packet);
    packet.SetReadPos(at);
    CClubManager_Client& m = ClubModel();
    if (type == kClubMemberListMessage) {
        const std::uint32_t clubId = packet.ReadU32();
        if (packet.ReadU32() != 0 || clubId != m_clubId || m_clubId == 0)
            return 0;
        std::vector<SClubMemberInfo> members;
        for (const SClubMemberInfo& member : ReadMemberList(packet))
            if (member.Grade() != 0 && (member.State() == 1 || member.State() == 2))
                members.push_back(member);
        SetPanelsText(kSkinAce, EscapeMarkupText(m.GetTopWorldTourMemberName(members)));
        SetLeagueText(kSkinChampion, Localized(kNoLeague));
        SetLeagueText(kSkinTopScorer, Localized(kNoLeague));
    } else if (type == kClubLeagueRecordMessage || type == kClubLeagueRecordUpdateMessage) {
        if (type == kClubLeagueRecordMessage)
            ReadSystemTime(packet);
        SClubLeague league;
        ReadClubLeague(packet, league);
        if (league.ClubId() == m.MyClubId() && m.MyClubId() != 0) {
            OnUpdate();
        } else if (league.ClubId() == m_clubId && m_clubId != 0) {
            if (type == kClubLeagueRecordMessage)
                SetLeagueText(kSkinChampion, m.GetChampionText(league));
            SetLeagueText(kSkinTopScorer, m.GetTopScorerText(league));
        }
    }
    packet.SetReadPos(at);
    return 0;
}

// ---------------------------------------------------------------- the information tab

PClubMyClubClubInfo::PClubMyClubClubInfo()
{
    RegisterChildCreator(&NewPane<PClubSkin>, SStaticID {kInfoSkin});
    RegisterChildCreator(&NewPane<PClubInsignia>, SStaticID {kInfoInsignia});
    RegisterChildCreator(&NewPane<PClubNotice>, SStaticID {kInfoNotice});
    RegisterChildCreator(&NewPane<PClubLeagueState>, SStaticID {kInfoLeague});
    RegisterChildCreator(&NewPane<PClubLeagueTourState>, SStaticID {kInfoTour});
}

bool PClubMyClubClubInfo::Refresh()
{
    CClubManager_Client& m = ClubModel();
    const SClubInfo* club = m.GetMyClub();
    if (m.MyGrade() < 1 || m.MyGrade() > 4 || static_cast<std::int32_t>(m.MyClubId()) < 1 || !club)
        return false;
    const bool editable = m.MyGrade() == 1 || m.MyGrade() == 2;
    const int skin = static_cast<int>(club->Skin());
    if (auto* insignia = GetChild<PClubInsignia>(kInfoInsignia))
        insignia->ShowClub(m.MyClubId());
    if (auto* board = GetChild<PClubSkin>(kInfoSkin)) {
        board->SetSkin(skin, m.MyClubId());
        board->OnUpdate();
    }
    if (auto* notice = GetChild<PClubNotice>(kInfoNotice)) {
        notice->SetEditable(editable);
        notice->SetNoticeText(ToU16String(club->notice));
    }
    if (auto* league = GetChild<PClubLeagueState>(kInfoLeague)) {
        const SClubLeague& current = m.League(0);
        league->SetLeague(true, current.ClubId() == m.MyClubId() ? &current : nullptr, editable, true);
        league->SetSkinColours(skin);
    }
    if (auto* tour = GetChild<PClubLeagueTourState>(kInfoTour)) {
        tour->SetTour(m.IsMember(), m.Room());
        tour->SetSkinColours(skin);
    }
    return true;
}

void PClubMyClubClubInfo::OnUpdate() { Refresh(); }

int PClubMyClubClubInfo::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kInfoLeave)) {
        ClubModel().LeaveClub();
        return 1;
    }
    if (CPaneID::IsDirect(id, kInfoGradeInfo)) {
        ShowClubGradeInfoPopup();
        return 1;
    }
    return CInrCtrl::OnChildBtnClicked(id, param);
}

int PClubMyClubClubInfo::OnPacket(int type, CInPacket& packet)
{
    const int r = CInrCtrl::OnPacket(type, packet);
    if (type == kClubLeagueRecordMessage || type == kClubLeagueTourRoomsMessage)
        Refresh();
    return r;
}

int PClubMyClubClubInfo::OnChildMenuCommand(CPaneID* id, std::intptr_t param)
{
    if (id)
        return CInrCtrl::OnChildMenuCommand(id, param);
    if (param == kClubRefreshMembers || param == kClubRefreshRecord)
        UpdateAll();
    return 0;
}
