#include "client/core/app/globaltexts.h"

#include "client/core/app/localizedtext.h"

#include <array>
#include <initializer_list>
#include <memory>
#include <string_view>

namespace {

using Texts = std::initializer_list<char16_t const*>;

constexpr char16_t const* kUpgradeLevels[] = {u"+1", u"+2", u"+3", u"+4", u"+5", u"+6", u"+7", u"+8", u"+9", u"+10"};
constexpr char16_t const* kColourNames[] = {u"blue", u"green", u"orange", u"purple", u"red"};
constexpr char16_t const* kGradeLetters[] = {u"e",  u"e+", u"d",  u"d+", u"c-", u"c",  u"c+", u"b-", u"b",
                                             u"b+", u"a-", u"a",  u"a+", u"s-", u"s",  u"s+", u"ss"};
constexpr char16_t const* kPlayerIcons[] = {
    u"teammanagement\\_playericon_g.tga", u"teammanagement\\_playericon_g1.tga",
    u"teammanagement\\_playericon_d.tga", u"teammanagement\\_playericon_d1.tga",
    u"teammanagement\\_playericon_m.tga", u"teammanagement\\_playericon_m1.tga",
    u"teammanagement\\_playericon_s.tga", u"teammanagement\\_playericon_s1.tga"};
constexpr char16_t const* kPlayerIcons2[] = {
    u"teammanagement\\_playericon_g2.tga", u"teammanagement\\_playericon_g2.tga",
    u"teammanagement\\_playericon_d2.tga", u"teammanagement\\_playericon_d2.tga",
    u"teammanagement\\_playericon_m2.tga", u"teammanagement\\_playericon_m2.tga",
    u"teammanagement\\_playericon_s2.tga", u"teammanagement\\_playericon_s2.tga"};
constexpr char16_t const* kPlayerIconsNew[] = {
    u"teammanagement\\new\\playericon1_g.tga", u"teammanagement\\new\\playericon1_g_r.tga",
    u"teammanagement\\new\\playericon1_d.tga", u"teammanagement\\new\\playericon1_d_r.tga",
    u"teammanagement\\new\\playericon1_m.tga", u"teammanagement\\new\\playericon1_m_r.tga",
    u"teammanagement\\new\\playericon1_s.tga", u"teammanagement\\new\\playericon1_s_r.tga"};
constexpr char16_t const* kPlayerIconsNewBase[] = {
    u"teammanagement\\new\\playericon1_g.tga", u"teammanagement\\new\\playericon1_d.tga",
    u"teammanagement\\new\\playericon1_m.tga", u"teammanagement\\new\\playericon1_s.tga"};
constexpr char16_t const* kAccessoryParts[] = {
    u"",          u"i_headband",   u"i_wrist",        u"i_wrist", u"i_bracelet",        u"i_bracelet",
    u"i_fingertape", u"i_fingertape", u"i_knee",      u"i_knee",  u"i_ankle",           u"i_goalceremony",
    u"i_goggle",  u"i_personaltrainer", u"i_shoes"};
constexpr char16_t const* kScrollBarImages[] = {
    u"common\\_bt_sb_up.tga",   u"common\\_bt_sb_up_rollover.tga", u"common\\_bt_sb_down.tga",
    u"common\\_bt_sb_down_rollover.tga", u"common\\_sb_vbg.tga", u"common\\_sb_vbar.tga"};
constexpr char16_t const* kPromotionImages[] = {
    u"\n\n\n\n\n<img>common\\pc26.tga</img>", u"\n\n\n\n\n<img>common\\pc27.tga</img>",
    u"\n\n\n\n\n<img>common\\pc26_promotion.tga</img>", u"\n\n\n\n\n<img>common\\pc27_promotion.tga</img>"};
// The three partner clubs' names are placeholders of this build.
constexpr char16_t const* kTeamThemes[] = {u"General", u"Riverside", u"Northgate", u"Harbour", u"STRELA"};
constexpr char16_t const* kPortalArgumentNames[] = {u"", u"GSID", u"HAIP", u"HAPORT", u"CNFGFILE"};

SLocalizedText g_safetyLockModes[] = {
    {u"모두 사용안함"}, {u"접속 보호 기능만 사용"}, {u"경매 보호 기능만 사용"}, {u"모두 사용"}};
SLocalizedText g_safetyLockShortModes[] = {{u"사용안함"}, {u"접속보호"}, {u"경매보호"}, {u"모두사용"}};
SLocalizedText g_safetyLockScopes[] = {
    {u"설정변경"}, {u"감독 삭제/선택"}, {u"경매장 이용"}, {u"감독 삭제/선택, 경매장 이용"}};
SLocalizedText g_mobileCarriers[] = {{u"SKT"}, {u"KTF"}, {u"LGT"}};
// Entries 5 to 11 cheer footballers; their names are placeholders of this
// build.
SLocalizedText g_lobbySlogans[] = {
    {u"Play your Dream!"},
    {u"지루한 PLAY는 잊어라!"},
    {u"승리를 향한 뜨거운 열정!"},
    {u"한판? 가시죠~"},
    {u"김한결 파이팅!"},
    {u"이도윤 파이팅!"},
    {u"박서준 파이팅!"},
    {u"최민혁 파이팅!"},
    {u"정우진 파이팅!"},
    {u"강태오 파이팅!"},
    {u"윤재하 파이팅!"},
    {u"축구는 오르바온라인 2 에서~!"},
    {u"인생은 짧고 축구는 영원하다"},
    {u"방황하지 말고 한 판 붙어봅시다~!"},
    {u"지고 싶다면 들어오시길!"},
    {u"축구는 나의 행복!"},
    {u"오늘 걸으면 내일은 뛰어야한다!"},
    {u"내 안에 그라운드 있다!"},
    {u"드리블은 언제나 차선책이다!"},
    {u"몸싸움이 두렵다면 축구를 떠나시길~"},
    {u"골대는 움직이지 않는다!"},
    {u"내 눈엔 오직 골대밖에 보이지 않는다~!"},
    {u"슛은 발이 아닌 마음으로!"},
    {u"이기는 팀이 강팀이다!"},
    {u"못 이길 경기는 하지 않는다!"},
    {u"포기하면 그 순간이 곧 시합 종료다!"},
    {u"모든 것이 무너져도 우리에겐 축구가 있다!"},
    {u"못 막을 공은 막지 않는다!"},
    {u"도전이 없으면 더 큰 성공은 없다!"},
    {u"자신감만이 모든것이다!"},
    {u"좋은 슈팅은 하루에 만들어 지지 않는다!"},
    {u"상대보다 0.5초 빨라야 한다!"},
    {u"못 막을 공은 안 막는다!"},
};

constexpr char16_t const* kInterfaceSounds[] = {
    u"wav\\fesfx_confirm_2007.wav", u"wav\\fesfx_updown_2007.wav", u"wav\\fesfx_new_sideselect_2007.wav",
    u"wav\\fesfx_error_2007.wav", u"wav\\fesfx_sideselect_2007.wav", u"wav\\fesfx_paneselect_2007.wav",
    u"wav\\flight_shorter.wav", u"wav\\10sec_warning.wav", u"wav\\10sec_count.wav", u"wav\\lp_gain2.wav",
    u"wav\\blockA_4.wav", u"wav\\blockA_3.wav", u"wav\\blockA_2.wav", u"wav\\blockA_1.wav", u"wav\\blockC.wav",
    u"wav\\blockB_1.wav", u"wav\\blockB_4.wav", u"wav\\blockB_2.wav", u"wav\\blockB_5.wav",
    u"wav\\fesfx_new_sideselect_2007.wav", u"wav\\choice.wav", u"wav\\block_reset.wav",
    u"wav\\block_reset_finish.wav", u"wav\\block_special2.wav", u"wav\\cursor_move1.wav", u"wav\\morale2.wav",
    u"wav\\morale3.wav", u"wav\\start_simul.wav", u"wav\\start_game.wav", u"wav\\start_gamefirst1.wav",
    u"wav\\start_gamefirst2.wav", u"wav\\start_gamefirst4.wav", u"wav\\start_gamesec1.wav",
    u"wav\\start_gamesec2.wav", u"wav\\start_gamesec3.wav", u"wav\\goal_my1.wav", u"wav\\goal_my2.wav",
    u"wav\\goal_my3.wav", u"wav\\goal_my4.wav", u"wav\\goal_my5.wav", u"wav\\goal_opp1.wav",
    u"wav\\goal_opp3.wav", u"wav\\goal_opp4.wav", u"wav\\goal_opp5.wav", u"wav\\player_exchange.wav",
    u"wav\\player_myyellow.wav", u"wav\\player_oppyellow.wav", u"wav\\player_tack1.wav",
    u"wav\\player_tack2.wav", u"wav\\player_tack3.wav", u"wav\\result_win1.wav", u"wav\\result_win2.wav",
    u"wav\\result_win3.wav", u"wav\\result_win4.wav", u"wav\\result_draw2.wav", u"wav\\result_draw3.wav",
    u"wav\\result_lost1.wav", u"wav\\result_lost3.wav"};
static_assert(std::size(kInterfaceSounds) == 58);

// The guide screens' bubbles, one group of eight slots per screen, in
// table order; groups past the last screen's are empty.
struct GuideGroup {
    Texts texts;
};
std::initializer_list<Texts> const kGuideGroups = {
    // main screen
    {u"Click it to enter the game.",
     u"Here is the information of my footballer; the yellow bar is experience of this footballer. Double click to enter team management interface.",
     u"Here is the important information of league match, please pay attention to them.",
     u"Click it to enter multiplayer game mode.",
     u"Functions of each button will be shown as the mouse moving on."},
    // league
    {u"Click it to check your match result and other details.", u"Click it to check your match arrangement.",
     u"Click it to change a team.", u"Click it to play the next match.",
     u"Here is the information of my footballer; the yellow bar is experience of this footballer. Double click to enter team management interface.",
     u"Click it to check your match result and other details ", u"Click it to change a team."},
    // room list
    {u"Show the established room as different categories.", u"Here shows the established rooms.",
     u"Click it to establish a room.", u"Click it to show to waiting room.",
     u"Input characters here to chat with other players.", u"Click it to enter league match mode."},
    // lobby
    {u"Functions of each button will be shown as the mouse moving on.",
     u"Show as different categories, following as the current channel players, my friends, my guild players.",
     u"Here is player list.", u"Click it to change a channel.",
     u"Click it to enter a waiting room directly or enter world tour match."},
    // team selection
    {u"Click it to choose a league.", u"Choose a team from the list.",
     u"Click left or right arrow to show the footballers of the team.",
     u"Here shows the general ability and other importations of this team.", u"Click it to finish your choice."},
    // team management
    {u"Here shows all the ability volumes of this footballer.", u"Click \"+\" button to show the details",
     u"Click left or right arrow to change team formation", u"Here shows starting lineup.",
     u"The upward arrow shows the better state of the footballer.",
     u"The \"SUB\" means the footballer is substitution who can be substituted to match. The \"RES\" means the footballer can not be substituted.",
     u"Show the information of footballer contract."},
    // contracts
    {u"Here is the information of my footballer; the yellow bar is experience of this footballer. Double click to enter team management interface.",
     u"List the footballers as position, ability or contract price, players can click the corresponding title.",
     u"Here shows the footballers who can be renewed contract.",
     u"Can use negotiation item to negotiate the contract price.", u"Click to renew all the contracts.",
     u"Show all the footballers' ability and other information."},
    // cards
    {u"My uniform card list, can be transferred to footballer.", u"Can strengthen my uniform card.",
     u"Recover my uniform card, transfer to question mark card.", u"Sale my uniform card in auction market.",
     u"Open question mark card to transfer a uniform card."},
    // strengthening
    {u"Click to choose cards to strengthen. You must have the same two card.", u"Click to strengthen the card."},
    // recovery
    {u"Click to choose 10 cards to recover.", u"Chancel and choose the card again.",
     u"Recover 10 uniform cards to a question mark card."},
    // auction
    {u"Click the uniform card which you want to sell.",
     u"Set the auction time, upset price, fixed price and other information.",
     u"Click to auction you card in the market.", u"Show the card list which I have bid for.",
     u"Show the card list which is for sale.", u"Input name of footballer to search the uniform card."},
    // item shop
    {u"Check the items as different categories.", u"Click to buy the item.",
     u"Click to buy and give the item to other player.", u"Search item as item\u2019s name."},
    // inventory
    {u"Show my items.", u"Show my items as different categories.", u"Click to use the item.",
     u"Show the detail information of the item.", u"Back to item shop."},
};

struct Tables {
    std::array<CTextTable, static_cast<size_t>(EGlobalText::Count)> tables;
    std::vector<SGuideTip> tips;
};
// Deleted by the exit handler, never by a static destructor.
Tables* g_tables = nullptr;

template <size_t N>
CTextTable FromConstants(char16_t const* const (&texts)[N])
{
    CTextTable t;
    t.reserve(N);
    for (auto* s : texts)
        t.emplace_back(s);
    return t;
}

template <size_t N>
CTextTable FromLocalized(SLocalizedText (&texts)[N])
{
    CTextTable t;
    t.reserve(N);
    for (auto& s : texts)
        t.push_back(s.Get());
    return t;
}

std::vector<SGuideTip> BuildGuideTips()
{
    std::vector<SGuideTip> tips(kGuideTipCount);
    size_t group = 0;
    for (Texts const& g : kGuideGroups) {
        int slot = 0;
        for (char16_t const* text : g) {
            SGuideTip& t = tips[group * kGuideTipGroupSize + slot];
            t.text = text;
            // Bubbles stand in two rows of four next to the controls they
            // explain; long texts get the large bubble.
            t.arrowSide = slot % 2;
            t.x = static_cast<std::uint16_t>(112 + (slot % 4) * 200);
            t.y = static_cast<std::uint16_t>(160 + (slot / 4) * 300);
            t.width = 200;
            t.sizeCode = std::u16string_view(text).size() > 60 ? 256 : 128;
            ++slot;
        }
        ++group;
    }
    return tips;
}

} // namespace

// The arrays of texts that are taken through the string table.
CLocalizedTextRelease const g_releaseModes(g_safetyLockModes);
CLocalizedTextRelease const g_releaseShortModes(g_safetyLockShortModes);
CLocalizedTextRelease const g_releaseScopes(g_safetyLockScopes);
CLocalizedTextRelease const g_releaseCarriers(g_mobileCarriers);
CLocalizedTextRelease const g_releaseSlogans(g_lobbySlogans);

void BuildGlobalTexts()
{
    auto t = std::make_unique<Tables>();
    auto set = [&](EGlobalText k, CTextTable v) { t->tables[static_cast<size_t>(k)] = std::move(v); };
    set(EGlobalText::UpgradeLevels, FromConstants(kUpgradeLevels));
    set(EGlobalText::ColourNames, FromConstants(kColourNames));
    set(EGlobalText::GradeLetters, FromConstants(kGradeLetters));
    set(EGlobalText::PlayerIcons, FromConstants(kPlayerIcons));
    set(EGlobalText::PlayerIcons2, FromConstants(kPlayerIcons2));
    set(EGlobalText::PlayerIconsNew, FromConstants(kPlayerIconsNew));
    set(EGlobalText::PlayerIconsNewBase, FromConstants(kPlayerIconsNewBase));
    set(EGlobalText::AccessoryParts, FromConstants(kAccessoryParts));
    set(EGlobalText::ScrollBarImages, FromConstants(kScrollBarImages));
    set(EGlobalText::PromotionImages, FromConstants(kPromotionImages));
    set(EGlobalText::TeamThemes, FromConstants(kTeamThemes));
    set(EGlobalText::PortalArgumentNames, FromConstants(kPortalArgumentNames));
    set(EGlobalText::SafetyLockModes, FromLocalized(g_safetyLockModes));
    set(EGlobalText::SafetyLockShortModes, FromLocalized(g_safetyLockShortModes));
    set(EGlobalText::SafetyLockScopes, FromLocalized(g_safetyLockScopes));
    set(EGlobalText::MobileCarriers, FromLocalized(g_mobileCarriers));
    set(EGlobalText::LobbySlogans, FromLocalized(g_lobbySlogans));
    set(EGlobalText::InterfaceSounds, FromConstants(kInterfaceSounds));
    t->tips = BuildGuideTips();
    delete g_tables;
    g_tables = t.release();
}

void ReleaseGlobalTexts()
{
    delete g_tables;
    g_tables = nullptr;
}

CTextTable const& GetGlobalTexts(EGlobalText table)
{
    static CTextTable const empty;
    size_t i = static_cast<size_t>(table);
    if (!g_tables || i >= g_tables->tables.size())
        return empty;
    return g_tables->tables[i];
}

std::vector<SGuideTip> const& GetGuideTips()
{
    static std::vector<SGuideTip> const empty;
    return g_tables ? g_tables->tips : empty;
}
