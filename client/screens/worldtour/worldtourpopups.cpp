// The world tour's season popups and the blessing popup (see
// worldtourpopups.h).
#include "client/screens/worldtour/worldtourpopups.h"

#include "client/core/app/log.h"
#include "client/core/framework/markupescape.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/shop.h"
#include "client/handlers/worldcupmessages.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/rooms/waitingroom.h"
#include "client/screens/worldtour/worldtourlobby.h"
#include "client/screens/worldtour/worldtourwidgets.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/panes/paneman.h"
#include "client/screens/worldtour/worldtourpanes.h"

#include <sstream>

namespace {

// Builds the popups that announce a grade change, a bonus, a finished season or the blessing.
// RegisterWorldTourPopups ties opener names to lambdas that read a request's values by position,
// create the popup and, for the two bonus popups, call Fill once Create has succeeded, because
// Fill writes into the popup's child panes. The grade-change popups take no values and read the
// grade from the session, while the blessing gets its tier through the constructor. The season
// reward has no opener here: it is shown through a function pointer that other code can replace.
// Every popup closes on its own OK button through the same helper.
constexpr char16_t kPPlacedText[] = u"<font color='red'>%s</font> 등급에 배치되었습니다.";
constexpr char16_t kPUpgradeText[] = u"<font color='red'>%s</font> 등급으로 승급하셨습니다.";
constexpr char16_t kPDegradeText[] = u"<font color='red'>%s</font> 등급으로 하락했습니다.";
constexpr char16_t kPGradeBonusText[] = u"<font color='red'>%s</font> 등급달성 보너스를 획득했습니다.";
constexpr char16_t kPPointBonusText[] = u"<font color='red'>%d점</font> 달성 보너스를 획득했습니다.";
// The number counts the items beyond the first one, not the total.
constexpr char16_t kPMoreKinds[] = u" 외 %d 종";
constexpr char16_t kPMoreItemsTitle[] = u"추가 아이템 획득";
constexpr char16_t kPMoreItemsHead[] = u"하위등급 자동달성으로 ";
constexpr char16_t kPMoreItemsTail[] = u" 아이템을 추가로 획득했습니다.";
// LP amounts arrive as text already grouped by WtpCommas, hence %s and not %d: 12500 reads 12,500
// LP.
constexpr char16_t kPLP[] = u"%s LP";
constexpr char16_t kPTotalLP[] = u"총 %s LP를 획득했습니다.";
constexpr char16_t kPMoreLP[] = u"하위등급 자동달성으로  %s LP를 추가로 획득했습니다.";
constexpr char16_t kPSeasonEnded[] = u"월드투어 %s이 끝났습니다.";
constexpr char16_t kPSeasonEndedSponsor[] = u"%s 월드투어 %s이 끝났습니다.";
constexpr char16_t kPSeasonGroup[] = u"<font color='darkgray'>%s %d조</font> <font color='blue'> %d위</font>";
constexpr char16_t kPSeasonRecord[] = u"%d 승  %d 패  %d Dis";
// The tier names carry their own markup and go into the parentheses of kPBlessBody, so they must
// be inserted unescaped.
constexpr char16_t kPTierGold[] = u"<font color='red'>골드</font>";
constexpr char16_t kPTierSilver[] = u"<font color='red'>실버</font>";
constexpr char16_t kPTierBronze[] = u"<font color='red'>브론즈</font>";
constexpr char16_t kPBlessBody[] = u"<font color='blue'>월드투어</font> 탑 플레이어들과 경기를 하여\n다음 경기에<font "
                                  u"color='green'> 고수의 은총</font>(%s) 혜택이 주어집니다.";
// Each perk line starts with its own line break, so Body can append them without separators; this
// first one has two, which leaves a blank line under the opening sentence.
constexpr char16_t kPBlessExp[] = u"\n\n감독과 선수의<font color='red'> 경험치 10% Up</font> 보너스";
constexpr char16_t kPBlessStats[] = u"\n모든 선수들의<font color='red'> 스탯 1 증가</font>";
constexpr char16_t kPBlessCondition[] = u"\n모든 선수들의<font color='red'> 컨디션 최상</font>";
constexpr char16_t kPBlessStamina[] = u"\n모든 선수들의<font color='red'> 체력 100%</font>";
constexpr char16_t kPBlessSilver[] = u"\n<font color='blue'>5경기</font>동안 <font color='red'> 실버</font> 고수의 은총 혜택이 주어 집니다.";
constexpr char16_t kPBlessTitle[] = u"<font color='blue'>축하 합니다!!</font>";

std::u16string WtpCommas(std::int64_t v) { return ToU16String(FormatNumberWithCommas(static_cast<int>(v))); }
// Takes 64 bits because request values are that wide, and narrows to the shop's 32-bit id. Callers
// here take a null result to mean there is no item to show.
OBItemInfo const* WtpItem(std::int64_t id) { return CShop::GetInstance()->FindItemInfo(static_cast<std::int32_t>(id)); }
// The part after the x is text taken from GetIconName2, not a number: a name "Ball" with "3" gives
// "Ballx3".
std::u16string WtpItemLabel(OBItemInfo const& item) { return ToU16String(item.GetName()) + u"x" + ToU16String(item.GetIconName2()); }
// Puts an item's picture and label into two children given by index. A null item leaves both as
// the layout has them, and a negative label index sets the picture alone.
void WtpShowItem(CPane* parent, int image, int label, OBItemInfo const* item)
{
    if (!item)
        return;
    // The small picture's path is made from the icon name: "ball" gives item\ball_s.tga.
    if (CPane* p = parent ? parent->GetChildByIndex(image) : nullptr)
        p->SetBkImage(u"item\\" + ToU16String(item->GetIconName()) + u"_s.tga", 0, 0);
    if (label >= 0)
        wtpane::Text(parent, label, WtpItemLabel(*item));
}
// The sponsor's logo in Korea; none elsewhere.
void WtpShowLogo(CPane* popup, int child)
{
    CPane* logo = popup->GetChildByIndex(child);
    if (!logo)
        return;
    // Nation 0 is Korea. The logo is hidden or shown explicitly in both branches, so the result
    // does not depend on the layout's own visibility setting.
    if (LobbyHost().Nation() != 0) {
        logo->Show(0, 0);
        return;
    }
    logo->SetBkImage(kWorldTourSponsorLogo, 0, 0);
    logo->Show(1, 0);
}
// Returns true when the click was the popup's own OK button, and the caller must then stop
// handling it. Only a direct child counts, so a button with the same index deeper in the tree does
// not close the popup. The name is passed in, so the log line needs nothing from the popup after
// Close.
bool WtpCloseOn(CPane* popup, CPaneID* id, int ok, char const* name)
{
    if (!wtpane::IsDirect(id, ok))
        return false;
    popup->Close();
    LogInfo("[%s] closed", name);
    return true;
}

} // namespace

// ------------------------------------------------------------ reward panel

void PWorldTourBonusReward::SetSingle(std::int32_t lp, std::int32_t item)
{
    // An item the shop does not know leaves the picture and label untouched; the LP text is still
    // written.
    WtpShowItem(this, kItem, kLabel, WtpItem(item));
    wtpane::Text(this, kLP, LobbyFormat(kPLP, WtpCommas(lp).c_str()));
    if (CPane* p = GetChildByIndex(kLP))
        p->SetTooltipText(LobbyFormat(kPTotalLP, WtpCommas(lp).c_str()));
}

// Shows several rewards as one. In each entry index 2 is the LP and index 3 the item; the first
// two values are not used here. Entry 0 is the main reward and the rest count as extras: LP of
// 1000, 500 and 300 gives a total of 1800, of which 800 is extra.
void PWorldTourBonusReward::SetList(std::vector<std::array<std::int64_t, 4>> const& e)
{
    std::int64_t total = 0, extraLP = 0;
    std::vector<std::u16string> extra;
    for (std::size_t i = 0; i < e.size(); ++i) {
        total += e[i][2];
        if (i == 0)
            continue;
        extraLP += e[i][2];
        // An extra item missing from the shop is left out of the count and the list, but its LP
        // has already been added.
        if (OBItemInfo const* item = WtpItem(e[i][3]))
            extra.push_back(WtpItemLabel(*item));
    }
    // With no entries, or an unknown first item, the whole item part is skipped, extras included.
    // The LP lines below still run, so an empty list shows 0 LP.
    if (OBItemInfo const* first = e.empty() ? nullptr : WtpItem(e[0][3])) {
        WtpShowItem(this, kItem, kLabel, first);
        if (!extra.empty()) {
            // Replaces the label WtpShowItem has just set, adding the number of extras: three
            // known items show the first one's label followed by "외 2 종".
            wtpane::Text(this, kLabel, WtpItemLabel(*first) + LobbyFormat(kPMoreKinds, static_cast<int>(extra.size())));
            std::u16string list;
            for (std::size_t i = 0; i < extra.size(); ++i)
                list += (i ? u", " : u"") + extra[i];
            // The picture and the label get the same tooltip, so the list of extras appears over
            // either of them.
            for (int c : {int(kItem), int(kLabel)})
                if (CPane* p = GetChildByIndex(c)) {
                    p->SetTooltipText(LobbyText(kPMoreItemsTitle));
                    p->SetTooltipDesc(LobbyText(kPMoreItemsHead) + list + LobbyText(kPMoreItemsTail));
                }
        }
    }
    wtpane::Text(this, kLP, LobbyFormat(kPLP, WtpCommas(total).c_str()));
    if (CPane* p = GetChildByIndex(kLP)) {
        p->SetTooltipText(LobbyFormat(kPTotalLP, WtpCommas(total).c_str()));
        // The description is set only when lower grades added LP; otherwise the tooltip holds just
        // the total.
        if (extraLP != 0)
            p->SetTooltipDesc(LobbyFormat(kPMoreLP, WtpCommas(extraLP).c_str()));
    }
}

// ------------------------------------------------------------ grade change

PWorldTourGradeChangePopup::PWorldTourGradeChangePopup(std::u16string layout, char16_t const* text, char const* name)
    : WorldTourPopupBase(std::move(layout), 2), m_text(text), m_name(name)
{
    // Child creators are registered in the constructor so that they are in place before Create
    // builds the children from the layout. The ladder is the same control the lobby's status panel
    // uses.
    RegisterChildCreator(&NewPane<PWorldTourMainStatusGrade>, SStaticID {kLadder});
}

// One class serves placement, promotion and demotion; they differ only in the layout, sentence and
// log name given to the constructor.
int PWorldTourGradeChangePopup::OnInitialUpdate()
{
    WtpShowLogo(this, kLogo);
    // The grade comes from the session and not from the request, so the session must already hold
    // the new grade when the popup opens.
    const std::int32_t grade = WorldTourStatus().Grade();
    if (CPane* image = GetChildByIndex(kImage))
        image->SetBkImage(GetWorldTourGradeImagePath(grade), 0, 0);
    // The sentence passed to the constructor must contain exactly one %s, which receives the
    // grade's name.
    wtpane::Text(this, kText, LobbyFormat(m_text, GetWorldTourGradeName(static_cast<std::uint32_t>(grade)).c_str()));
    return WorldTourPopupBase::OnInitialUpdate();
}

int PWorldTourGradeChangePopup::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (WtpCloseOn(this, id, kOk, m_name))
        return 1;
    return WorldTourPopupBase::OnChildBtnClicked(id, param);
}

// ------------------------------------------------------------ bonuses

PWorldTourGradebonusPopup::PWorldTourGradebonusPopup()
    : WorldTourPopupBase(u"xml\\_worldtour_gradebonus_popup.xml", 2)
{
    RegisterChildCreator(&NewPane<PWorldTourMainStatusGrade>, SStaticID {kLadder});
    RegisterChildCreator(&NewPane<PWorldTourBonusReward>, SStaticID {kReward});
}

int PWorldTourGradebonusPopup::OnInitialUpdate()
{
    WtpShowLogo(this, kLogo);
    return WorldTourPopupBase::OnInitialUpdate();
}

int PWorldTourGradebonusPopup::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (WtpCloseOn(this, id, kOk, "PWorldTourGradebonusPopup"))
        return 1;
    return WorldTourPopupBase::OnChildBtnClicked(id, param);
}

// Call after Create. The grade shown is the one the bonus was given for, as passed by the caller,
// which can differ from the session's current grade.
void PWorldTourGradebonusPopup::Fill(int grade, std::vector<std::array<std::int64_t, 4>> const& entries)
{
    if (CPane* image = GetChildByIndex(kImage))
        image->SetBkImage(GetWorldTourGradeImagePath(grade), 0, 0);
    wtpane::Text(this, kText, LobbyFormat(kPGradeBonusText, GetWorldTourGradeName(static_cast<std::uint32_t>(grade)).c_str()));
    if (auto* r = GetChild<PWorldTourBonusReward>(kReward))
        r->SetList(entries);
}

PWorldTourPointbonusPopup::PWorldTourPointbonusPopup()
    : WorldTourPopupBase(u"xml\\_worldtour_pointbonus_popup.xml", 2)
{
    RegisterChildCreator(&NewPane<PWorldTourPointSmall>, SStaticID {kBands});
    RegisterChildCreator(&NewPane<PWorldTourBonusReward>, SStaticID {kReward});
}

int PWorldTourPointbonusPopup::OnInitialUpdate()
{
    WtpShowLogo(this, kLogo);
    return WorldTourPopupBase::OnInitialUpdate();
}

int PWorldTourPointbonusPopup::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (WtpCloseOn(this, id, kOk, "PWorldTourPointbonusPopup"))
        return 1;
    return WorldTourPopupBase::OnChildBtnClicked(id, param);
}

// Call after Create. A point bonus is a single reward, so it uses SetSingle and has no extras to
// list.
void PWorldTourPointbonusPopup::Fill(std::int32_t threshold, std::int32_t lp, std::int32_t item)
{
    wtpane::Text(this, kText, LobbyFormat(kPPointBonusText, threshold));
    if (auto* r = GetChild<PWorldTourBonusReward>(kReward))
        r->SetSingle(lp, item);
}

// ------------------------------------------------------------ season reward

PWorldTourSeasonRewardPopup::PWorldTourSeasonRewardPopup()
    : WorldTourPopupBase(u"xml\\_worldtour_seasonreward_popup.xml", 2)
{
    RegisterChildCreator(&NewPane<PWorldTourGradeBig>, SStaticID {kGradeBig});
    RegisterChildCreator(&NewPane<PWorldTourPointBig>, SStaticID {kPointBig});
}

int PWorldTourSeasonRewardPopup::OnInitialUpdate()
{
    WtpShowLogo(this, kLogo);
    return WorldTourPopupBase::OnInitialUpdate();
}

int PWorldTourSeasonRewardPopup::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (WtpCloseOn(this, id, kOk, "PWorldTourSeasonRewardPopup"))
        return 1;
    return WorldTourPopupBase::OnChildBtnClicked(id, param);
}

// Fills the popup from one finished season's record; call it after Create. All figures come from
// the record and none from the running season's status.
void PWorldTourSeasonRewardPopup::Fill(SWorldTourUserHistory const& h)
{
    // The season name is put into text that is parsed as markup, so it is escaped first; otherwise
    // a character such as < in it would be read as the start of a tag.
    const std::u16string season = EscapeMarkupText(ToU16String(h.name));
    // The two sentences take different arguments: the Korean one has the sponsor's cup before the
    // season name, the other the season name alone. Format and arguments must be changed together.
    if (LobbyHost().Nation() != 0)
        wtpane::Text(this, kTitle, LobbyFormat(kPSeasonEnded, season.c_str()));
    else
        wtpane::Text(this, kTitle, LobbyFormat(kPSeasonEndedSponsor, LobbyText(kWorldTourSponsorCup).c_str(), season.c_str()));
    // Reads one slot of the record as a signed 32-bit number, as the %d formats and the setters
    // below expect.
    const auto v = [&h](int i) { return static_cast<std::int32_t>(h.values[i]); };
    if (CPane* image = GetChildByIndex(kImage))
        image->SetBkImage(GetWorldTourGradeImagePath(v(kHistoryGrade)), 0, 0);
    wtpane::Text(this, kGroup, LobbyFormat(kPSeasonGroup, GetWorldTourGradeName(h.values[kHistoryGrade]).c_str(), v(kHistoryGroup),
                                   v(kHistoryRank)));
    wtpane::Text(this, kRecord, LobbyFormat(kPSeasonRecord, v(kHistoryWins), v(kHistoryLosses), v(kHistoryDisconnects)));
    if (OBItemInfo const* item = WtpItem(v(kHistoryRewardItem))) {
        // The label index is -1 because this popup has a separate child for the plain item name,
        // without the x part that WtpItemLabel adds.
        WtpShowItem(this, kItem, -1, item);
        wtpane::Text(this, kItemName, ToU16String(item->GetName()));
    }
    wtpane::Text(this, kLP, LobbyFormat(kPLP, WtpCommas(v(kHistoryRewardLP)).c_str()));
    if (auto* g = GetChild<PWorldTourGradeBig>(kGradeBig))
        g->SetGrade(v(kHistoryGrade), v(kHistoryRank));
    if (auto* p = GetChild<PWorldTourPointBig>(kPointBig))
        p->SetPoints(v(kHistoryFinalPoints), v(kHistoryBestPoints));
}

// Returns false, after logging, when the layout cannot be created, so the caller can tell that
// nothing was shown. Fill has to follow Create because it looks up the children by index.
bool ShowWorldTourSeasonReward(SWorldTourUserHistory const& season)
{
    ZRef<PWorldTourSeasonRewardPopup> popup = new PWorldTourSeasonRewardPopup();
    if (!popup->Create()) {
        LogError("[PWorldTourSeasonRewardPopup] the layout did not load");
        return false;
    }
    popup->Fill(season);
    LogInfo("[PWorldTourSeasonRewardPopup] shown: season %u", static_cast<unsigned>(season.key));
    return true;
}

namespace {
// Null means no replacement is set and the popup above is used.
FWorldTourRewardShower g_wtpRewardShower = nullptr;
} // namespace
// Passing null brings back the default shower.
void SetWorldTourRewardShower(FWorldTourRewardShower shower) { g_wtpRewardShower = shower; }
// Does not return null, so the result can be called without a test.
FWorldTourRewardShower WorldTourRewardShower()
{
    return g_wtpRewardShower ? g_wtpRewardShower : &ShowWorldTourSeasonReward;
}

// ------------------------------------------------------------ blessing

CWorldTourBlessPopup::CWorldTourBlessPopup(std::int32_t tier)
    : WorldTourPopupBase(u"xml\\_worldtourblesspopup.xml", 2), m_tier(tier)
{
}

// Builds the text for a tier: 1 gold, 2 silver, 3 bronze. The perks add up towards the better
// tier: bronze has experience and stats, silver adds condition and stamina, and gold adds the line
// about five more matches with the silver blessing. That is why the tests compare with <= and
// their order sets the order of the lines.
std::u16string CWorldTourBlessPopup::Body(std::int32_t v)
{
    const std::u16string tier = LobbyText(v == 1 ? kPTierGold : v == 2 ? kPTierSilver : kPTierBronze);
    std::u16string body = LobbyFormat(kPBlessBody, tier.c_str());
    if (v <= 3)
        body += LobbyText(kPBlessExp) + LobbyText(kPBlessStats);
    if (v <= 2)
        body += LobbyText(kPBlessCondition) + LobbyText(kPBlessStamina);
    if (v == 1)
        body += LobbyText(kPBlessSilver);
    return body;
}

int CWorldTourBlessPopup::OnInitialUpdate()
{
    wtpane::Text(this, kTitle, LobbyText(kPBlessTitle));
    // The tier is known from construction, so the text is set here and no Fill is needed.
    wtpane::Text(this, kBody, Body(m_tier));
    return WorldTourPopupBase::OnInitialUpdate();
}

int CWorldTourBlessPopup::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (WtpCloseOn(this, id, kOk, "CWorldTourBlessPopup"))
        return 1;
    return WorldTourPopupBase::OnChildBtnClicked(id, param);
}

// ------------------------------------------------------------ openers

namespace {
// Takes a popup that has been constructed but not yet created. Returns null when the layout does
// not load, and the openers then skip Fill and their own log line.
template <class T>
T* WtpShowPopup(ZRef<T> popup, char const* name)
{
    if (!popup->Create()) {
        LogError("[%s] the layout did not load", name);
        return nullptr;
    }
    LogInfo("[%s] shown", name);
    return popup.get();
}
void WtpOpenGradeChange(char const* layout, char16_t const* text, char const* name)
{
    std::u16string path = u"xml\\";
    // Widens the name one character at a time, which is right only for plain ASCII layout names:
    // "_worldtour_upgrade_popup.xml" becomes xml\_worldtour_upgrade_popup.xml.
    for (char const* c = layout; *c; ++c)
        path += static_cast<char16_t>(*c);
    WtpShowPopup(ZRef<PWorldTourGradeChangePopup>(new PWorldTourGradeChangePopup(path, text, name)), name);
}
} // namespace

void RegisterWorldTourPopups()
{
    // This opener and the next two ignore the request's values, since the popup reads the grade
    // from the session.
    RegisterWorldCupOpener("PWorldTourPlacementEndPopup", [](SDialogRequest const&) {
        WtpOpenGradeChange("_worldtour_placement_end_popup.xml", kPPlacedText, "PWorldTourPlacementEndPopup");
    });
    RegisterWorldCupOpener("PWorldTourUpgradePopup", [](SDialogRequest const&) {
        WtpOpenGradeChange("_worldtour_upgrade_popup.xml", kPUpgradeText, "PWorldTourUpgradePopup");
    });
    RegisterWorldCupOpener("PWorldTourDegradePopup", [](SDialogRequest const&) {
        WtpOpenGradeChange("_worldtour_degrade_popup.xml", kPDegradeText, "PWorldTourDegradePopup");
    });
    // Threshold, LP, item.
    RegisterWorldCupOpener("PWorldTourPointbonusPopup", [](SDialogRequest const& r) {
        // A request with too few values opens nothing, so no half-filled popup appears; values
        // past the third are ignored.
        if (r.values.size() < 3)
            return;
        if (auto* p = WtpShowPopup(ZRef<PWorldTourPointbonusPopup>(new PWorldTourPointbonusPopup()), "PWorldTourPointbonusPopup"))
            p->Fill(static_cast<std::int32_t>(r.values[0]), static_cast<std::int32_t>(r.values[1]),
                    static_cast<std::int32_t>(r.values[2]));
    });
    // The bonus grade, then the entries' four values each.
    RegisterWorldCupOpener("PWorldTourGradebonusPopup", [](SDialogRequest const& r) {
        if (r.values.empty())
            return;
        std::vector<std::array<std::int64_t, 4>> entries;
        // The loop starts after the grade and takes only whole groups of four. Nine values give
        // two entries, from indexes 1 and 5; eight values give one, and the last three are
        // dropped.
        for (std::size_t i = 1; i + 3 < r.values.size(); i += 4)
            entries.push_back({r.values[i], r.values[i + 1], r.values[i + 2], r.values[i + 3]});
        if (auto* p = WtpShowPopup(ZRef<PWorldTourGradebonusPopup>(new PWorldTourGradebonusPopup()), "PWorldTourGradebonusPopup")) {
            p->Fill(static_cast<int>(r.values[0]), entries);
            LogInfo("[PWorldTourGradebonusPopup] grade %d, %d rewards", static_cast<int>(r.values[0]),
                    static_cast<int>(entries.size()));
        }
    });
    RegisterWorldCupOpener("CWorldTourBlessPopup", [](SDialogRequest const& r) {
        if (r.values.empty())
            return;
        // The tier goes in through the constructor, so the returned pointer only decides whether
        // the tier is logged.
        if (WtpShowPopup(ZRef<CWorldTourBlessPopup>(new CWorldTourBlessPopup(static_cast<std::int32_t>(r.values[0]))),
                      "CWorldTourBlessPopup"))
            LogInfo("[CWorldTourBlessPopup] tier %d", static_cast<int>(r.values[0]));
    });
    // One finder name covers placement, promotion and demotion, because all three are the same
    // class; it returns whichever is found shown first.
    wtpane::RegisterFinder<PWorldTourGradeChangePopup>("wtgradechange");
    wtpane::RegisterFinder<PWorldTourGradebonusPopup>("wtgradebonus");
    wtpane::RegisterFinder<PWorldTourPointbonusPopup>("wtpointbonus");
    wtpane::RegisterFinder<PWorldTourSeasonRewardPopup>("wtseasonreward");
    wtpane::RegisterFinder<CWorldTourBlessPopup>("wtbless");
}
