// Player, team and club display: panels, profile texts and image paths.
#include "client/ui/common/playerdisplay.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/core/app/pack.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/names.h"
#include "client/data/managers/session.h"
#include "client/data/rules/decksystem.h"
#include "client/data/rules/squadplayer.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/teamcrest.h"
#include "client/ui/common/badgeimage.h"
#include "client/ui/common/panesearch.h"
#include "client/ui/controls/fontctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/prgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/graphics/layer.h"
#include "client/ui/graphics/vector.h"

#include <algorithm>

// Turns player, team and club records into display strings and image paths, and writes them into
// the child controls of panels. The text and path functions only return strings, while the panel
// functions look up children by fixed index and pass over those they don't find. Functions that
// take a data pointer fall back to the published tables when it is null. SetUIPlayerBrief gathers
// a player's team and attributes from the league and hands them to SetPlayerBriefPanel, which
// draws through SetTeamCrest and SetPlayerFaceImage. The localized text tables and the
// special-event country callback are state shared across the file.
char16_t const kUnknownProfileText[] = u"????. ??. ??";

namespace {

// Read by position: 0 and 1 are the left and right foot, 2 is the height format and 3 the weight
// format. Reordering the entries changes what the getters below show.
SLocalizedText g_profileTexts[] = {u"왼발", u"오른발", u"%d cm", u"%d kg"};
// Declared after its table on purpose: objects in one file are destroyed in reverse order, so this
// one goes while the table still exists. The other tables follow the same pattern.
const CLocalizedTextRelease g_profileTextsRelease(g_profileTexts);

// Each entry ends in its own newline, so GetPlayerStatusText can append them without separators.
// Entry 0 takes the remaining days, 1 and 2 belong to the league, 3 and 4 to the tour, and 5 to
// fatigue.
SLocalizedText g_statusTexts[] = {u"부상(%d일 남음)\n", u"경고 누적(리그)\n", u"퇴장(리그)\n",
                                  u"경고 누적(월드투어)\n", u"퇴장(월드투어)\n", u"체력 소진\n"};
const CLocalizedTextRelease g_statusTextsRelease(g_statusTexts);

// Grace kinds 1 to 8; the kinds without an effect line are null.
SLocalizedText g_graceTexts[] = {
    nullptr,
    nullptr,
    u"- 효과: 모든 선수의 재계약 기간이 %d경기 증가합니다.",
    u"- 효과: 모든 유니폼 카드의 기간이 %d경기 증가합니다.",
    nullptr,
    nullptr,
    nullptr,
    u"- 효과: 모든 선수의 옐로우/레드 카드가 삭제됩니다.",
    nullptr,
    u"[운영자의 은총 %d]\n",
};
const CLocalizedTextRelease g_graceTextsRelease(g_graceTexts);
// The title shares the table with the effect lines, one place past the last kind, so the kind
// checks must stop at 8.
constexpr int kGraceTitle = 9;

SLocalizedText g_rewardReasons[] = {u"경기완료", u"경기승리", u"해트트릭", u"PvP레벨차",
                                    u"다득점", u"무실점승리", u"경기포기", u"연속경기",
                                    u"전용구장/프리미엄", u"PvC난이도", u"부스터카드"};
const CLocalizedTextRelease g_rewardReasonsRelease(g_rewardReasons);


// The result is still null when no tables are published, so callers test it before use.
const COBPermanentData* Store(const COBPermanentData* data)
{
    return data ? data : COBPermanentData::Published();
}

// Gives null both for an unknown id and for absent tables; the profile getters answer either case
// with the same placeholder text.
const OBPlayer* FindProfilePlayer(std::int32_t playerId, const COBPermanentData* data)
{
    data = Store(data);
    return data ? data->FindPlayer(playerId) : nullptr;
}

// Both ends are inclusive: with top 14, -3 gives 0 and 20 gives 14.
int Clamp(int index, int top) { return index < 0 ? 0 : index > top ? top : index; }

void SetChildText(CPane* panel, int index, const ZXStringW& text)
{
    if (CTxtCtrl* t = panel->GetChild<CTxtCtrl>(index))
        t->SetText(ToU16String(text), 1);
}

} // namespace

// The representative badge values a team card holds (code, background,
// emblem) go through the one badge drawer; the card has no grade frame and
// no name for the mark's tooltip.
void ShowTeamCardBadge(const std::int32_t (&badge)[3], CImgDuoLayer* image)
{
    SetBadgeImage(nullptr, image, nullptr, badge[0], badge[1], badge[2], u"");
}

std::int32_t GetPlayerFaceNumber(const OBPlayer& player) { return player.valueX; }

ZXStringW GetPlayerBirthDateText(std::int32_t playerId, const COBPermanentData* data)
{
    const OBPlayer* p = FindProfilePlayer(playerId, data);
    if (!p)
        return kUnknownProfileText;
    // Month and day are not padded with zeros: 7 March 1985 reads 1985.3.7.
    return ZXStringW::Formatted(u"%d.%d.%d", int(p->birthDate.wYear), int(p->birthDate.wMonth), int(p->birthDate.wDay));
}

ZXStringW GetPlayerHeightText(std::int32_t playerId, const COBPermanentData* data)
{
    const OBPlayer* p = FindProfilePlayer(playerId, data);
    return p ? FormatLocalized(g_profileTexts[2].source, int(p->height)) : ZXStringW(kUnknownProfileText);
}

ZXStringW GetPlayerWeightText(std::int32_t playerId, const COBPermanentData* data)
{
    const OBPlayer* p = FindProfilePlayer(playerId, data);
    return p ? FormatLocalized(g_profileTexts[3].source, int(p->weight)) : ZXStringW(kUnknownProfileText);
}

ZXStringW GetPlayerFootText(std::int32_t playerId, const COBPermanentData* data)
{
    const OBPlayer* p = FindProfilePlayer(playerId, data);
    if (!p)
        return kUnknownProfileText;
    // Any nonzero value selects the left-foot text; zero selects the right-foot one.
    return g_profileTexts[p->preferredFoot != 0 ? 0 : 1].GetString();
}

ZXStringW GetPlayerCountryText(std::int32_t playerId, const COBPermanentData* data)
{
    const OBPlayer* p = FindProfilePlayer(playerId, data);
    if (!p)
        return kUnknownProfileText;
    // Store needs no null test here, because finding the player already proved that tables exist.
    // A nationality with no record gives an empty text, not the unknown placeholder.
    const OBCountry* c = Store(data)->FindCountry(p->nationality);
    return c ? c->name : ZXStringW();
}

ZXStringW GetPlayerStatusText(const SPlayerStatus& status)
{
    ZXStringW out;
    if (status.injury != 0)
        out += FormatLocalized(g_statusTexts[0].source, int(status.injury));
    // Both counters follow the same scale: 0 and 1 add nothing, exactly 2 is a suspension for
    // accumulated cautions, and 3 or more is a sending-off. League 2 with tour 3 therefore yields
    // two lines, league first.
    const int league = status.counters[4], tour = status.counters[5];
    if (league == 2)
        out += g_statusTexts[1].GetString();
    else if (league >= 3)
        out += g_statusTexts[2].GetString();
    if (tour == 2)
        out += g_statusTexts[3].GetString();
    else if (tour >= 3)
        out += g_statusTexts[4].GetString();
    // Exhaustion is reported from 80 upwards.
    if (status.fatigue > 79)
        out += g_statusTexts[5].GetString();
    return out;
}

int HasGmGrace(const SGmGrace (&graces)[kGmGraceEntries])
{
    // Starts at 1 because kinds are numbered from 1; entry 0 is not looked at, here or in
    // GetGmGraceText.
    for (int k = 1; k < kGmGraceEntries; ++k)
        if (graces[k].active)
            return 1;
    return 0;
}

ZXStringW GetGmGraceEffectText(int kind, std::int32_t value)
{
    // The range test must come first, since the null test indexes the table with kind. Stopping at
    // 8 also keeps the title format from being returned as an effect.
    if (kind < 1 || kind > 8 || !g_graceTexts[kind].source)
        return {};
    if (value >= 1)
        return FormatLocalized(g_graceTexts[kind].source, int(value));
    return g_graceTexts[kind].GetString();
}

// Joins a title line and an effect line for each active kind in ascending order. An active kind
// without an effect line still gets its title.
ZXStringW GetGmGraceText(const SGmGrace (&graces)[kGmGraceEntries])
{
    ZXStringW out;
    for (int k = 1; k < kGmGraceEntries; ++k) {
        if (!graces[k].active)
            continue;
        out += FormatLocalized(g_graceTexts[kGraceTitle].source, k);
        out += GetGmGraceEffectText(k, graces[k].value);
        // The title ends in a newline but the effect text does not, so one is added here to part
        // it from the next entry. Kind 8 is the last possible one and gets none.
        if (k < 8)
            out += u"\n";
    }
    return out;
}

ZXStringW GetMatchRewardReasonText(int reason)
{
    // The bounds match the eleven entries of the reason table; other codes give an empty text.
    if (reason < 0 || reason > 10)
        return {};
    return g_rewardReasons[reason].GetString();
}

// Builds "condition[first / second]", with a newline before the bracket when lineBreak is set. The
// condition and first ability are required, and without either the whole text is empty.
ZXStringW GetDeckConditionText(const SDeckBase& deck, bool lineBreak, const COBPermanentData* data)
{
    data = Store(data);
    if (!data)
        return {};
    const SCondition* condition = data->FindDeckCondition(static_cast<std::int32_t>(deck.conditionId));
    const SAbility* first = data->FindAbility(static_cast<std::int32_t>(deck.abilityId1));
    if (!condition || !first)
        return {};
    ZXStringW out = condition->name;
    if (lineBreak)
        out += u"\n";
    out += u"[";
    out += first->name;
    // The second ability is optional: if its id finds nothing, the separator is left out too and
    // the text reads "condition[first]".
    if (const SAbility* second = data->FindAbility(static_cast<std::int32_t>(deck.abilityId2))) {
        out += u" / ";
        out += second->name;
    }
    out += u"]";
    return out;
}

// Zero means the badge has no picture, and GetBadgeImagePath turns that into an empty path. Badge
// 78, for example, maps to 300 and so to badge_300.tga.
std::int32_t GetBadgeImageNumber(std::int32_t badgeId)
{
    // The badges that have a picture of their own.
    static constexpr std::int32_t kBadges[][2] = {{1, 301}, {78, 300}, {900001, 1101}};
    for (auto const& b : kBadges)
        if (b[0] == badgeId)
            return b[1];
    return 0;
}

ZXStringW GetBadgeImagePath(std::int32_t badgeId)
{
    const std::int32_t number = GetBadgeImageNumber(badgeId);
    return number ? ZXStringW::Formatted(u"quest\\badge\\badge_%d.tga", number) : ZXStringW();
}

ZXStringW GetPingImageMarkup(int level)
{
    if (level < 0 || level > 4)
        return {};
    // Levels count from 0 and files from 1, so levels 0 to 4 use ping1 to ping5.
    return ZXStringW::Formatted(u"<img>common\\ping%d.tga</img>", level + 1);
}

ZXStringW GetClubMarkPath(int index, int big)
{
    // An index out of range is clamped, not rejected, so the path is always one of club_mark1 to
    // club_mark15. Index 20 with big 0 gives club_mark15_s.tga.
    return ZXStringW::Formatted(u"club\\new\\mark\\club_mark%d%s.tga", Clamp(index, 14) + 1, big ? u"" : u"_s");
}

ZXStringW GetClubMarkBgPath(int index, int big)
{
    return ZXStringW::Formatted(u"club\\new\\mark\\club_mark_bg%d%s.tga", Clamp(index, 9) + 1, big ? u"" : u"_s");
}

ZXStringW GetClubInsigniaPath(int index, int sizeKind)
{
    // Any size kind other than 1 or 2 selects the file without a suffix.
    char16_t const* size = sizeKind == 1 ? u"_m" : sizeKind == 2 ? u"_s" : u"";
    return ZXStringW::Formatted(u"club\\new\\insignia_%d%s.tga", Clamp(index, 5) + 1, size);
}

ZXStringW GetClubReplyBoxImage(int colour, bool throttled)
{
    // Unlisted colours fall back to gray. Colour 2 while throttled gives
    // list_bg_red_reply_editbox1.tga.
    char16_t const* name = colour == 1   ? u"purple"
                           : colour == 2 ? u"red"
                           : colour == 3 ? u"green"
                                         : u"gray";
    return ZXStringW::Formatted(u"club\\new\\list_bg_%s_reply_editbox%s.tga", name, throttled ? u"1" : u"");
}

int GetLockerRoomSlot(int button)
{
    // Indexed by button: button 0 leads to slot 2 and button 6 to slot 0. A button outside 0 to 6
    // gives 11, which is not in the table.
    static constexpr int kSlots[7] = {2, 1, 3, 4, 5, 6, 0};
    return button >= 0 && button < 7 ? kSlots[button] : 11;
}

// ------------------------------------------------------------------ panels

namespace {
// Null until SetSpecialEventCountrySource is called; meanwhile SetTeamBriefPanel asks for the flag
// of country 0.
SpecialEventCountryOf g_specialEventCountry = nullptr;
}

void SetSpecialEventCountrySource(SpecialEventCountryOf source) { g_specialEventCountry = source; }

// The mask picks which parts of the brief are written. Controls whose bit is clear keep what they
// showed, so a caller can refresh a single field.
void SetTeamBriefPanel(CPane* panel, const STeamBrief& brief, std::uint32_t mask)
{
    if (!panel)
        return;
    if (mask & eBRIEF_NAME)
        SetChildText(panel, 5, brief.name);
    // The four value bits must stay adjacent and in order, since each is found by shifting the
    // first. For k = 3 the test is eBRIEF_VALUE1 << 2, and values[2] goes to the bar at child 3.
    for (int k = 1; k <= 4; ++k)
        if (mask & (eBRIEF_VALUE1 << (k - 1)))
            if (CPrgCtrl* bar = panel->GetChild<CPrgCtrl>(k))
                bar->SetPos(brief.values[k - 1], 500, 0);
    if (mask & eBRIEF_CREST)
        if (CPane* image = panel->GetChildByIndex(6)) {
            // A special-event or world-cup game shows the country's flag;
            // the others the team's crest.
            ZXStringW path;
            const COBPermanentData* data = COBPermanentData::Published();
            CGameContext const* game = CGameContext::GetInstance();
            // The special-event test comes first, so it wins if a game answers yes to both
            // questions.
            if (game->IsSpecialEventGame())
                GetWorldCupFlagPath(path, 1,
                                    g_specialEventCountry ? static_cast<std::int32_t>(g_specialEventCountry(brief.teamId)) : 0);
            else if (game->IsWorldCupGame())
                GetWorldCupFlagPath(path, 1, data ? data->GetWorldCupTeamCountry(brief.teamId) : 0);
            else
                path = GetTeamCrestImagePath(brief.teamId, 0);
            image->SetBkImageFade(ToU16String(path), 0, 0);
        }
    if (mask & eBRIEF_NUMBER)
        if (CNumFontCtrl* n = panel->GetChild<CNumFontCtrl>(13))
            n->SetNumber(brief.number, 0, 2);
    if (mask & eBRIEF_BADGE) {
        CImgDuoLayer* image = FindImgDuoLayer(panel);
        if (!image || !panel->GetChild<CInrCtrl>(16))
            return;
        ShowTeamCardBadge(brief.badge, image);
    }
    // A level below 1 writes an empty text, which clears what an earlier team left there.
    if (mask & eBRIEF_LEVEL)
        SetChildText(panel, 17,
                     brief.level >= 1 ? ZXStringW::Formatted(u"<img>accomplishments\\_lvl.tga</img> %d", int(brief.level))
                                      : ZXStringW());
    // Only -1 stands for no points; 0 is shown as a number.
    if (mask & eBRIEF_POINTS)
        SetChildText(panel, 18,
                     brief.points != -1 ? ZXStringW::Formatted(u"<font color = 'blue'>%d</font>", int(brief.points))
                                        : ZXStringW());
    if (CPane* nineteen = panel->GetChildByIndex(19))
        nineteen->Show(0, 0);
}

// Has no mask: name, crest and number are all rewritten on every call. The image here is the
// team's crest whatever the kind of game.
void SetTournamentSlotCard(CPane* slot, const ZXStringW& name, std::int32_t teamId, std::int32_t number)
{
    if (!slot)
        return;
    SetChildText(slot, 2, name);
    if (CPane* image = slot->GetChildByIndex(1))
        image->SetBkImageFade(ToU16String(GetTeamCrestImagePath(teamId, 0)), 0, 0);
    if (CNumFontCtrl* n = slot->GetChild<CNumFontCtrl>(3))
        n->SetNumber(number, 0, 2);
}

void SetUIPlayerBrief(CPane* panel, std::int32_t playerId, const COBLeagueContext& league, const COBPermanentData* data)
{
    data = Store(data);
    const auto id = static_cast<std::uint32_t>(playerId);
    const ZXStringW squadName = league.GetPlayerOwnName(id);
    std::int32_t teamId = 0;
    ZXStringW teamName;
    // Must run before the attribute lookup, which needs the team id it fills in.
    league.GetPlayerTeamInfo(id, &teamId, &teamName, data);
    OBPlayerVarAttrAndPosition attributes {};
    if (!league.GetPlayerVarAttr(teamId, id, attributes, data)) {
        // Cleared again so that nothing a failed lookup may have written reaches the panel.
        attributes = OBPlayerVarAttrAndPosition {};
        const OBPlayer* p = data ? data->FindPlayer(playerId) : nullptr;
        // Only players of class 2 have this fallback: their own attribute blocks, looked up by the
        // team the permanent data gives for them. A non-null p implies that data is set, so the
        // lookup can use it.
        const OBPlayerVarAttrAndPosition* kept =
            p && p->playerClass == 2 ? p->blocks.Lookup(data->FindTeamOfPlayer(playerId, 1)) : nullptr;
        if (kept)
            attributes = *kept;
        else
            LogError("SetUIPlayerBrief: can't find pva of player [%d]", int(playerId));
    }
    // Reached after a failed lookup as well; the panel is then drawn with the value-initialized
    // attributes.
    SetPlayerBriefPanel(panel, playerId, attributes, teamId, teamName, squadName, data);
}

void SetPlayerBriefPanel(CPane* panel, std::int32_t playerId, const OBPlayerVarAttrAndPosition& attributes,
                         std::int32_t teamId, const ZXStringW& teamName, const ZXStringW& squadName,
                         const COBPermanentData* data)
{
    if (!panel)
        return;
    CPane* box = panel->GetChildByIndex(1);
    CPane* shown[6] = {box ? box->GetChildByIndex(0) : nullptr, box ? box->GetChildByIndex(1) : nullptr,
                       box ? box->GetChildByIndex(2) : nullptr, box ? box->GetChildByIndex(3) : nullptr,
                       panel->GetChildByIndex(2), panel->GetChildByIndex(3)};
    // Runs before the early return below, because an id of 0 means an empty place and must still
    // hide all six panes. It also brings them back when the panel is reused for a real player.
    for (CPane* p : shown)
        if (p)
            p->Show(playerId != 0 ? 1 : 0, 0);
    data = Store(data);
    if (playerId == 0 || !data || !data->FindPlayer(playerId))
        return;
    if (box) {
        SetTeamCrest(box->GetChild<CImgCtrl>(0), teamId, 1, data);
        SetPlayerFaceImage(box->GetChildByIndex(1), playerId, 0, 0, true, data);
        if (CTxtCtrl* t = box->GetChild<CTxtCtrl>(3))
            t->SetTextInt(attributes.block.extra[0]);
    }
    // The name from the league context takes precedence; the permanent data's name with icon is
    // used only when that is empty.
    SetChildText(panel, 2, squadName.IsEmpty() ? GetPlayerNameWithIcon(playerId, data) : squadName);
    SetChildText(panel, 3, teamName);
}

void SetPlayerFaceImage(CPane* pane, std::int32_t playerId, int x, int y, bool fade, const COBPermanentData* data)
{
    if (!pane)
        return;
    const OBPlayer* p = FindProfilePlayer(playerId, data);
    if (!p) {
        // An unknown player gets an empty path, not the stand-by face, which is kept for known
        // players whose picture is absent.
        pane->SetBkImageFade(u"", 0, 0);
        return;
    }
    ZXStringW path = ZXStringW::Formatted(u"newplayerface\\s_%d.tga", int(GetPlayerFaceNumber(*p)));
    CPackMan* packs = CPackMan::GetInstance();
    if (!packs || !packs->Find(ZXStringW(u"img\\") + path))
        path = u"newplayerface\\s_6.tga";
    if (fade)
        pane->SetBkImageFade(ToU16String(path), x, y);
    else
        pane->SetBkImage(ToU16String(path), x, y);
}

void SetTeamCrest(CImgCtrl* control, std::int32_t teamId, int sizeIndex, const COBPermanentData* data)
{
    if (!control)
        return;
    data = Store(data);
    ZXStringW path = GetTeamCrestImagePath(teamId, sizeIndex, data);
    bool flag = false;
    // The flag is tried only when the team has no crest path and its class is 2. The country is
    // looked up under valueA plus 1000000, so a valueA of 7 is asked for as 1000007. If this fails
    // too, the path stays empty and is still passed to the control.
    if (path.IsEmpty() && data) {
        const OBTeam* team = teamId != 0 ? data->FindTeam(teamId) : nullptr;
        if (team && team->teamClass == 2) {
            GetWorldCupFlagPath(path, 2, data->GetWorldCupTeamCountry(team->valueA + 1000000));
            flag = true;
        }
    }
    // A control placed as a point (its layout's rectangle empty in width or
    // height) centres the crest on it. Read before the image is drawn: an
    // image control takes its picture's size when it draws one, and the
    // point is put back afterwards, so that the next crest is centred too.
    const PANERECT r = control->PlacedRect();
    const bool point = r.right - r.left == 0 || r.bottom - r.top == 0;
    control->SetBkImage(ToU16String(path), 0, 0);
    IOBPaneLayer* layer = control->GetLayer();
    // A control with a real rectangle is finished here; only points need the sizing below.
    if (!layer || !point)
        return;
    control->SetRect(0, r.left, r.top, r.right, r.bottom);
    int w, h;
    // Flags are wider than high, crests square. The casts cut off fractions: at size index 0 a
    // flag is 45 by 28, otherwise 57 by 36.
    if (flag) {
        const double scale = sizeIndex == 0 ? 0.68 : 0.86;
        w = static_cast<int>(67 * scale);
        h = static_cast<int>(42 * scale);
    } else {
        w = h = sizeIndex == 0 ? 46 : 58;
    }
    layer->GetSizeVec()->SetLocalXY(w, h);
    // Moves the layer back by half its size so that its middle lies on the point. For a 58 by 58
    // crest at (100, 40) the corner lands at (71, 11).
    layer->GetPosVec()->SetLocalXY(r.left - w / 2, r.top - h / 2);
}
