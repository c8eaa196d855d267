// Reward, event and card-result answers.
#include "client/handlers/rewardmessages.h"
#include "client/ui/common/selectcandidatepopup.h"
#include "client/ui/common/winrewardchoice.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/nation.h"
#include "client/core/app/translatedformat.h"
#include "client/data/managers/handlerrecords.h"
#include "client/data/managers/session.h"
#include "client/data/rules/card.h"
#include "client/data/static/permanentdata.h"
#include "client/net/clientsocket.h"
#include "client/net/packet.h"
#include "client/handlers/purchasemessages.h"

namespace {

constexpr char16_t kEventLP[] = u"<font color ='blue'>%s</font> 이벤트로 %d LP를 드립니다.";
constexpr char16_t kEventItem[] = u"<font color ='blue'>%s</font> 이벤트로 아이템을 드립니다.";
constexpr char16_t kEventDailyGames[] = u"오늘  <font color ='red'>%d판</font> 완료해서";

void Open(const char* name, std::vector<std::int64_t> values, std::vector<std::u16string> texts = {})
{
    PurchaseUi().OpenDialog({name, std::move(values), std::move(texts)});
}

LevelUpRewardOpener& LevelUpOpener()
{
    static LevelUpRewardOpener opener;
    return opener;
}

void AppendRewards(const STierItemList& list, std::vector<std::int64_t>& values)
{
    for (int i = 0; i < list.GetCount(); ++i) {
        values.push_back(list.GetAt(i)->id);
        values.push_back(list.GetAt(i)->value);
    }
}

std::vector<std::int64_t> CardValues(const SCard& card)
{
    // The kind too: the dialogs draw the card's frame by it.
    return {card.cardId, card.cardSerial, card.playerId, card.grade, card.remainingGames, card.kind};
}

int OnCardOpenResult(CInPacket& in, std::int64_t button1, std::int64_t button2)
{
    if (!in.ReadU8()) {
        PurchaseUi().ShowMessage(ToU16String(in.ReadString()));
        return 0;
    }
    SCard card;
    card.ReadWithStdPrice(in);
    std::vector<std::int64_t> values {button1, button2};
    const std::vector<std::int64_t> fields = CardValues(card);
    values.insert(values.end(), fields.begin(), fields.end());
    Open("CCardContinueOpenDetailDlg", std::move(values));
    return 0;
}

} // namespace

int OnUniformBonus(CInPacket& in)
{
    const std::uint32_t a = in.ReadU32();
    in.ReadU32();
    const std::uint32_t b = in.ReadU32();
    const std::uint8_t flag = in.ReadU8();
    if (flag && GetNationCode() == kUniformBonusTextNation) {
        const ZXStringW text = in.ReadString();
        const std::uint32_t x = in.ReadU32();
        const std::uint32_t y = in.ReadU32();
        Open("CMagicUniformBonusDialog", {a, b, flag, x, y}, {ToU16String(text)});
    } else {
        Open("CMagicUniformBonusDialog", {a, b});
    }
    return 0;
}

int OnUniformBonusList(CInPacket& in)
{
    const std::uint8_t flag1 = in.ReadU8();
    const std::uint8_t flag2 = in.ReadU8();
    const std::uint32_t a = in.ReadU32();
    in.ReadU32();
    const std::uint32_t b = in.ReadU32();
    const std::uint32_t c = in.ReadU32();
    const std::uint32_t d = in.ReadU32();
    const std::uint8_t count = in.ReadU8();
    std::vector<std::int64_t> list;
    for (int i = 0; i < count; ++i)
        list.push_back(in.ReadU32());
    const std::uint8_t flag3 = in.ReadU8();
    std::vector<std::int64_t> values {flag1, flag2, a, b, c, d, flag3, 0, 0};
    std::vector<std::u16string> texts;
    if (flag3 && GetNationCode() == kUniformBonusTextNation) {
        texts.push_back(ToU16String(in.ReadString()));
        values[7] = in.ReadU32();
        values[8] = in.ReadU32();
    }
    values.push_back(count);
    values.insert(values.end(), list.begin(), list.end());
    Open("CMagicUniformBonusDialog2", std::move(values), std::move(texts));
    return 0;
}

int OnEventStep(CInPacket& in)
{
    const std::uint16_t step = in.ReadU16();
    CMyInfo* me = CMyInfo::GetInstance();
    if (step >= CMyInfo::kFirstCountedStep && step <= CMyInfo::kLastCountedStep)
        ++me->m_eventStepCounts[step - CMyInfo::kFirstCountedStep];
    Open("CHalvikEventDialog", {step, me->m_event.index});
    return 0;
}

int OnEventReward(CInPacket& in)
{
    const std::uint8_t kind = in.ReadU8();
    if (kind == 4) {
        const auto lp = static_cast<std::int32_t>(in.ReadU32());
        const ZXStringW name = in.ReadString();
        if (lp > 0) {
            std::u16string text;
            FormatTranslated(text, kEventLP, "si", name, lp);
            PurchaseUi().ShowMessage(text);
        }
    } else if (kind == 5) {
        const std::uint32_t code = in.ReadU32();
        const std::uint32_t value = in.ReadU32();
        const auto result = static_cast<std::int32_t>(in.ReadU32());
        in.ReadU8();
        std::u16string serverText;
        if (result < 0)
            serverText = ToU16String(in.ReadString());
        const ZXStringW name = in.ReadString();
        const std::uint8_t daily = in.ReadU8();
        const auto games = static_cast<std::int32_t>(in.ReadU32());
        if (result < 0) {
            PurchaseUi().ShowMessage(serverText);
            return 0;
        }
        std::u16string notice, item;
        if (daily) {
            FormatTranslated(notice, kEventDailyGames, "i", games);
            notice += u' ';
        }
        FormatTranslated(item, kEventItem, "s", name);
        Open("CItemInfoDialog", {code, value}, {notice + item});
    }
    return 0;
}

int OnRewardPopup(CInPacket& in)
{
    if (in.ReadU8() != 5)
        return 0;
    const std::uint8_t variant = in.ReadU8();
    const std::uint32_t a = in.ReadU32();
    const std::uint32_t b = in.ReadU32();
    in.ReadU32();
    if (in.ReadU8()) {
        if (variant)
            Open("CRewardPopup", {variant, a, b});
        else
            Open("CRewardPopUp3", {0, a, b});
    }
    return 0;
}

void SetLevelUpRewardOpener(LevelUpRewardOpener opener) { LevelUpOpener() = std::move(opener); }

int OnWinRewardChoice(CInPacket& in)
{
    const std::uint8_t kind = in.ReadU8();
    STierItemList list;
    std::vector<std::int64_t> values;
    if (kind == 0) {
        list.Read(in);
        if (LevelUpRewardOpener const& opener = LevelUpOpener()) {
            std::vector<STierItemList::STierItem> candidates;
            for (int i = 0; i < list.GetCount(); ++i)
                candidates.push_back(*list.GetAt(i));
            opener(std::move(candidates));
            return 0;
        }
        AppendRewards(list, values);
        Open("ShowRewardList", std::move(values));
    } else if (kind == kSpecialMatchCandidateKind) {
        OpenSpecialMatchRewardChoice(in);
    }
    return 0;
}

int OnItemRewardInfo(CInPacket& in)
{
    if (in.ReadU8() != 5)
        return 0;
    const std::uint32_t a = in.ReadU32();
    const std::uint32_t b = in.ReadU32();
    in.ReadU32();
    if (in.ReadU8())
        Open("CItemInfoDialog", {a, b});
    return 0;
}

int OnBeginnerLevelUpReward(CInPacket& in)
{
    const std::uint16_t kind = in.ReadU16();
    if (kind == 3)
        Open("CRewardBeginnerLevelUpDialog", {});
    else if (kind == 10)
        Open("CRewardBeginnerLevelUpDialog2", {});
    return 0;
}

int OnCardContinueOpenResult(CInPacket& in) { return OnCardOpenResult(in, 5, 6); }
int OnCardContinueOpenResult2(CInPacket& in) { return OnCardOpenResult(in, 6, 5); }

int OnCardConvertResult(CInPacket& in)
{
    const std::uint8_t a = in.ReadU8();
    const std::uint8_t b = in.ReadU8();
    SCard card;
    card.ReadWithStdPrice(in);
    std::vector<std::int64_t> values {a, b};
    const std::vector<std::int64_t> fields = CardValues(card);
    values.insert(values.end(), fields.begin(), fields.end());
    Open("CCCardConvertDlg", std::move(values));
    return 0;
}

void RegisterRewardMessageHandlers(CClientSocket& socket)
{
    socket.SetHandler(100, OnUniformBonus);
    socket.SetHandler(101, OnUniformBonusList);
    socket.SetHandler(150, OnEventStep);
    socket.SetHandler(152, OnEventReward);
    socket.SetHandler(171, OnRewardPopup);
    socket.SetHandler(172, OnWinRewardChoice);
    socket.SetHandler(173, OnItemRewardInfo);
    socket.SetHandler(174, OnBeginnerLevelUpReward);
    socket.SetHandler(233, OnCardContinueOpenResult);
    socket.SetHandler(234, OnCardContinueOpenResult2);
    socket.SetHandler(247, OnCardConvertResult);
}
