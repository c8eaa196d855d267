// The magic uniform bonus roulettes.
#include "client/screens/shop/magicbonus.h"
#include "client/screens/shop/myitems.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/core/app/nation.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/shop.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"
#include "client/ui/common/candidaterow.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/controls/fontctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/prgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/screenservices.h"
#include "platform/base/utf.h"

#include <algorithm>

namespace {

// Drives both bonus roulettes with one dialog class, where the form number picks the layout, the
// child indexes and the texts. A dialog request is unpacked into a bonus record, and the opener
// creates the dialog from it without a modal loop. The start button sets a timer whose value
// travels with each restart and grows until its interval passes the limit, which brings up the
// result. The item form can also go straight to the result while it is being created. Either way
// the result tells the server it was shown, and closing may bring up a box about a running event.
constexpr char16_t kPrompt1[] = u"보너스 추가 LP를 확인 하세요!";
constexpr char16_t kPrompt2[] = u"보너스 추가 LP와 아이템을 확인 하세요!";
constexpr char16_t kWaiting1[] = u"당첨 금액을 확인 하고 있습니다.";
constexpr char16_t kWaiting2[] = u"당첨 금액과 아이템을 확인 하고 있습니다.";
// The placeholders of these result texts must keep the order in which ShowResult passes its
// arguments: amount, name, then for the at-once text quantity and unit, and the item count last.
constexpr char16_t kResultLp[] = u"축하 합니다!\n 보너스로 <font color='red'>%s LP</font> 를 받았습니다.\n";
constexpr char16_t kResultItem[] =
    u"축하 합니다!\n 보너스로 <font color='red'>%s LP</font>와 <font color='red'>%s </font> %d개를 받았습니다.\n";
constexpr char16_t kResultItemAtOnce[] =
    u"축하 합니다!\n 보너스로 <font color='red'>%s LP와 %s (%d %s)</font> %d개를 받았습니다.\n";
// Takes the event name, the percent and the extra LP in this order; %% prints a single percent
// sign.
constexpr char16_t kEventText[] = u"%s이벤트를 진행중입니다. \n 나온 LP금액에 <font color='blue'>%d%%</font>를 "
                                  u"추가지급해드립니다.\n 추가된<font color='red'>LP %d</font>를받았습니다.";
constexpr char16_t kLpPicture[] = u"shop\\_lp.tga";
// The number font's picture set.
constexpr int kNumberSet = 0;
// The floor gets the growth going: in whole numbers 1 x 4/3 stays 1 and 2 x 4/3 stays 2, while 3
// becomes 4. The higher floor of the second form skips the smallest values, so it takes 45
// restarts instead of 54.
constexpr std::uint32_t kLeast1 = 3, kLeast2 = 30;
// In milliseconds; it holds until v reaches 310,000, where v / 10000 first gives 31.
constexpr int kShortestInterval = 30;
constexpr int kTiers = 5;

// Child index by selector. The last two are crossed: selector 3 shows child 5 and selector 4 shows
// child 4.
int const kForm2Pictures[] = {1, 2, 3, 5, 4};

} // namespace

// Child indexes of one layout, with -1 for a part the form lacks. The children in `before` are
// visible until the start, and those in `atOnceHidden` are hidden when the result comes without a
// spin.
struct CMagicUniformBonusDialog::SChildren {
    int result, spin, gauge, start, close, lp, item, prompt, text, number;
    int before[2];
    int atOnceHidden[7];
};

CMagicUniformBonusDialog::SChildren const& CMagicUniformBonusDialog::Kids() const
{
    // Filled by position, so the values must follow the member order of SChildren and the child
    // order of the layouts. Form 1 has no item picture, hence its -1 after the LP picture's 10.
    static const SChildren form1 {0, 6, 7, 8, 9, 10, -1, 11, 12, 13, {5, -1}, {-1, -1, -1, -1, -1, -1, -1}};
    static const SChildren form2 {0, 9, 10, 11, 12, 13, 14, 15, 16, 17, {8, 7}, {7, 9, 10, 15, 18, 19, 20}};
    return m_form == 2 ? form2 : form1;
}

int MagicBonusInterval(std::uint32_t v)
{
    // The division drops the remainder, so v = 8,509,999 still gives 850 and 8,510,000 gives 851,
    // which is past the limit.
    const std::uint32_t interval = std::max<std::uint32_t>(v / 10000, kShortestInterval);
    return interval > static_cast<std::uint32_t>(kMagicBonusGaugeMax) ? -1 : static_cast<int>(interval);
}

std::uint32_t MagicBonusNextValue(std::uint32_t v, std::uint32_t least)
{
    // Multiplies in 64 bits, because v x 4 would wrap in 32 bits from 1,073,741,824 on. From 1
    // with least 3 the values run 3, 4, 5, 6, 8, 10.
    return std::max<std::uint32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v) * 4 / 3), least);
}

CMagicUniformBonusDialog::CMagicUniformBonusDialog(SBonus bonus, int form)
    : Base(form == 2 ? kMagicBonus2Layout : kMagicBonusLayout, 2), m_bonus(std::move(bonus)), m_form(form)
{
}

void CMagicUniformBonusDialog::Show(int child, bool on)
{
    // Lets callers pass the -1 of a missing part straight from the child tables or from
    // ShowPicture.
    if (child < 0)
        return;
    if (CPane* p = GetChildByIndex(child))
        p->Show(on ? 1 : 0, 0);
}

std::uint32_t CMagicUniformBonusDialog::ShownAmount() const
{
    // The bonus arrives with the extra included, so 1,100 LP with an extra of 100 shows 1,000. An
    // extra larger than the bonus gives 0 instead of wrapping round.
    if (m_bonus.eventOn)
        return m_bonus.lp >= m_bonus.extraLp ? m_bonus.lp - m_bonus.extraLp : 0;
    return m_bonus.lp;
}

std::u16string CMagicUniformBonusDialog::EventText() const
{
    if (!m_bonus.eventOn)
        return {};
    return ToU16String(FormatLocalized(kEventText, ZXStringW(m_bonus.eventName.c_str()), static_cast<int>(m_bonus.extraPercent),
                                       static_cast<int>(m_bonus.extraLp)));
}

void CMagicUniformBonusDialog::ShowPicture()
{
    // Stays -1 for a kind or selector outside its table, and Show then does nothing.
    int child = -1;
    if (m_form == 1) {
        // Kinds 0 to 3 map to children 1 to 4.
        if (m_bonus.picture >= 0 && m_bonus.picture <= 3)
            child = 1 + m_bonus.picture;
    } else if (m_bonus.imageMode != 0) {
        // With a nonzero image mode selector 0 has a picture, child 6, and the others show none.
        if (m_bonus.picture == 0)
            child = 6;
    } else if (m_bonus.picture >= 0 && m_bonus.picture < 5) {
        child = kForm2Pictures[m_bonus.picture];
    }
    Show(child, true);
}

int CMagicUniformBonusDialog::OnInitialUpdate()
{
    SChildren const& k = Kids();
    // The server asked for no spin, so the result is built during creation and the start button is
    // not offered.
    if (m_form == 2 && !m_bonus.spin) {
        ShowResult(true);
    } else {
        ShowPicture();
        if (auto* t = dynamic_cast<CTxtCtrl*>(GetChildByIndex(k.prompt)))
            t->SetText(ToU16String(FormatLocalized(m_form == 2 ? kPrompt2 : kPrompt1)), 1);
        Show(k.prompt, true);
        Show(k.start, true);
        Show(k.before[0], true);
        Show(k.before[1], true);
        Show(k.gauge, true);
    }
    return Base::OnInitialUpdate();
}

void CMagicUniformBonusDialog::Start()
{
    SChildren const& k = Kids();
    if (CPane* start = GetChildByIndex(k.start)) {
        // Disabled as well as hidden, so that the spin is not started a second time.
        start->Enable(0);
        start->Show(0, 0);
    }
    Show(k.before[0], false);
    Show(k.before[1], false);
    if (auto* gauge = dynamic_cast<CPrgCtrl*>(GetChildByIndex(k.gauge))) {
        gauge->SetRange(kMagicBonusGaugeMax);
        // The gauge runs on its own time and nothing waits for it; the timer decides when the
        // result comes and ShowResult hides the gauge then.
        gauge->SetPos(kMagicBonusGaugeMax, kMagicBonusGaugeMs, 0);
    }
    Show(k.spin, true);
    if (CPane* spin = GetChildByIndex(k.spin))
        if (auto* wheel = dynamic_cast<CImgCtrl*>(spin->GetChildByIndex(0)))
            wheel->PlayFrames();
    Show(k.item, true);
    if (auto* t = dynamic_cast<CTxtCtrl*>(GetChildByIndex(k.prompt)))
        t->SetText(ToU16String(FormatLocalized(m_form == 2 ? kWaiting2 : kWaiting1)), 1);
    LogInfo("[%s] spinning", m_form == 2 ? "CMagicUniformBonusDialog2" : "CMagicUniformBonusDialog");
    // The first tick comes without delay and carries v = 1; each later value is handed on through
    // the timer, so the dialog keeps no member for it.
    SetTimer(kMagicBonusTimer, 0, 1);
}

void CMagicUniformBonusDialog::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id != kMagicBonusTimer) {
        Base::OnTimer(id, value);
        return;
    }
    // Each tick sets the timer anew with a longer interval, so the running one is stopped first.
    // On the last tick this also ends the spin.
    KillTimer(kMagicBonusTimer);
    const int interval = MagicBonusInterval(value);
    if (interval < 0) {
        ShowResult(false);
        return;
    }
    if (m_form == 2) {
        // Without candidates a random tier's item; a tier without items
        // gives product 0, which leaves the picture as it was.
        std::uint32_t product = 0;
        if (!m_bonus.candidates.empty()) {
            product = m_bonus.candidates[static_cast<std::size_t>(
                RandomInRange(static_cast<std::uint32_t>(m_bonus.candidates.size()), 0))];
        } else if (COBPermanentData const* data = COBPermanentData::Published()) {
            product = static_cast<std::uint32_t>(data->GetRandomTierItem(static_cast<std::uint32_t>(RandomInRange(kTiers, 1))).value);
        }
        // Product 0 and a product the shop does not know both leave info null, and the picture
        // already shown stays.
        if (OBItemInfo const* info = product ? CShop::GetInstance()->FindItemInfo(static_cast<std::int32_t>(product)) : nullptr)
            if (CPane* picture = GetChildByIndex(Kids().item))
                picture->SetBkImage(RewardItemImage(*info), 0, 0);
    }
    m_lastInterval = interval;
    ++m_restarts;
    // The interval comes from the present value and the value passed on is the next one. Both
    // floors must stay in step with the form, or the number of flips changes.
    SetTimer(kMagicBonusTimer, interval, MagicBonusNextValue(value, m_form == 2 ? kLeast2 : kLeast1));
}

// Reached from OnInitialUpdate with atOnce set, for form 2 alone, and from the last timer tick
// without it. The at-once path first has to bring the children into the state a spin would have
// left them in.
void CMagicUniformBonusDialog::ShowResult(bool atOnce)
{
    SChildren const& k = Kids();
    if (atOnce) {
        ShowPicture();
        for (int c : k.atOnceHidden)
            Show(c, false);
        if (CPane* start = GetChildByIndex(k.start)) {
            start->Show(0, 0);
            start->Enable(0);
        }
        // Fixed indexes of form 2: close, LP picture, item picture, text and number. They fit
        // because atOnce is not used with form 1.
        for (int c : {12, 13, 14, 16, 17})
            Show(c, true);
    }
    if (auto* result = dynamic_cast<CImgCtrl*>(GetChildByIndex(k.result)))
        result->SetState(1);
    Show(k.gauge, false);
    Show(k.prompt, false);
    Show(k.spin, false);
    const std::uint32_t amount = ShownAmount();
    const ZXStringW amountText = FormatNumberWithCommas(static_cast<int>(amount));
    // Null for form 1, for item 0 and for a product the shop does not know; the text then names
    // the LP alone.
    OBItemInfo const* item =
        m_form == 2 && m_bonus.item ? CShop::GetInstance()->FindItemInfo(static_cast<std::int32_t>(m_bonus.item)) : nullptr;
    std::u16string text;
    if (item) {
        if (CPane* picture = GetChildByIndex(k.item))
            picture->SetBkImage(RewardItemImage(*item), 0, 0);
        // The at-once text adds the quantity and its unit in brackets, as in (5 병); the text after
        // a spin leaves them out.
        text = atOnce ? ToU16String(FormatLocalized(kResultItemAtOnce, amountText, item->name, RewardItemQuantity(*item),
                                                    item->texts[10], static_cast<int>(m_bonus.itemCount)))
                      : ToU16String(FormatLocalized(kResultItem, amountText, item->name, static_cast<int>(m_bonus.itemCount)));
    } else {
        text = ToU16String(FormatLocalized(kResultLp, amountText));
    }
    if (CPane* lp = GetChildByIndex(k.lp))
        lp->SetBkImage(kLpPicture, 0, 0);
    // Sent without a body, once for each result, whether it came from a spin or at once.
    CSendPacket shown(kMagicBonusShownMessage);
    SendPacket(shown, 0, 0);
    Show(k.lp, true);
    Show(k.close, true);
    if (auto* t = dynamic_cast<CTxtCtrl*>(GetChildByIndex(k.text))) {
        t->SetText(text, 1);
        t->Show(1, 0);
    }
    if (auto* number = dynamic_cast<CNumFontCtrl*>(GetChildByIndex(k.number))) {
        number->SetNumber(static_cast<int>(amount), kNumberSet, 1);
        number->Show(1, 0);
    }
    m_resultShown = true;
    // This form may bring an item, so the item screen and the main bar are filled again.
    if (m_form == 2) {
        RefreshMyItemScreen();
        ScreenServices().RefillMainBarItems();
        // At once this runs inside OnInitialUpdate, so the extra update is made after a spin
        // alone.
        if (!atOnce)
            OnUpdate();
    }
    LogInfo("[%s] result: %s LP%s", m_form == 2 ? "CMagicUniformBonusDialog2" : "CMagicUniformBonusDialog",
            platform::Utf16ToUtf8(ToU16String(amountText)).c_str(), item ? " and an item" : "");
}

int CMagicUniformBonusDialog::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    SChildren const& k = Kids();
    const int child = DirectChildIndex(id);
    if (child == k.start) {
        Start();
        return 1;
    }
    if (child == k.close) {
        // The event text is built while the dialog is still open. After Close no member is read,
        // and the box works from this local copy.
        const std::u16string event = EventText();
        LogInfo("[%s] closed", m_form == 2 ? "CMagicUniformBonusDialog2" : "CMagicUniformBonusDialog");
        Close();
        if (!event.empty())
            ShowMessageBox(event, 1);
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

namespace {

// Fills the event fields from two neighbouring values, the extra LP at extraAt and the percent
// after it. A request too short for them, or one without the name, counts as having no event, so
// the reads below stay inside the lists.
CMagicUniformBonusDialog::SBonus EventPart(CMagicUniformBonusDialog::SBonus b, bool flag, SDialogRequest const& r,
                                           std::size_t extraAt)
{
    // The handler reads the event fields only in nation 5; without them the
    // dialog has no event.
    b.eventOn = flag && GetNationCode() == kMagicBonusEventNation && !r.texts.empty() && r.values.size() > extraAt + 1;
    if (b.eventOn) {
        b.eventName = r.texts[0];
        b.extraLp = static_cast<std::uint32_t>(r.values[extraAt]);
        b.extraPercent = static_cast<std::uint32_t>(r.values[extraAt + 1]);
    }
    return b;
}

template <class T>
void OpenModeless(CMagicUniformBonusDialog::SBonus b, char const* name)
{
    // The name serves the log lines. There is no modal loop here, so the opener returns while the
    // dialog stays on screen.
    ZRef<T> dialog = new T(std::move(b));
    if (!dialog->Create())
        LogError("[%s] the layout did not load", name);
    else
        LogInfo("[%s] shown", name);
}

} // namespace

void RegisterMagicBonusDialogs()
{
    // 100: image kind, bonus LP, then with an event flag, extra LP and
    // percent (the event name as text).
    RegisterDialogOpener("CMagicUniformBonusDialog", [](SDialogRequest const& r) {
        // Kind and LP are required; a shorter request opens nothing.
        if (r.values.size() < 2)
            return;
        CMagicUniformBonusDialog::SBonus b;
        b.picture = static_cast<int>(r.values[0]);
        b.lp = static_cast<std::uint32_t>(r.values[1]);
        // The size is tested before values[2] is read, so a request of just kind and LP opens
        // without an event.
        b = EventPart(std::move(b), r.values.size() >= 5 && r.values[2] != 0, r, 3);
        OpenModeless<CMagicUniformBonusDialog>(std::move(b), "CMagicUniformBonusDialog");
    });
    // 101: spin flag, image mode, selector, bonus LP, item, count, event
    // flag, extra LP, extra percent, the candidate count and the candidates.
    RegisterDialogOpener("CMagicUniformBonusDialog2", [](SDialogRequest const& r) {
        // Ten fixed values come before the candidates, the tenth being their count.
        if (r.values.size() < 10)
            return;
        CMagicUniformBonusDialog::SBonus b;
        b.spin = r.values[0] != 0;
        b.imageMode = static_cast<int>(r.values[1]);
        b.picture = static_cast<int>(r.values[2]);
        b.lp = static_cast<std::uint32_t>(r.values[3]);
        b.item = static_cast<std::uint32_t>(r.values[4]);
        b.itemCount = static_cast<std::uint32_t>(r.values[5]);
        // The count is not taken at its word: a negative one becomes 0, and one larger than the
        // list is cut to what is there. With 12 values and a count of 5, 12 - 10 = 2 candidates
        // are read.
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::max<std::int64_t>(r.values[9], 0)), r.values.size() - 10);
        for (std::size_t i = 0; i < n; ++i)
            b.candidates.push_back(static_cast<std::uint32_t>(r.values[10 + i]));
        // The flag is value 6, and the extra LP and percent are values 7 and 8.
        b = EventPart(std::move(b), r.values[6] != 0, r, 7);
        OpenModeless<CMagicUniformBonusDialog2>(std::move(b), "CMagicUniformBonusDialog2");
    });
}
