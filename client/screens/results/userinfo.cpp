// The user information popup and its basic tab.
#include "client/screens/results/userinfo.h"
#include "client/screens/lobby/mainbar.h"
#include "client/screens/results/userinfobadges.h"
#include "client/screens/results/userinfocard.h"
#include "client/screens/results/userinfocompare.h"
#include "client/screens/results/userinfoformation.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/data/managers/session.h"
#include "client/data/managers/userinforesult.h"
#include "client/data/static/features.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/questrecords.h"
#include "client/core/app/nation.h"
#include "platform/base/utf.h"
#include "client/data/managers/clubmanager.h"
#include "client/data/managers/fellowshipclient.h"
#include "client/data/managers/fellowshiprecords.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/screens/squad/leaguerecord.h"
#include "client/screens/team/parts/formationrecord.h"
#include "client/ui/text/stylefont.h"
#include "client/data/static/teamcrest.h"
#include "client/net/packet.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/data/managers/friendlist.h"
#include "client/screens/coop/userinfocoop.h"
#include "client/screens/lobby/userinforelationship.h"
#include "client/screens/decks/userinfodeck.h"
#include "client/ui/common/badgeimage.h"
#include "client/ui/controls/imgctrl.h"
#include "client/screens/worldtour/userinfoworldtour.h"
#include "client/screens/login/optionpane.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/paneman.h"
#include "client/ui/panes/screenservices.h"

#include "platform/base/clocks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Builds the user information popup from one SUserInfoResult. OpenUserInfoPopup creates CUserInfo,
// whose SetUserInfo hands the record to the pages and asks the server for a fellowship team the
// client does not hold. The basic tab passes it on to its profile, card and formation panes, the
// profile reading a flattened SUserInfoProfile. Names and formation records that need a server
// answer arrive later in PUserInfoBasic::OnPacket. The basic tab also runs a timed curtain slide
// between its card and formation views, with m_slideStart telling whether one is running.
void SetChildText(CPane* parent, int child, std::u16string const& text)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(parent->GetChildByIndex(child)))
        t->SetText(text, 1);
}

// The decimal digits and the minus sign are plain ASCII, so widening the string one char at a time
// gives valid UTF-16.
std::u16string Number(long long n)
{
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

std::u16string Text(ZXString<char16_t> const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }

// Reads an unsigned record word as signed: 0xFFFFFFFF becomes -1.
std::int32_t I32(std::uint32_t v) { return static_cast<std::int32_t>(v); }

// Gives 0 while no local user is held, so a caller comparing ids then treats a record with id 0 as
// the local user's.
std::uint32_t LocalUserId()
{
    CMyInfo* me = CMyInfo::GetInstance();
    return me && me->m_user ? me->m_user->userId : 0;
}

} // namespace

// Maps a row of the tab bar to its page and to whether the page is redrawn when shown. The table
// order is the row order, not the page order: row 3 is the world tour, 4 the deck and 5 the coop
// page, and OnInitialUpdate hides rows by these same numbers. An item outside the table gives page
// -1, which OnChildSelChanged takes as nothing to show.
SUserInfoTab UserInfoTab(int item)
{
    static constexpr SUserInfoTab kTabs[kUserInfoTabCount] = {
        {kUserInfoBasicPage, false},     {kUserInfoComparePage, true}, {kUserInfoBadgesPage, true},
        {kUserInfoWorldTourPage, false}, {kUserInfoDeckPage, true},    {kUserInfoCoopPage, true},
        {kUserInfoFriendPage, true},
    };
    return item >= 0 && item < kUserInfoTabCount ? kTabs[item] : SUserInfoTab {-1, false};
}

SUserInfoLocalState CurrentUserInfoLocalState()
{
    SUserInfoLocalState local;
    local.channelKind = LobbyHost().ChannelKind();
    // The session holds no current tournament index (nothing the server
    // sends sets one): on a tournament channel the first tournament's
    // record is shown.
    local.tournamentIndex = 0;
    return local;
}

SUserInfoProfile UserInfoProfileOf(const SUserInfoResult& user, SUserInfoLocalState const& local)
{
    const SUserBaseInfo& b = user.profile;
    SUserInfoProfile p;
    p.userNumber = user.header[0];
    p.teamSerial = b.GetUserId();
    p.name = Text(b.GetNickname());
    // The local record is made from the league context, whose block may
    // carry no nickname: the record's own name stands in.
    if (p.name.empty())
        p.name = Text(user.name);
    p.teamId = b.GetTeamId();
    p.teamName = Text(b.GetTeamName());
    p.tourWins = I32(b.TourWord(SUserBaseInfo::kTourWinsWord));
    p.tourLosses = I32(b.TourWord(SUserBaseInfo::kTourLossesWord));
    p.tourDisconnects = I32(b.TourWord(SUserBaseInfo::kTourDisconnectsWord));
    p.tourPoints = I32(b.TourWord(SUserBaseInfo::kTourPointsWord));
    p.tourRating = I32(b.U32(kBaseTourRatingAt));
    // On a tournament channel the current tournament's record.
    const int at = local.TournamentChannel() ? kTournamentRecordsAt + kLeagueRecordBytes * local.tournamentIndex
                                             : SUserBaseInfo::kLeagueRecordAt;
    // The league record and the tournament records are read with the same inner offsets; just the
    // start differs. Tournament index 0 starts at kTournamentRecordsAt itself, and each further
    // index adds kLeagueRecordBytes.
    p.wins = I32(b.U32(at + SUserBaseInfo::kRecordWinsAt));
    p.losses = I32(b.U32(at + SUserBaseInfo::kRecordLossesAt));
    p.disconnects = I32(b.U32(at + SUserBaseInfo::kRecordDisconnectsAt));
    p.difficulty = b.GetCurrentDifficulty();
    p.bestDifficulty = b.GetBestDifficulty();
    // The record's 16-bit value is the star-player count.
    p.starPlayers = static_cast<std::int16_t>(user.word);
    p.member = user.member;
    // The member values and texts are told apart by position alone: club id, mark and mark
    // background, then the club name followed by the fellowship's front, back and name.
    p.clubId = I32(user.memberValues[0]);
    p.clubMark = I32(user.memberValues[1]);
    p.clubMarkBack = I32(user.memberValues[2]);
    p.clubName = Text(user.texts[0]);
    p.fellowshipFront = Text(user.texts[1]);
    p.fellowshipBack = Text(user.texts[2]);
    p.fellowshipName = Text(user.texts[3]);
    p.freeData = user.freeData;
    p.leagueGrade = b.block[kBaseLeagueGradeAt];
    // Joins four bytes with the lowest first: 01 02 00 00 gives 0x0201, which is 513. The top byte
    // is made unsigned before its shift, so a value of 0x80 or more does not shift into the sign
    // bit of an int.
    p.tourRecordKey = static_cast<std::int32_t>(user.block536[0] | user.block536[1] << 8 | user.block536[2] << 16 |
                                                static_cast<std::uint32_t>(user.block536[3]) << 24);
    p.tourFormationRecords = user.formationRecords;
    return p;
}

std::u16string UserInfoWinRate(std::int32_t wins, std::int32_t losses, std::int32_t disconnects, int nation)
{
    // Disconnects count as games played, so they lower the rate: 3 wins, 1 loss and 1 disconnect
    // give 60.0. The sum is made in 64 bits because three 32-bit counts could overflow, and with
    // no games the rate is 0 instead of a division by zero.
    const long long games = static_cast<long long>(wins) + losses + disconnects;
    const float rate = games > 0 ? static_cast<float>(wins) / static_cast<float>(games) * 100.0f : 0.0f;
    if (nation == 1) {
        // In nation 1 a full score drops its decimal and reads 100%, while 60 reads 60.0%. Other
        // nations keep the decimal at 100 as well and put a space before the sign.
        if (rate >= 100.0f)
            return Text(FormatLocalized(u"%d", static_cast<int>(rate))) + Localized(u"%");
        return Text(FormatLocalized(u"%.1f", static_cast<double>(rate))) + Localized(u"%");
    }
    return Text(FormatLocalized(u"%.1f", static_cast<double>(rate))) + Localized(u" %");
}

// ------------------------------------------------------------ profile page

void PUserInfoBasic::PlaceMarker(int child, std::int16_t difficulty)
{
    CPane* marker = GetChildByIndex(child);
    if (!marker)
        return;
    // Slot 0 belongs to the current difficulty and slot 1 to the best one; any other child passed
    // in would share slot 1.
    const int i = child == kBasicDifficulty ? 0 : 1;
    const PANERECT r = marker->GetRect();
    // The layout position is taken during the first fill only. On a later fill the marker already
    // stands shifted, and reading it again would add the new offset to the old one.
    if (!m_markersKept) {
        m_markerX[i] = r.left;
        m_markerY[i] = r.top;
    }
    // The product is formed before the division, so the integer result keeps pixels that dividing
    // the step first would lose. Difficulty 0 leaves the marker at its layout position.
    marker->SetPosition(m_markerX[i] + difficulty * kDifficultyStepPx / kDifficultyStepDiv, m_markerY[i], 1);
}

PUserInfoBasic::PUserInfoBasic()
{
    // The lookups in this class ask for the history list and the two-layer images by type, so
    // these children have to be created as these classes.
    RegisterChildCreator(&NewPane<PUserInfoHistoryList2>, SStaticID {kHistory});
    RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {kHistoryPager});
    for (int mark : {kBasicBadge, kBasicFellowshipMark, kBasicLeagueEmblem, kBasicClubMark})
        RegisterChildCreator(&NewPane<CImgDuoLayer>, SStaticID {mark});
}

// Can be called again for another user: most fields are rewritten, and the marker offsets are
// taken from the positions kept at the first fill. What is not known yet, such as a club name the
// client does not hold, is left to OnPacket.
void PUserInfoBasic::SetUserInfo(const SUserInfoProfile& p, SUserInfoLocalState const& local)
{
    // Kept for the league records button, whose request names the user and the team by these two
    // numbers.
    m_userNumber = p.userNumber;
    m_teamSerial = p.teamSerial;
    SetChildText(this, kBasicName, p.name);
    const COBPermanentData* data = COBPermanentData::Published();
    SetChildText(this, kBasicLevel, Number(data ? data->GetManagerLevel(p.experience) : 0));
    SetChildText(this, kBasicTeam, p.teamName);
    SetChildText(this, kBasicStarPlayers, Number(p.starPlayers));
    const int nation = GetNationCode();
    // Only nation 1 uses the smaller font, and the size is put in place before the text is set.
    if (nation == 1)
        if (auto* rate = GetChild<CTxtCtrl>(kBasicWinRate))
            rate->m_fontSize = 10;
    SetChildText(this, kBasicWinRate, UserInfoWinRate(p.tourWins, p.tourLosses, p.tourDisconnects, nation));
    // The crest, with the team's name; the league's name over its emblem.
    if (CPane* crest = GetChildByIndex(kBasicCrest)) {
        crest->SetBkImage(Text(GetTeamCrestImagePath(p.teamId, 0, data)), 0, 0);
        if (const OBTeam* team = data ? data->FindTeam(p.teamId) : nullptr)
            crest->SetTooltipText(Text(team->name));
    }
    if (CPane* emblem = GetChildByIndex(kBasicLeagueEmblem)) {
        // Without game data or a known league the tooltip is emptied, so no earlier league name
        // stays on the emblem.
        const OBLeague* league = data ? data->FindLeague(data->FindLeagueOfTeam(p.teamId)) : nullptr;
        emblem->SetTooltipText(league ? Text(league->name) : std::u16string());
    }
    // The representative badge.
    auto* badge = GetChild<CImgDuoLayer>(kBasicBadge);
    // The representative badge is one free-data entry under a fixed key. When the entry is
    // missing, the placeholder image and its tooltip are set instead.
    if (const FreeData* chosen = p.freeData.Lookup(kRepresentativeBadgeKey)) {
        SetBadgeImage(this, badge, GetChildByIndex(kBasicBadgeFrame), chosen->m_nArg1, chosen->arg2, chosen->arg3,
                      Text(chosen->text));
    } else if (badge) {
        badge->SetBkImage(kNoBadgeImage, 0, 0);
        badge->SetTooltipText(Localized(u"대표 뱃지가 없습니다."));
    }
    // The club's mark.
    if (auto* club = GetChild<CImgDuoLayer>(kBasicClubMark)) {
        // Three cases: with the clubs feature off the mark is hidden, club id 0 means the user is
        // in no club, and any other id draws the mark from its two images.
        if (!IsFeatureOn(kFeatureClubs)) {
            club->Show(0, 1);
        } else if (p.clubId == 0) {
            club->SetBkImage(kNoBadgeImage, 0, 0);
            club->SetTooltipText(Localized(u"클럽 가입 정보가 없습니다."));
        } else {
            // Mark values count from 0 but the image files from 1: background 2 loads
            // club_mark_bg3_s.tga and mark 0 loads club_mark1_s.tga.
            club->SetBkImage(Text(ZXStringW::Formatted(u"club\\new\\mark\\club_mark_bg%d_s.tga", p.clubMarkBack + 1)), 0, 0);
            club->SetOverlayImage(Text(ZXStringW::Formatted(u"club\\new\\mark\\club_mark%d_s.tga", p.clubMark + 1)));
            club->SetTooltipText(p.clubName);
        }
    }
    // The fellowship's mark.
    if (auto* mark = GetChild<CImgDuoLayer>(kBasicFellowshipMark)) {
        // Membership is judged here by the name alone; the record's other two fellowship texts
        // only serve to build the image paths.
        if (p.fellowshipName.empty()) {
            mark->SetBkImage(kNoBadgeImage, 0, 0);
            mark->SetTooltipText(Localized(u"원정대 가입 정보가 없습니다."));
        } else {
            mark->SetBkImage(FellowshipMarkBackPath(p.fellowshipBack), 0, 0);
            mark->SetOverlayImage(FellowshipMarkFrontPath(p.fellowshipFront));
            mark->SetTooltipText(p.fellowshipName);
        }
    }
    SetChildText(this, kBasicTourWins, Number(p.tourWins));
    SetChildText(this, kBasicTourLosses, Number(p.tourLosses));
    SetChildText(this, kBasicTourDisconnects, Number(p.tourDisconnects));
    SetChildText(this, kBasicTourPoints, Number(p.tourPoints));
    // The world-tour tier emblem is the local user's own, whoever is shown.
    if (std::shared_ptr<COBLeagueContext> own = GetMyLeagueContext())
        if (static_cast<std::int32_t>(own->m_teamBlock.U32(kBaseTourGroupAt)) > 0)
            if (auto* tier = GetChild<CImgCtrl>(kBasicTourTier))
                tier->SetState(4 - static_cast<std::int32_t>(own->m_teamBlock.U32(kBaseTourTierAt)));
    SetChildText(this, kBasicOwnLeagueTitles, Text(FormatLocalized(u"%d 회", m_ownLeagueTitles)));
    SetChildText(this, kBasicOwnLeagueCups, Text(FormatLocalized(u"%d 회", m_ownLeagueCups)));
    if (auto* grade = GetChild<CImgCtrl>(kBasicLeagueGrade))
        grade->SetState(p.leagueGrade);
    SetChildText(this, kBasicRating, Text(FormatLocalized(u"%d", p.tourRating)));
    if (CPane* m = GetChildByIndex(kBasicDifficulty))
        m->SetTooltipText(Text(FormatLocalized(u"현재 난이도 : %d", static_cast<int>(p.difficulty))));
    if (CPane* m = GetChildByIndex(kBasicBestDifficulty))
        m->SetTooltipText(Text(FormatLocalized(u"최고 난이도 기록 : %d", static_cast<int>(p.bestDifficulty))));
    PlaceMarker(kBasicDifficulty, p.difficulty);
    PlaceMarker(kBasicBestDifficulty, p.bestDifficulty);
    // Set after both markers are placed. Setting it between the two calls would leave the second
    // marker without a recorded layout position.
    m_markersKept = true;
    // A tournament record reuses the controls of the normal one under new labels. With 3 wins, 2
    // losses and 1 disconnect, the games control shows 3, the disconnects control 2 and the extra
    // control 1; outside a tournament the games control shows the total, 6, and the disconnects
    // control 1.
    if (local.TournamentChannel()) {
        SetChildText(this, kBasicRecordTitle, Localized(u"대회전적"));
        SetChildText(this, kBasicRecordWinsLabel, Localized(u"승"));
        SetChildText(this, kBasicGames, Number(p.wins));
        SetChildText(this, kBasicRecordLossesLabel, Localized(u"패"));
        SetChildText(this, kBasicDisconnects, Number(p.losses));
        SetChildText(this, kBasicTournamentDisLabel, Localized(u"dis"));
        SetChildText(this, kBasicTournamentDisconnects, Number(p.disconnects));
    } else {
        SetChildText(this, kBasicGames, Number(static_cast<long long>(p.wins) + p.losses + p.disconnects));
        SetChildText(this, kBasicDisconnects, Number(p.disconnects));
    }
    // The fellowship: a full member shows the contribution; the name comes
    // with the fellowship's team (189) unless the model holds it.
    m_fellowshipId = 0;
    const std::uint8_t state = static_cast<std::uint8_t>(p.member.grade);
    // The id is tested as signed, so 0 and values with the top bit set both mean no fellowship.
    // Grades 3 to 5 count as full members; for the rest m_fellowshipId stays 0, which makes
    // OnPacket pass over fellowship replies.
    if (static_cast<std::int32_t>(p.member.memberId) > 0 && state >= 3 && state <= 5) {
        m_fellowshipId = p.member.memberId;
        SetChildText(this, kBasicFellowshipPoints,
                     Text(FormatLocalized(u"<font color='blue'>%d</font>/%d",
                                          static_cast<int>(p.member.GetRegionTotal()), static_cast<int>(p.member.last))));
        if (const Fellowship::TeamData* team = CFellowshipClient::GetInstance()->FindTeam(m_fellowshipId))
            ShowFellowshipName(Text(team->texts[3]), team->tail[1]);
    } else {
        SetChildText(this, kBasicFellowshipName, u"");
        SetChildText(this, kBasicFellowshipPoints, u"");
    }
    // The club's name: from the club model, else asked for (315 answers).
    // The club model is made on first use; there is no separate "loaded" state.
    CClubManager_Client* clubs = CClubManager_Client::GetInstance();
    // With the feature off the label goes together with the name, so no heading is left standing
    // over an empty field.
    if (!IsFeatureOn(kFeatureClubs) || !clubs) {
        for (int child : {kBasicClubLabel, kBasicClubName})
            if (CPane* c = GetChildByIndex(child))
                c->Show(0, 1);
    } else if (p.clubId > 0) {
        if (const Club::SClubInfo* club = clubs->FindClub(static_cast<std::uint32_t>(p.clubId))) {
            SetChildText(this, kBasicClubName, Text(club->name));
        } else {
            // The request carries just the club id. The answer reaches OnPacket, which writes the
            // name into the same control.
            CSendPacket out(kClubNameRequest);
            out.WriteU32(static_cast<std::uint32_t>(p.clubId));
            SendPacket(out, 0, 0);
        }
    }
    for (int button : {kBasicLeagueRecordsButton, kBasicTourRecordsButton})
        if (auto* b = GetChild<CBtnCtrl>(button))
            b->SetText(Localized(u"전술\n보기"), 0);
    // The tour records button opens its popup from these copies, without a request to the server.
    // While the feature is off they are left as they were.
    if (IsFeatureOn(kFeatureTourFormationRecords)) {
        m_tourRecordKey = p.tourRecordKey;
        m_tourFormationRecords = p.tourFormationRecords;
    }
}

void PUserInfoBasic::SetFreeData(ZMap<std::int32_t, FreeData, std::int32_t> const& freeData, std::int32_t teamId)
{
    const COBPermanentData* data = COBPermanentData::Published();
    // A title or cup key names its league through the game data's fixed
    // league codes.
    const SUserInfoHistory h = BuildUserInfoHistory(freeData, data ? data->FindLeagueOfTeam(teamId) : 0,
                                                    IsFeatureOn(kFeatureClubs), &LeagueOfRecordKind);
    // Only stored here: the two controls get their text in SetUserInfo, so new counts do not show
    // until that has run.
    m_ownLeagueTitles = h.ownLeagueTitles;
    m_ownLeagueCups = h.ownLeagueCups;
    if (PUserInfoHistoryList2* list = History())
        list->SetLines(h.lines);
    UpdateAll();
    LogInfo("[PUserInfoBasic] history: %d lines", static_cast<int>(h.lines.size()));
}

void PUserInfoBasic::ShowFellowshipName(std::u16string const& name, std::uint32_t buffItem)
{
    auto* text = GetChild<CTxtCtrl>(kBasicFellowshipName);
    if (!text)
        return;
    // One particular buff item adds an icon after the name and a tooltip; with another value the
    // name stands alone.
    if (buffItem == kFellowshipShoutBuff) {
        // The control reads its text as markup, so the name is escaped before the image tag is
        // added. Otherwise a name containing an angle bracket could be taken for a tag.
        text->SetText(Text(FormatLocalized(u"%s  <img>common\\buff.tga</img>", EscapeMarkupText(name).c_str())), 1);
        text->SetTooltipText(Localized(u"원정대의 함성 LP 50% 혜택 적용 중"));
    } else {
        text->SetText(EscapeMarkupText(name), 1);
    }
}

void ReadFormationLeagueRecords(CInPacket& in, ZMap<std::int16_t, OBFormationLeagueRecord, std::int16_t>& current,
                                ZMap<std::int16_t, OBFormationPastLeagueRecord, std::int16_t>& past)
{
    // Floats arrive as their 32-bit patterns. Copying the bytes keeps the pattern, so 0x3F800000
    // becomes 1.0, where a numeric conversion would give about a billion.
    const auto f32 = [&in] {
        const std::uint32_t bits = in.ReadU32();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    };
    // An id and the record's fixed part (39 bytes).
    for (std::uint32_t n = in.ReadBoundedCount(2, 41); n > 0; --n) {
        // Indexing the map creates the entry or returns the existing one, so a formation id that
        // comes twice ends with the later values.
        OBFormationLeagueRecord& r = current[static_cast<std::int16_t>(in.ReadU16())];
        // The reads follow the order of the packet. Each one moves the reader on, so swapping or
        // dropping a line would misread the values after it.
        r.wins = in.ReadU16();
        r.draws = in.ReadU16();
        r.losses = in.ReadU16();
        r.goalsFor = in.ReadU32();
        r.goalsAgainst = in.ReadU32();
        r.best = f32();
        r.average = f32();
        r.sum = f32();
        r.games = in.ReadU16();
        r.winRate = f32();
        r.goalDifference = static_cast<std::int32_t>(in.ReadU32());
        // An entry that already existed still holds its old ratings, which must not mix with the
        // new ones.
        r.recent.RemoveAll();
        // The record keeps the last five ratings.
        for (std::uint8_t k = in.ReadU8(); k > 0; --k) {
            // Every rating sent has to be read, even those not kept, or the next record would
            // start in the wrong place. The oldest is dropped once there are six: of seven ratings
            // sent, the third to the seventh remain.
            r.recent.AddTail(f32());
            if (r.recent.GetCount() > 5)
                r.recent.RemoveHead();
        }
    }
    // The past seasons follow the current records in the same packet, so this count is read
    // correctly only if the loop above has consumed exactly its own bytes.
    for (std::uint32_t n = in.ReadBoundedCount(2, 2 + OBFormationPastLeagueRecord::kWireBytes); n > 0; --n)
        past[static_cast<std::int16_t>(in.ReadU16())].Read(in);
}

namespace {

// The records dialog runs modally: the popup below waits until it is closed.
void RunLeagueFormationRecords(PastFormationLeagueRecords const& past, FormationLeagueRecords const& current)
{
    // The reference keeps the dialog alive until DoModal returns. If the dialog did not open,
    // nothing is run.
    if (ZRef<CLeagueFormationRecordDlg> dialog = OpenLeagueFormationRecords(past, current))
        dialog->DoModal();
}

}  // namespace

// Shows the records named by the two leading ids. For the local user's own team the league context
// already holds them; for others they are read from the rest of the packet. The call does not
// return until the dialog is closed.
void PUserInfoBasic::OnLeagueFormationRecords(CInPacket& in)
{
    const std::uint32_t user = in.ReadU32(), serial = in.ReadU32();
    CMyInfo* me = CMyInfo::GetInstance();
    std::shared_ptr<COBLeagueContext> own = GetMyLeagueContext();
    // Both the account and the team serial must match, and the league context must be there;
    // failing one of these, the records are read from the packet.
    if (me && me->m_user && own && user == me->m_user->userId && serial == own->m_teamBlock.GetUserId()) {
        LogInfo("[PUserInfoBasic] own league formation records: %d current, %d past",
                own->m_formationRecords.GetCount(), own->m_pastFormations.GetCount());
        // The rest of the packet is left unread on this path. The shared pointer keeps the
        // context, and with it both maps, alive while the modal dialog is open.
        RunLeagueFormationRecords(own->m_pastFormations, own->m_formationRecords);
        return;
    }
    // These maps live on this call's stack, which lasts long enough because the dialog is modal
    // and has ended before they are destroyed.
    ZMap<std::int16_t, OBFormationLeagueRecord, std::int16_t> current;
    ZMap<std::int16_t, OBFormationPastLeagueRecord, std::int16_t> past;
    ReadFormationLeagueRecords(in, current, past);
    LogInfo("[PUserInfoBasic] league formation records of user %u: %d current, %d past", static_cast<unsigned>(user),
            current.GetCount(), past.GetCount());
    RunLeagueFormationRecords(past, current);
}

int PUserInfoBasic::OnPacket(int type, CInPacket& packet)
{
    Base::OnPacket(type, packet);
    if (type == kClubNameReply) {
        const ZXStringW name = packet.ReadString();
        // An empty name leaves the control as it is.
        if (!name.IsEmpty()) {
            SetChildText(this, kBasicClubName, Text(name));
            LogInfo("[PUserInfoBasic] club named %s", platform::Utf16ToUtf8(Text(name)).c_str());
        }
    } else if (type == kFellowshipInfoReply) {
        const std::uint8_t sub = packet.ReadU8();
        const std::uint8_t ok = packet.ReadU8();
        // Only a successful reply of kind 1 is read further, and only when SetUserInfo found a
        // full member, since m_fellowshipId is 0 otherwise.
        if (sub == 1 && ok && m_fellowshipId) {
            Fellowship::TeamData team;
            team.Read(packet);
            // The team in the reply has to be the shown user's fellowship; the name of another
            // team is not written here.
            if (team.values[0] == m_fellowshipId) {
                ShowFellowshipName(Text(team.texts[3]), team.tail[1]);
                LogInfo("[PUserInfoBasic] fellowship %u named %s", static_cast<unsigned>(m_fellowshipId),
                        platform::Utf16ToUtf8(Text(team.texts[3])).c_str());
            }
        }
    } else if (type == kLeagueFormationRecordsReply) {
        OnLeagueFormationRecords(packet);
    }
    return 0;
}

int PUserInfoBasic::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // The league records need a round trip: this sends the request, and the dialog opens in
    // OnLeagueFormationRecords when the answer comes. The tour records are already held and open
    // at once.
    if (CPaneID::IsDirect(id, kBasicLeagueRecordsButton)) {
        CSendPacket out(kLeagueFormationRecordsRequest);
        out.WriteU32(m_userNumber);
        out.WriteU32(m_teamSerial);
        SendPacket(out, 0, 0);
    } else if (CPaneID::IsDirect(id, kBasicTourRecordsButton)) {
        OpenTourFormationRecords(m_tourFormationRecords, m_tourRecordKey);
    }
    return Base::OnChildBtnClicked(id, param);
}

// ------------------------------------------------------------ basic tab

int UserInfoCurtainY(int view, std::uint32_t t)
{
    // The distance between the two resting heights. The height is worked out as an offset g from
    // the top within this distance.
    constexpr double d = kCurtainBottomY - kCurtainTopY;
    // Degrees to radians with the single-precision pi the slide was tuned on.
    constexpr double kRadiansPerDegree = static_cast<double>(3.141592f) / 180.0;
    double g;
    // The travel is a quarter cosine: g falls from d at time 0 towards 0, slowly at first and
    // fastest at the end. The second phase runs from 270 to 450 degrees, so g rises from 0 to a
    // tenth of d and returns to 0, a single bounce. With a distance of 200 the bounce is 20 pixels
    // high.
    if (t < kCurtainTravelMs)
        g = d * std::cos(static_cast<double>(t) * 90.0 / kCurtainTravelMs * kRadiansPerDegree);
    else
        g = d * 0.1 *
            std::cos((static_cast<double>(t - kCurtainTravelMs) * 180.0 / (kCurtainSettledMs - kCurtainTravelMs) + 270.0) *
                     kRadiansPerDegree);
    // The formation view mirrors the movement: the curtain starts at the top, falls to the bottom
    // and bounces upwards, where the card view starts at the bottom and rises.
    if (view == CUserInfoBasic::kFormationView)
        g = d - g;
    return static_cast<int>(g) + kCurtainTopY;
}

CUserInfoBasic::CUserInfoBasic()
{
    RegisterChildCreator(&NewPane<PUserInfoBasic>, SStaticID {kProfile});
    RegisterChildCreator(&NewPane<PUserInfoCard>, SStaticID {kCards});
    RegisterChildCreator(&NewPane<PUserInfoFormation>, SStaticID {kFormation});
}

CUserInfoBasic::~CUserInfoBasic()
{
    // A nonzero start means that StartSlide has set the timer and EndSlide has not yet stopped it.
    if (m_slideStart)
        KillTimer(kCurtainTimer);
}

PUserInfoBasic* CUserInfoBasic::Profile() { return GetChild<PUserInfoBasic>(kProfile); }

PUserInfoCard* CUserInfoBasic::Cards() { return GetChild<PUserInfoCard>(kCards); }

PUserInfoFormation* CUserInfoBasic::Formation() { return GetChild<PUserInfoFormation>(kFormation); }

void CUserInfoBasic::SetUserInfo(const SUserInfoResult& user)
{
    if (PUserInfoBasic* p = Profile()) {
        // Has to come before the profile's SetUserInfo, which prints the title and cup counts
        // worked out here; in the other order it would print the counts held before.
        p->SetFreeData(user.freeData, user.profile.GetTeamId());
        // The record's values and the pane's headings follow one reading of
        // where the local user is.
        const SUserInfoLocalState local = CurrentUserInfoLocalState();
        p->SetUserInfo(UserInfoProfileOf(user, local), local);
    }
    if (PUserInfoCard* c = Cards())
        c->SetCards(user.cards, user.players, UserHasFullCardSet(user));
    if (PUserInfoFormation* f = Formation())
        f->SetUser(user);
}

int CUserInfoBasic::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // The view changes at once, before the slide, so StepSlide and OnUpdate already work for the
    // view being moved to. The click still goes on to the base class.
    if (CPaneID::IsDirect(id, kFormationClose)) {
        m_view = kCardView;
        StartSlide();
    }
    if (CPaneID::IsDirect(id, kFormationOpen)) {
        m_view = kFormationView;
        StartSlide();
    }
    CInrCtrl::OnChildBtnClicked(id, param);
    return 0;
}

void CUserInfoBasic::OnUpdate()
{
    // The variables are named after where the buttons rest: the open button at the top while the
    // cards show, the close button at the bottom while the formation shows.
    CPane* upper = GetChildByIndex(kFormationOpen);
    CPane* lower = GetChildByIndex(kFormationClose);
    if (upper)
        upper->Show(m_view == kCardView ? 1 : 0, 1);
    if (lower)
        lower->Show(m_view == kFormationView ? 1 : 0, 1);
    // Each view goes with its button: the view, not the buttons' visibility,
    // which a hidden tab would also clear.
    if (CPane* cards = GetChildByIndex(kCards))
        cards->Show(m_view == kCardView ? 1 : 0, 1);
    if (CPane* formation = GetChildByIndex(kFormation))
        formation->Show(m_view == kFormationView ? 1 : 0, 1);
    CInrCtrl::OnUpdate();
}

void CUserInfoBasic::OnTimer(std::int32_t id, std::uint32_t value)
{
    // EndSlide sets the start to 0, so a tick that still arrives afterwards does not step a
    // finished slide.
    if (id == kCurtainTimer && m_slideStart)
        StepSlide();
    CInrCtrl::OnTimer(id, value);
}

void CUserInfoBasic::StartSlide()
{
    // 0 marks no slide: a clock reading of 0 starts at 1.
    m_slideStart = std::max<std::uint32_t>(timeGetTime(), 1);
    // A click during a slide sets a new start time, so the curtain begins its whole travel again
    // for the newly chosen view.
    SetTimer(kCurtainTimer, kCurtainTickMs, 0);
    // Both views have to be visible while the curtain moves, because the formation pane is clipped
    // to part of its height and the cards show in the rest.
    for (int view : {kCards, kFormation})
        if (CPane* c = GetChildByIndex(view))
            c->Show(1, 1);
    LogInfo("[CUserInfoBasic] %s view sliding in", m_view == kCardView ? "card" : "formation");
}

void CUserInfoBasic::StepSlide()
{
    // The unsigned difference stays right when the millisecond counter wraps: a start of
    // 0xFFFFFFF0 and a reading of 0x10 give 32.
    const std::uint32_t t = timeGetTime() - m_slideStart;
    // The button that was clicked is the one that travels. EndSlide then swaps it for its
    // counterpart, which rests where the travel ended.
    CPane* moving = GetChildByIndex(m_view == kFormationView ? kFormationOpen : kFormationClose);
    CPane* upper = GetChildByIndex(kFormationOpen);
    CPane* lower = GetChildByIndex(kFormationClose);
    if (moving)
        moving->SetPosition(moving->GetRect().left, UserInfoCurtainY(m_view, t), 0);
    // The clip height follows the moved button, so the button has to be placed first. In the
    // formation view the pane shows down to the button's top edge; in the card view the button's
    // own height is added. A close button 20 high standing 60 below the top gives 80.
    if (CPane* formation = GetChildByIndex(kFormation)) {
        const PANERECT f = formation->GetRect();
        int h = 0;
        if (m_view == kCardView && lower)
            h = lower->GetRect().top - kCurtainTopY + (lower->GetRect().bottom - lower->GetRect().top);
        else if (m_view == kFormationView && upper)
            h = upper->GetRect().top - kCurtainTopY;
        formation->SetClip(0, 0, f.right - f.left, h);
    }
    // The first tick past the settling time ends the slide. Its computed height may lie slightly
    // beyond the resting place, which EndSlide corrects.
    if (t > kCurtainSettledMs)
        EndSlide();
}

void CUserInfoBasic::EndSlide()
{
    // Cleared first, so the slide counts as over for OnTimer and the destructor before the panes
    // are touched.
    m_slideStart = 0;
    KillTimer(kCurtainTimer);
    if (CPane* formation = GetChildByIndex(kFormation)) {
        const PANERECT f = formation->GetRect();
        // Rounding and tick timing leave the last clip inexact, so it is set to the end state:
        // full height for the formation view, nothing for the card view.
        formation->SetClip(0, 0, f.right - f.left, m_view == kFormationView ? f.bottom - f.top : 0);
    }
    // Hides the view that was left and swaps the buttons, both of which the slide had kept from
    // their resting state.
    OnUpdate();
    CPane* upper = GetChildByIndex(kFormationOpen);
    CPane* lower = GetChildByIndex(kFormationClose);
    if (upper && lower) {
        // Both buttons take the close button's horizontal position, so they line up whichever of
        // them travelled.
        const int x = lower->GetRect().left;
        upper->SetPosition(x, kCurtainTopY, 0);
        lower->SetPosition(x, kCurtainBottomY, 0);
    }
    for (int view : {kCards, kFormation})
        if (CPane* c = GetChildByIndex(view))
            c->UpdateAll();
    LogInfo("[CUserInfoBasic] %s view shown", m_view == kCardView ? "card" : "formation");
}

// ------------------------------------------------------------ popup

namespace {

// The same test as in PUserInfoBasic::SetUserInfo: an id above 0 when read as signed, and a grade
// from 3 to 5. The two must agree, or a team could be asked for whose name the profile does not
// show.
bool FullMember(Fellowship::Member const& m)
{
    return static_cast<std::int32_t>(m.memberId) > 0 && m.grade >= 3 && m.grade <= 5;
}

} // namespace

// Picks the one fellowship team worth a request, or 0 for none. The local user's own team comes
// first, but only when the popup shows that user; then comes the shown user's. A full member of
// fellowship 12 whose team is not held gives 12; once the team is held the result is 0.
std::uint32_t FellowshipTeamToAsk(SFellowshipTeamQuery const& q)
{
    if (q.localUser && FullMember(q.own) && !q.ownTeamHeld)
        return q.own.memberId;
    if (q.user.memberId >= 1 && FullMember(q.user) && !q.userTeamHeld)
        return q.user.memberId;
    return 0;
}

CUserInfo::CUserInfo() : Base(kUserInfoLayout, kUserInfoDepth)
{
    RegisterChildCreator(&NewPane<CUserInfoBasic>, SStaticID {kUserInfoBasicPage});
    RegisterChildCreator(&NewPane<CUserInfoCompare>, SStaticID {kUserInfoComparePage});
    RegisterChildCreator(&NewPane<PUserInfoWorldTour>, SStaticID {kUserInfoWorldTourPage});
    RegisterChildCreator(&NewPane<CUserInfoBadges>, SStaticID {kUserInfoBadgesPage});
    RegisterChildCreator(&NewPane<CUserinfoDeck>, SStaticID {kUserInfoDeckPage});
    RegisterChildCreator(&NewPane<CUserinfoCoop>, SStaticID {kUserInfoCoopPage});
    RegisterChildCreator(&NewPane<PUserInfoRelationship>, SStaticID {kUserInfoFriendPage});
    RegisterChildCreator(&NewPane<CSelCtrl>, SStaticID {kUserInfoTabs});
}

// Finds a tab's button by a two-part path, the tab bar and then the row. The row number is the
// item that UserInfoTab takes.
CPane* CUserInfo::TabButton(int item)
{
    return FindPaneById(SStaticID {kUserInfoTabs, static_cast<std::uint8_t>(item)});
}

int CUserInfo::OnInitialUpdate()
{
    // Hides a page together with its tab. A page of -1 hides the tab alone.
    const auto hide = [this](int page, int tab) {
        if (page >= 0)
            if (CPane* p = Page(page))
                p->Show(false, 1);
        if (CPane* b = TabButton(tab))
            b->Show(false, 1);
    };
    // The tab bar is a list: it shows a row per record.
    if (auto* tabs = GetChild<CSelCtrl>(kUserInfoTabs)) {
        // The calls to hide below look the tabs up by row, so the list is filled first.
        FillTabs(*tabs, kUserInfoTabCount);
        tabs->SelectItem(0, 1, 0);
    }
    // This switch works the other way round from the two below: having it on removes the world
    // tour, while decks and coop are removed when theirs are off.
    if (IsFeatureOn(kFeatureNoWorldTour))
        hide(kUserInfoWorldTourPage, 3);
    if (!IsFeatureOn(kFeatureUserDecks))
        hide(kUserInfoDeckPage, 4);
    // The friend tab starts hidden; SetUserInfo shows it again once it knows the user is a friend.
    hide(-1, kUserInfoFriendTab);
    if (!IsFeatureOn(kFeatureUserCoop))
        hide(kUserInfoCoopPage, 5);
    return Base::OnInitialUpdate();
}

int CUserInfo::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (!CPaneID::IsDirect(id, kUserInfoTabs))
        return 0;
    // The row is in the low byte of the parameter: 0x0103 selects row 3, the world tour.
    const SUserInfoTab tab = UserInfoTab(static_cast<int>(param & 0xFF));
    if (tab.page < 0)
        return 1;
    LogInfo("[CUserInfo] page %d shown", tab.page);
    // Shows the chosen page and hides the others in the range. The loop relies on the ids running
    // from the basic to the coop page, and skips an id without a pane.
    for (int page = kUserInfoBasicPage; page <= kUserInfoCoopPage; ++page)
        if (CPane* p = Page(page))
            p->Show(page == tab.page, 0);
    if (tab.refresh)
        if (CPane* p = Page(tab.page))
            p->UpdateAll();
    return 1;
}

void CUserInfo::SetUserInfo(const SUserInfoResult& user)
{
    if (auto* basic = dynamic_cast<CUserInfoBasic*>(Page(kUserInfoBasicPage)))
        basic->SetUserInfo(user);
    if (auto* compare = dynamic_cast<CUserInfoCompare*>(Page(kUserInfoComparePage))) {
        // The local user's side is filled for every record. The right side is filled only for
        // someone else, so a user is not compared with himself.
        compare->RefreshMySide();
        if (user.profile.GetUserId() != LocalUserId())
            compare->SetTeamSide(user, compare->Side(kCompareRight));
    }
    if (auto* page = dynamic_cast<CUserInfoBadges*>(Page(kUserInfoBadgesPage)))
        if (PUserInfoBadge* badges = page->Badges())
            badges->SetUser(user);
    CFellowshipClient* fellowship = CFellowshipClient::GetInstance();
    SFellowshipTeamQuery query;
    query.localUser = user.profile.GetUserId() == LocalUserId();
    query.own = fellowship->GetMember();
    query.user = user.member;
    query.ownTeamHeld = fellowship->OwnTeam() != nullptr;
    query.userTeamHeld = fellowship->FindTeam(user.member.memberId) != nullptr;
    // At most one team is asked for in a call. PUserInfoBasic::OnPacket shows the name when the
    // team arrives.
    if (const std::uint32_t team = FellowshipTeamToAsk(query)) {
        CSendPacket out(kFellowshipTeamRequest);
        out.WriteU8(1);
        out.WriteU32(team);
        SendPacket(out, 0, 0);
    }
    // Filled also while the switch hides the page.
    if (auto* tour = dynamic_cast<PUserInfoWorldTour*>(Page(kUserInfoWorldTourPage))) {
        if (PUserInfoWorldTourHistory* history = tour->History())
            history->SetUserInfo(user);
        if (PUserInfoWorldTourRecord* record = tour->Record())
            record->SetUserInfo(user);
    }
    const std::uint32_t userId = user.profile.GetUserId();
    // The tab comes back only for another user who is on the friend list. In other cases it stays
    // hidden, as OnInitialUpdate left it.
    if (userId != LocalUserId() && ScreenServices().IsFriend(user.header[0], userId)) {
        if (CPane* b = TabButton(kUserInfoFriendTab))
            b->Show(true, 1);
        CFriendList* friends = CFriendList::Published();
        const OBMyFriend* entry = friends ? FindMyFriend(friends->m_friends, user.header[0], userId) : nullptr;
        // The page is filled only when the friend's entry is held. The local nickname and team
        // keep their defaults if the user or the league context is missing.
        if (auto* page = dynamic_cast<PUserInfoRelationship*>(Page(kUserInfoFriendPage)); page && entry) {
            SRelationshipLocal local;
            if (CMyInfo* me = CMyInfo::GetInstance(); me && me->m_user)
                local.nickname = me->m_user->nickname;
            if (std::shared_ptr<COBLeagueContext> own = GetMyLeagueContext())
                local.teamId = own->m_teamBlock.GetTeamId();
            page->SetFriend(*entry, local);
        }
    }
    // The decks, and the coop record below, are filled under the same switches that decide whether
    // their tabs are shown.
    if (IsFeatureOn(kFeatureUserDecks))
        if (auto* decks = dynamic_cast<CUserinfoDeck*>(Page(kUserInfoDeckPage)))
            decks->SetDecks(user);
    if (IsFeatureOn(kFeatureUserCoop))
        if (auto* coop = dynamic_cast<CUserinfoCoop*>(Page(kUserInfoCoopPage)))
            coop->SetCoopRecord(&user);
}

// ------------------------------------------------------------ world-tour formation records

PUserInfoFormationWorldtourRecordPopup::PUserInfoFormationWorldtourRecordPopup()
    : Base(kUserInfoTourRecordsLayout, kUserInfoDepth)
{
    RegisterChildCreator(&NewPane<PFormationWorldTourRecord>, SStaticID {1});
}

int PUserInfoFormationWorldtourRecordPopup::OnClose()
{
    LogInfo("[CUserInfo] world-tour formation records closed");
    return Base::OnClose();
}

void PUserInfoFormationWorldtourRecordPopup::SetRecords(FormationRecordMaps const& records, int value)
{
    if (auto* record = GetChild<PFormationWorldTourRecord>(1))
        record->SetRecords(records, value);
}

PUserInfoFormationWorldtourRecordPopup* OpenTourFormationRecords(FormationRecordMaps const& records, int value)
{
    ZRef<PUserInfoFormationWorldtourRecordPopup> popup = new PUserInfoFormationWorldtourRecordPopup();
    if (!popup->Create())
        return nullptr;
    // The child that takes the records is found only after Create has built the panes, so setting
    // them earlier would do nothing.
    popup->SetRecords(records, value);
    LogInfo("[CUserInfo] world-tour formation records shown: %d formations", records.GetCount());
    return popup.get();
}

int CUserInfo::OnClose()
{
    LogInfo("[CUserInfo] closed");
    return Base::OnClose();
}

// Judges by the type of the topmost pane, so a popup covered by another pane does not count as
// being on top.
bool IsUserInfoOnTop() { return dynamic_cast<CUserInfo*>(TopPaneOverBars()) != nullptr; }

CUserInfo* OpenUserInfoPopup(const SUserInfoResult& user)
{
    // A null result covers two cases: a popup already on top, which keeps showing its own user,
    // and a failed creation, which is also logged.
    if (IsUserInfoOnTop())
        return nullptr;
    ZRef<CUserInfo> popup = new CUserInfo();
    if (!popup->Create()) {
        LogError("[CUserInfo] xml\\_userinfo.xml did not open");
        return nullptr;
    }
    // Runs after Create because it looks the pages up and skips those it does not find; before
    // Create there would be none to fill.
    popup->SetUserInfo(user);
    LogInfo("[CUserInfo] user information of user %u shown", static_cast<unsigned>(user.header[0]));
    return popup.get();
}
