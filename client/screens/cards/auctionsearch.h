#pragma once
// The auction market's player search: a keyword becomes player ids from
// the static data (one Hangul syllable, or in the Chinese edition one
// GB2312 character, is enough; other keywords need two characters); up to
// five players are searched at once behind the searching popup, which the
// answer or a 20-second time-out closes; more players send the user to
// the player guide.
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class COBPermanentData;

constexpr char16_t kSearchingLayout[] = u"xml\\_popup_searching.xml";
constexpr int kAuctionSearchTimeoutMs = 20000;
// More matches than this go to the guide.
constexpr int kAuctionSearchAtOnce = 5;
constexpr char16_t kSearchGuideRegistryValue[] = u"ShowSearchGuideMsg";
constexpr char16_t kKeywordTooShort[] = u"두 글자 이상 입력하십시오";
constexpr char16_t kSearchTimedOut[] = u"검색하지 못했습니다. 잠시 후 다시 시도해 주십시오.";
constexpr char16_t kTooManyPlayers[] = u"입력하신 키워드에 해당하는 선수가 너무 많아\n 검색 가이드로 이동합니다";

// The keyword trimmed at both ends and lower-cased (ASCII letters).
std::u16string NormalizeAuctionKeyword(std::u16string const& keyword);
// The fewest characters a keyword needs: 1 when it holds a Hangul syllable
// (or, in the nation with code 1, a GB2312 hanzi), else 2.
int AuctionKeywordMinimum(std::u16string const& keyword, int nation);
// The ids of the players the keyword names, in the static data's order:
// existing players with a name, world-cup players (kind 1) left out.
// False when the keyword is too short (ids untouched then).
bool SearchAuctionPlayersByName(std::u16string const& keyword, COBPermanentData const* data, int nation,
                                std::vector<std::uint32_t>& ids);

// Tests: the players a keyword of the right length names, in place of the
// static data's search, and the too-many-players box (the state of its
// check box comes back); empty members keep the program's.
struct SAuctionSearchSeam {
    std::function<std::vector<std::uint32_t>(std::u16string const& keyword)> lookup;
    std::function<int(std::u16string const& text)> guideNotice;
};
void SetAuctionSearchSeamForTesting(SAuctionSearchSeam seam);

// The auction search pane of the card screen's information panel: a
// picture (0) and a text (1) from its layout, no behaviour of its own.
class PCardAuctionSearch : public CInrCtrl {
public:
    PCardAuctionSearch();
};

// The popup shown while a search waits for its answer.
class CSearchingDialog : public TPartedInitPane<TPopupPane<CPane>> {
    using Base = TPartedInitPane<TPopupPane<CPane>>;

public:
    CSearchingDialog() : Base(kSearchingLayout, 2) {}
    int OnInitialUpdate() override;
};

// Whether the user asked not to be told again that a keyword matched too
// many players, and recording that he did (the per-user state key).
bool AuctionSearchGuideNoticeHidden();
void HideAuctionSearchGuideNotice();

// The card screen's auction searches (a player's or the bingo's missing
// players) run through the open market page.
void RegisterAuctionSearch();
