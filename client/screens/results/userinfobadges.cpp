// The user information popup's badge page.
#include "client/screens/results/userinfobadges.h"

#include "client/core/app/log.h"
#include "client/data/managers/clubmanager.h"
#include "client/data/managers/fellowshipclient.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/session.h"
#include "client/core/app/clientapp.h"
#include "client/data/managers/userinforesult.h"
#include "client/data/static/features.h"
#include "client/data/static/permanentdata.h"
#include "client/core/framework/zexception.h"
#include "client/net/packet.h"
#include "client/screens/results/userinfo.h"
#include "client/ui/common/badgeimage.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/text/stylefont.h"

#include <string>

namespace {

// Builds the badge page of a shown user, draws its rows and turns a double click into a new
// representative badge. LocalBadgeSources gathers what depends on the running client,
// BuildBadgeItems combines it with the user record, and SetUser hands the items to the list, which
// keeps its own copies. A row picks its look by the item's code: fellowship, club or quest badge.
// Choose changes the marks at once but leaves the message to OnClose, so several choices in one
// visit end in one send of the last. A fellowship row can also be redrawn later, when a record of
// its fellowship arrives by packet.
constexpr std::uint32_t kBadgeNameColour = 0xff333333, kBadgeMissingColour = 0xff666666;
enum : int {
    kBadgeButton = 0,
    kBadgeMarker = 1,
    kBadgeImage = 3,
    kBadgeGradeFrame = 4,
    kBadgeName = 5,
};

std::u16string Str(ZXString<char16_t> const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }

// The id is 0 when there is no local user yet.
std::uint32_t LocalUserNumber()
{
    CMyInfo* me = CMyInfo::GetInstance();
    return me && me->m_user ? me->m_user->userId : 0;
}

// The local club membership that carries a club badge (the list's rule);
// the badge's look also needs the club's record.
bool LocalClubBadge(CClubManager_Client const& clubs) { return IsFeatureOn(kFeatureClubs) && clubs.HoldsMembership(); }

// Reads the leading decimal digits and stops at the first other character: "12a" gives 12, while
// an empty text or "-3" gives 0.
std::int32_t ParseCode(ZXString<char16_t> const& text)
{
    std::int32_t v = 0;
    for (char16_t c : Str(text)) {
        if (c < u'0' || c > u'9')
            break;
        v = v * 10 + (c - u'0');
    }
    return v;
}

// The translated pattern with the name in place of its "%s", the name as
// text, not markup.
std::u16string Named(char16_t const* pattern, std::u16string const& name)
{
    std::u16string text = Localized(pattern);
    // A translation without "%s" comes back as it stands, without the name.
    if (const std::size_t at = text.find(u"%s"); at != std::u16string::npos)
        text.replace(at, 2, EscapeMarkupText(name));
    return text;
}

void SetName(CPane* row, std::u16string const& text, std::uint32_t colour)
{
    if (auto* name = row->GetChild<CTxtCtrl>(kBadgeName)) {
        name->SetFontColor(colour);
        name->SetText(text, 1);
    }
}

} // namespace

// A quest badge whose lookup gives a negative quest is dropped. With badges 12 and 13 and a quest
// for 13 alone, another user's list is the fellowship badge, then 13. Duplicates are kept: an
// extra badge that is also among the user's badges appears twice.
std::vector<BadgeItem> BuildBadgeItems(SUserInfoResult const& user, SBadgeSources const& sources)
{
    std::vector<BadgeItem> items;
    // Without a stored choice the current code is 0, which neither the fellowship badge (1) nor
    // the club badge (1000) has, so neither is marked.
    FreeData const* chosen = user.freeData.Lookup(kRepresentativeBadgeKey);
    const std::int32_t current = chosen ? chosen->m_nArg1 : 0;
    const auto add = [&](std::int32_t code, std::int32_t quest, bool editable, std::uint32_t value) {
        BadgeItem b;
        b.code = code;
        b.questId = quest;
        b.defined = true;
        b.editable = editable;
        // The mark goes by code alone, so two items with the same code are both marked.
        b.representative = current == code;
        b.value = value;
        items.push_back(b);
    };
    // Added even with fellowship id 0; the row decides at drawing time whether there is a team to
    // show.
    add(kBadgeFellowship, 0, sources.own, sources.fellowshipId);
    // The club source describes the local user's membership and says nothing about anybody else,
    // hence the test for the own page.
    if (sources.clubBadge && sources.own)
        add(kBadgeClub, 0, true, 0);
    // An empty function must not be called, as std::function would throw; -1 instead drops the
    // quest badges.
    const auto quest = [&](std::int32_t badge) { return sources.questOf ? sources.questOf(badge) : -1; };
    // A stored value of 0 means no extra badge. Quest id 0 is accepted, since just negative ids
    // stand for a missing definition.
    if (FreeData const* extra = user.freeData.Lookup(kExtraBadgeKey); extra && extra->m_nArg1 != 0)
        if (const std::int32_t q = quest(extra->m_nArg1); q >= 0)
            add(extra->m_nArg1, q, sources.own, 0);
    for (eBADGE_ID const& b : user.badges) {
        const auto code = static_cast<std::int32_t>(b);
        if (const std::int32_t q = quest(code); q >= 0)
            add(code, q, sources.own, 0);
    }
    return items;
}

SBadgeSources LocalBadgeSources(SUserInfoResult const& user)
{
    SBadgeSources s;
    const bool local = user.profile.GetUserId() == LocalUserNumber();
    s.own = local;
    Fellowship::Member const& mine = CFellowshipClient::GetInstance()->GetMember();
    // For the local user the client's own membership comes first. A local user without one falls
    // through to the member data in the record, as another user does. The signed comparison
    // rejects 0 and ids from 0x80000000 up.
    if (local && mine.IsMember())
        s.fellowshipId = mine.memberId;
    else if (static_cast<std::int32_t>(user.member.memberId) > 0 && user.member.IsManager())
        s.fellowshipId = user.member.memberId;
    s.clubBadge = LocalClubBadge(*CClubManager_Client::GetInstance());
    // The lambda captures nothing and fetches the published data at each call, so it holds no
    // pointer that could go stale.
    s.questOf = [](std::int32_t badge) -> std::int32_t {
        COBPermanentData const* data = COBPermanentData::Published();
        SDailySetQuest const* def = data ? data->FindBadgeInfo(badge) : nullptr;
        return def ? def->questId : -1;
    };
    return s;
}

// ------------------------------------------------------------------ row

PUserInfoBadgeListItem::PUserInfoBadgeListItem()
{
    // The picture needs two layers, a back and an overlay, and ShowBadge and ShowFellowship look
    // it up by this type.
    RegisterChildCreator(&NewPane<CImgDuoLayer>, SStaticID {kBadgeImage});
}

// The fellowship and club branches return early; what remains is treated as a quest badge. Child
// panes are tested before use, so a layout without one of them still draws the rest.
void PUserInfoBadgeListItem::ShowBadge(BadgeItem const& item)
{
    auto* image = GetChild<CImgDuoLayer>(kBadgeImage);
    CPane* button = GetChildByIndex(kBadgeButton);
    CPane* marker = GetChildByIndex(kBadgeMarker);
    // Marker and button are opposites: the representative badge shows the marker and has its
    // button disabled, the others the reverse.
    const auto chosenLook = [&] {
        if (marker)
            marker->Show(item.representative ? 1 : 0, 0);
        if (button)
            button->Enable(item.representative ? 0 : 1);
    };
    // The look for a club badge without a club. The overlay is cleared too, because a row is
    // reused for other items and would keep the previous badge's front layer.
    const auto missing = [&](char16_t const* text) {
        if (image) {
            image->SetBkImage(kNoBadgeImage, 0, 0);
            image->SetOverlayImage(u"");
        }
        SetName(this, Localized(text), kBadgeMissingColour);
        if (button)
            button->Enable(0);
        if (marker)
            marker->Show(0, 0);
    };
    if (item.code == kBadgeFellowship) {
        ShowFellowship(item, CFellowshipClient::GetInstance()->FindTeam(item.value));
        return;
    }
    if (item.code == kBadgeClub) {
        CClubManager_Client const& clubs = *CClubManager_Client::GetInstance();
        // Membership is tested again here rather than taken from the item, so a row drawn after
        // the club is gone gets the look of no club.
        Club::SClubInfo const* club = LocalClubBadge(clubs) ? clubs.GetMyClub() : nullptr;
        if (!club) {
            missing(u"클럽에 가입 되어 있지 않습니다.");
            return;
        }
        if (image) {
            // The mark's second value picks the background and its first the front, and the file
            // numbers start at 1: values 4 and 2 give club_mark5_s.tga over club_mark_bg3_s.tga.
            image->SetBkImage(Str(ZXStringW::Formatted(u"club\\new\\mark\\club_mark_bg%d_s.tga", club->mark[1] + 1)), 0, 0);
            image->SetOverlayImage(Str(ZXStringW::Formatted(u"club\\new\\mark\\club_mark%d_s.tga", club->mark[0] + 1)));
        }
        SetName(this, Named(u"%s 클럽", Str(club->name)), kBadgeNameColour);
        chosenLook();
        return;
    }
    COBPermanentData const* data = COBPermanentData::Published();
    // With no published data or no such quest the pointer is null; the texts then become empty and
    // the grade 0.
    QUEST_INFO const* quest = data ? data->FindQuestInfo(item.questId) : nullptr;
    if (image) {
        // A quest badge is a single image, so an overlay left by a fellowship or club badge has to
        // go.
        image->SetOverlayImage(u"");
        if (item.defined) {
            image->SetBkImage(Str(ZXStringW::Formatted(u"quest\\badge\\badge_%d.tga", item.code)), 0, 0);
            image->SetTooltipText(quest ? Str(quest->title) : std::u16string());
            image->SetTooltipDesc(quest ? Str(quest->description) : std::u16string());
        } else {
            image->SetBkImage(kNoBadgeImage, 0, 0);
            image->SetTooltipText(Localized(u"선택된 뱃지가 없습니다."));
            image->SetTooltipDesc(u"");
        }
    }
    // The badge's grade (1 to 9) picks one image of the frame.
    ShowBadgeGrade(GetChildByIndex(kBadgeGradeFrame), quest ? quest->valueF : 0);
    SetName(this, quest ? Str(quest->title) : std::u16string(), kBadgeNameColour);
    chosenLook();
}

// Reached from ShowBadge with the team the client already knows, which may be null, and from
// OnPacket with a record just read. It uses the team during the call and keeps no pointer to it,
// so OnPacket can pass a local object.
void PUserInfoBadgeListItem::ShowFellowship(BadgeItem const& item, Fellowship::TeamData const* team)
{
    auto* image = GetChild<CImgDuoLayer>(kBadgeImage);
    CPane* button = GetChildByIndex(kBadgeButton);
    CPane* marker = GetChildByIndex(kBadgeMarker);
    if (!team) {
        if (image) {
            image->SetBkImage(kNoBadgeImage, 0, 0);
            image->SetOverlayImage(u"");
        }
        SetName(this, Localized(u"원정대에 가입 되어 있지 않습니다."), kBadgeMissingColour);
        if (button)
            button->Enable(0);
        if (marker)
            marker->Show(0, 0);
        return;
    }
    // The fellowship record's texts: 1 the mark's front code, 2 its back
    // code, 3 the name.
    if (image) {
        image->SetBkImage(FellowshipMarkBackPath(Str(team->texts[2])), 0, 0);
        image->SetOverlayImage(FellowshipMarkFrontPath(Str(team->texts[1])));
    }
    SetName(this, Named(u"%s 원정대", Str(team->texts[3])), kBadgeNameColour);
    if (marker)
        marker->Show(item.representative ? 1 : 0, 0);
    if (button)
        button->Enable(item.representative ? 0 : 1);
}

// A null id means the data is for the row itself; with an id it is for a child and goes straight
// to the base class.
int PUserInfoBadgeListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // The parameter is a CTRLDATA pointer in integer form. It must be cast back to that base
    // first; the dynamic_cast then turns data of another type into null.
    auto* item = id ? nullptr : dynamic_cast<BadgeItem*>(reinterpret_cast<CTRLDATA*>(param));
    if (!id) {
        // Hidden before drawing because ShowBadge fills the grade for quest badges alone; a
        // fellowship or club badge in a reused row would otherwise keep the old grade.
        if (CPane* frame = GetChildByIndex(kBadgeGradeFrame))
            frame->Show(0, 0);
        // Without an item, or with code 0, the row offers no tooltip and ignores fellowship
        // packets.
        m_hasItem = item && item->code != 0;
        if (m_hasItem) {
            // The copy lets OnPacket redraw the row later without asking the list.
            m_item = *item;
            ShowBadge(m_item);
        }
    }
    return CInrCtrl::OnChildItemData(id, param);
}

std::u16string PUserInfoBadgeListItem::GetTooltipText()
{
    // The hint appears where Choose would accept the item: an editable badge that is not yet the
    // representative one.
    if (m_hasItem && m_item.editable && !m_item.representative)
        return Localized(u"더블 클릭하면 대표 뱃지가 변경 됩니다.");
    return u"";
}

int PUserInfoBadgeListItem::OnPacket(int type, CInPacket& packet)
{
    // A fellowship's record (189 sub-code 1, found): the fellowship badge
    // of that fellowship takes its look from it.
    if (type == kFellowshipInfoReply && m_hasItem && m_item.code == kBadgeFellowship &&
        static_cast<std::int32_t>(m_item.value) > 0) {
        // The read position is put back after the attempt, even when reading throws, so the base
        // class finds the packet as it came.
        const std::uint32_t at = packet.GetReadPos();
        try {
            const std::uint8_t sub = packet.ReadU8();
            const std::uint8_t found = packet.ReadU8();
            if (sub == 1 && found) {
                Fellowship::TeamData team;
                team.Read(packet);
                // The reply may concern another fellowship, so its id is compared with the item's
                // before drawing.
                if (team.values[0] == m_item.value) {
                    ShowFellowship(m_item, &team);
                    LogInfo("[PUserInfoBadge] fellowship badge of %u drawn", static_cast<unsigned>(m_item.value));
                }
            }
        } catch (ZException const&) {
            // A short record changes nothing.
        }
        packet.SetReadPos(at);
    }
    return CInrCtrl::OnPacket(type, packet);
}

// ----------------------------------------------------------------- list

PUserInfoBadgeList::PUserInfoBadgeList()
{
    for (int r = 0; r < kBadgeRowsPerPage; ++r)
        RegisterChildCreator(&NewPane<PUserInfoBadgeListItem>, SStaticID {static_cast<std::uint8_t>(r)});
}

void PUserInfoBadgeList::SetBadges(std::vector<BadgeItem> const& items)
{
    Items().RemoveAll();
    for (BadgeItem const& b : items)
        Items().Add(ZRef<BadgeItem>(new BadgeItem(b)));
    // Back to the first page before the refresh, as the new list may be shorter than the page
    // shown for the previous user.
    SetPage(0);
    RefreshItems(1);
}

// The index counts through the whole list, not the page. A refused choice returns before anything
// is changed, so an earlier pending choice survives it.
bool PUserInfoBadgeList::Choose(int index)
{
    if (index < 0 || index >= ItemCount())
        return false;
    BadgeItem& b = *Items()[index];
    if (!b.defined || b.code == 0 || b.representative || !b.editable)
        return false;
    b.representative = true;
    m_chosen = b.code;
    // The pending record starts from the user's own; the badge's values
    // and text replace its three values and its text.
    m_pending = FreeData();
    // Set before the lookup, so the record has its key even without a league context to copy from.
    m_pending.id = kRepresentativeBadgeKey;
    if (auto league = GetMyLeagueContext())
        league->GetFreeData(kRepresentativeBadgeKey, m_pending);
    m_pending.m_nArg1 = b.code;
    // Cleared after the copy, since a quest badge fills none of them and would otherwise carry the
    // marks and name of the previous choice.
    m_pending.arg2 = m_pending.arg3 = 0;
    m_pending.text = ZXStringW();
    if (b.code == kBadgeFellowship) {
        if (Fellowship::TeamData const* team = CFellowshipClient::GetInstance()->FindTeam(b.value)) {
            // The back code goes to the second value and the front code to the third, the same
            // order as the club branch; the texts are turned into numbers.
            m_pending.arg2 = ParseCode(team->texts[2]);
            m_pending.arg3 = ParseCode(team->texts[1]);
            m_pending.text = team->texts[3];
        }
    } else if (b.code == kBadgeClub) {
        CClubManager_Client const& clubs = *CClubManager_Client::GetInstance();
        if (Club::SClubInfo const* club = clubs.GetMyClub()) {
            m_pending.arg2 = static_cast<std::int32_t>(club->mark[1]);
            m_pending.arg3 = static_cast<std::int32_t>(club->mark[0]);
            m_pending.text = club->name;
        }
    }
    // Takes the mark off the former representative. Items with the chosen code are left alone, so
    // a duplicate of it is not unmarked.
    for (int i = 0; i < ItemCount(); ++i) {
        BadgeItem& other = *Items()[i];
        if (i != index && other.editable && other.representative && other.code != 0 && other.code != b.code)
            other.representative = false;
    }
    RefreshItems(1);
    LogInfo("[PUserInfoBadge] badge %d chosen", b.code);
    return true;
}

int PUserInfoBadgeList::OnChildDblClicked(CPaneID* id, std::intptr_t param)
{
    if (id && CPaneID::Length(id) >= 1) {
        const int row = CPaneID::GetIndex(id, 0);
        if (row >= 0 && row < Rows()) {
            // The row is relative to the page: with 27 as the first index, row 4 is item 31. The
            // click counts as handled even when Choose refuses.
            Choose(GetFirstIndex() + row);
            return 1;
        }
    }
    return TSelCtrl::OnChildDblClicked(id, param);
}

int PUserInfoBadgeList::OnClose()
{
    // The chosen code doubles as the flag for a pending record; Choose refuses code 0, so a real
    // choice is nonzero.
    if (m_chosen != 0) {
        CSendPacket out(kRepresentativeBadgeMessage);
        m_pending.Write(out);
        SendPacket(out, 0, 0);
        // Reset after sending, so a second close without a new choice sends nothing.
        m_chosen = 0;
    }
    return TSelCtrl::OnClose();
}

// ----------------------------------------------------------------- pane

PUserInfoBadge::PUserInfoBadge()
{
    // List() finds the list by this index, 0.
    RegisterChildCreator(&NewPane<PUserInfoBadgeList>, SStaticID {0});
    RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {1});
}

PUserInfoBadgeList* PUserInfoBadge::List() { return GetChild<PUserInfoBadgeList>(0); }

void PUserInfoBadge::SetUser(SUserInfoResult const& user)
{
    PUserInfoBadgeList* list = List();
    // Without the list pane there is nothing to fill, and the user record is not evaluated.
    if (!list)
        return;
    const std::vector<BadgeItem> items = BuildBadgeItems(user, LocalBadgeSources(user));
    list->SetBadges(items);
    LogInfo("[PUserInfoBadge] %d badges of team serial %u", static_cast<int>(items.size()),
            static_cast<unsigned>(user.profile.GetUserId()));
    UpdateAll();
}

CUserInfoBadges::CUserInfoBadges() { RegisterChildCreator(&NewPane<PUserInfoBadge>, SStaticID {1}); }

PUserInfoBadge* CUserInfoBadges::Badges() { return GetChild<PUserInfoBadge>(1); }
