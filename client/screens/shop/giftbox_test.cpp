// The gift box's rules (pages, units, which gifts are listed and which
// expired, the LP envelope and the card ceiling, the request bodies against
// Python's struct, days and times left against Python's datetime), the box
// and its popups on the sample layouts, and the term alarms.
#include "client/screens/shop/giftbox.h"

#include "client/core/app/sentrecorder_test_support.h"
#include "client/core/app/servertime.h"
#include "client/handlers/purchasemessages.h"
#include "client/data/managers/session.h"
#include "client/data/managers/shop.h"
#include "client/net/packet.h"
#include "client/screens/shop/giftalarms.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/text/text_test_support.h"
#include "platform/testing/sourcedir.h"
#include "tools/testserver/lobby/giftroad.h"
#include "tools/testserver/lobby/lobbymessages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The tests fill this positionally, so the order of the fields matters and new ones belong at the
// end. Whatever a test leaves out describes an ordinary gift: one piece of product 301, untaken,
// without an expiry or a title.
struct SGiftSpec {
    std::uint64_t id;
    std::uint32_t product = 301; // the product id (its item code 10010100)
    std::uint32_t count = 1;
    std::u16string expiry;
    char16_t state = u'N';
    char16_t kind = u'O';
    std::u16string from, title, note;
    std::uint32_t lp = 0;
    std::u16string sent = u"20100305090702";
};

// Writes text as low byte then high byte into a field of a fixed width in bytes, the rest staying
// zero. Text that is too long is cut at the width and then has no terminator: 42 bytes hold 21
// characters, and a 23-character name loses its last two. A 14-digit date in 30 bytes keeps one
// zero character after it.
void Fixed(CSendPacket& p, std::u16string const& text, std::size_t bytes)
{
    std::string b(bytes, '\0');
    for (std::size_t i = 0; i < text.size() && 2 * i + 1 < bytes; ++i) {
        b[2 * i] = static_cast<char>(text[i] & 0xFF);
        b[2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
    p.WriteBytes(b.data(), static_cast<std::uint32_t>(bytes));
}

// Gift records on the wire, read into the pool as message 89 fills it.
void FillPool(std::vector<SGiftSpec> const& gifts)
{
    // The writes below must keep the order and widths that ReadGifts expects, since nothing in the
    // record names its fields. A field moved or resized here shifts everything after it, the
    // following gifts included.
    CSendPacket p(89);
    p.WriteU16(static_cast<std::uint16_t>(gifts.size()));
    for (SGiftSpec const& g : gifts) {
        p.WriteU64(g.id);
        p.WriteU32(g.product);
        p.WriteU32(g.count);
        Fixed(p, g.sent, 30);
        // Four bytes are two characters: the state letter and a zero after it. The kind below is
        // written the same way.
        Fixed(p, std::u16string(1, g.state), 4);
        Fixed(p, u"", 30);
        Fixed(p, u"", 30);
        Fixed(p, std::u16string(1, g.kind), 4);
        p.WriteU32(0);
        p.WriteU32(0);
        Fixed(p, g.from, 42);
        p.WriteU32(g.lp);
        p.WriteString(g.title.c_str(), g.title.size());
        p.WriteString(g.note.c_str(), g.note.size());
        p.WriteU32(77);
        Fixed(p, g.expiry, 30);
    }
    // The packet just written is read back as if it had arrived. ReadU16 takes the message number
    // off first, because ReadGifts starts at the count.
    CInPacket in(p);
    in.ReadU16();
    CGiftItemPool::GetInstance()->ReadGifts(in);
}

std::string Hex(std::vector<std::uint8_t> const& b)
{
    std::string s;
    for (std::uint8_t x : b) {
        // Two digits and the terminator need three bytes. The value is unsigned, so 0xff prints as
        // "ff" and is not widened by a sign.
        char h[4];
        std::snprintf(h, sizeof h, "%02x", x);
        s += h;
    }
    return s;
}

// Runs a one-line program and returns the first line it prints, without its line end. The program
// sits between double quotes in a shell command, so it has to use single quotes for its own
// strings and must avoid characters the shell expands there, such as the dollar sign.
std::string Python(std::string const& program)
{
    const std::string cmd = "python3 -c \"" + program + "\"";
    std::FILE* py = popen(cmd.c_str(), "r");
    if (!py)
        return "(no python)";
    // A missing python3 ends up here and not at the null check above: the shell itself still
    // starts, the read finds nothing, and "(no answer)" is returned. Such a text matches no
    // expected value, so the comparison fails with a readable reason.
    char line[512] = {};
    const bool answered = std::fgets(line, sizeof line, py) != nullptr;
    pclose(py);
    std::string s = answered ? line : "(no answer)";
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    return s;
}

// Copies the bytes out, so the result stays valid when the packet passed in is a temporary. The
// copy begins with the message number, which is why the expected layouts start with an H for it.
std::vector<std::uint8_t> Body(CSendPacket const& p)
{
    return std::vector<std::uint8_t>(p.GetPayload(), p.GetPayload() + p.GetLength());
}

// 2010-03-05 12:00:00, the server's clock in these tests.
const SYSTEMTIME kNow {2010, 3, 5, 5, 12, 0, 0, 0};

// Tries a button first and a text control second. A null pane fails both casts and gives "(none)",
// so a wrong path shows up as a failed comparison and not as a crash.
std::u16string TextOf(CPane* p)
{
    if (auto* b = dynamic_cast<CRawBtnCtrl*>(p))
        return b->GetText();
    auto* t = dynamic_cast<CTxtCtrl*>(p);
    return t ? t->GetText() : u"(none)";
}

// Follows child indexes down from a pane, for example list, row, title. Once a step finds nothing
// the null is carried to the end, and an empty path returns the starting pane.
CPane* At(CPane* from, std::initializer_list<int> path)
{
    for (int i : path)
        from = from ? from->GetChildByIndex(i) : nullptr;
    return from;
}

class GiftRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each entry is the product's key, its item code and its name. Gifts refer to products by
        // key, while the card expansion is known by its item code 410100, so key 410 differs from
        // it on purpose of telling the two lookups apart.
        for (auto [key, code, name] : {std::tuple {301, 10010100, u"홈 유니폼"}, std::tuple {302, 10020100, u"에너지 드링크"},
                                       std::tuple {410, 410100, u"유니폼카드 확장"}, std::tuple {990001, 990001, u"LP"}}) {
            OBItemInfo p;
            p.key = key;
            p.itemCode = code;
            p.kind = u'L';
            p.name = ZXStringW(name);
            p.texts[0] = p.name;
            p.texts[1] = ZXStringW(u"설명");
            p.texts[10] = ZXStringW(u"장");
            p.iconName = ZXStringW(u"use_10010100");
            const std::uint32_t quantity = code == 410100 ? 30 : 1;
            // The quantity lives inside a raw byte block, so it is copied in bytewise and needs no
            // alignment. The expansion carries 30 and the other products 1; three expansions
            // therefore read as 90 cards in the row texts.
            std::memcpy(p.block + OBItemInfo::kQuantityAt, &quantity, 4);
            shop.AddItemInfo(p);
        }
        // The catalogue is a global pointer into this fixture's shop. TearDown must clear it,
        // because the shop is destroyed with the fixture right afterwards.
        SetItemCatalogue(const_cast<IItemCatalogue*>(&shop.GetItemCatalogueView()));
        CServerTimeThread::GetInstance()->SetTime(kNow);
    }
    void TearDown() override
    {
        SetItemCatalogue(nullptr);
        // The pool, the box state and the clock outlive a test. Without these resets the next test
        // would start with this one's gifts, its highest unit asked for and its time.
        delete CGiftItemPool::Published();
        GiftBoxState() = SGiftBoxState();
        CServerTimeThread::GetInstance()->SetTime(SYSTEMTIME {});
    }
    CShop shop {u"/nonexistent/ob2/sdl.dat"};
};

} // namespace

TEST(GiftBoxPages, PagesOverTheTotalAndUnitsOfTwoPages)
{
    // The division rounds up: 13 gifts need a third page for one gift, 12 fill two exactly, and 0
    // gives no page at all.
    for (auto [total, pages] : {std::pair {13, 3}, {12, 2}, {6, 1}, {1, 1}, {0, 0}})
        EXPECT_EQ(GiftPageCount(total), pages) << total;
    // Paging forward from each page: only 1 -> 2 and 3 -> 4 ask, for units
    // 1 and 2; a reopened box (highest 0) asks unit 1 again.
    int highest = 0;
    std::vector<int> asked;
    for (int page = 0; page < 5; ++page)
        asked.push_back(NextGiftUnit(page, highest));
    // The unit is that of the following page, two pages to a unit. From page 1 the next is 2, in
    // unit 1, which is above 0 and is asked for; from page 2 the next is 3, also in unit 1, so the
    // answer is -1.
    EXPECT_EQ(asked, (std::vector<int> {-1, 1, -1, 2, -1}));
    highest = 0;
    EXPECT_EQ(NextGiftUnit(1, highest), 1);
}

TEST_F(GiftRules, ListedAndExpiredGiftsInPoolOrder)
{
    // Gifts 4 and 5 must appear in neither list, as they are not listable. Gift 3 ran out an hour
    // ago: -3600 plus 86400 seconds is less than a day, which truncates to 0 days left, so it
    // counts as expired. Gift 7 shows that listing does not depend on the product being known.
    FillPool({{1, 301, 1, u""},
              {2, 301, 1, u"20100305235959"},                   // later today
              {3, 301, 1, u"20100305110000"},                   // an hour ago
              {4, 301, 1, u"20100305110000", u'Y'},             // taken
              {5, 301, 0, u"20100305110000"},                   // no count
              {6, 301, 1, u"20100304080000"},                   // yesterday
              {7, 55555555, 1, u""},                                 // unknown product, no term
              {8, 301, 1, u"2010030512"},                       // no date
              {9, 301, 1, u"20100302120000"}});                 // three days ago
    std::vector<std::uint64_t> listed, expired;
    for (OBUserGift const& g : ListedGifts(kNow))
        listed.push_back(g.id);
    for (OBUserGift const& g : ExpiredGifts(kNow))
        expired.push_back(g.id);
    EXPECT_EQ(listed, (std::vector<std::uint64_t> {1, 2, 7}));
    EXPECT_EQ(expired, (std::vector<std::uint64_t> {3, 6, 8, 9}));
    // Reported newest first: the ids from the last collected to the first.
    const std::vector<std::uint8_t> report = Body(ExpiredGiftReport(ExpiredGifts(kNow)));
    // The "<" makes Python pack little-endian without padding. With native alignment the 8-byte
    // ids would be moved and the bytes would no longer match the packet.
    EXPECT_EQ(Hex(report), Python("import struct; print(struct.pack('<HBIQQQQ', 89, 24, 4, 9, 8, 6, 3).hex())"));
}

// The expiries sit on both sides of the day limits. At exactly one day ahead the result is 2; one
// second short of three days gives 3, where the full three days would give 4; one second short of
// a day ago leaves 1 second, hence 0.
TEST_F(GiftRules, DaysLeftAgreeWithPythonsDatetime)
{
    // (seconds to the expiry + a day) // a day, truncated toward zero.
    for (char const* expiry : {"20100305235959", "20100305110000", "20100306120000", "20100308115959", "20100304120001"}) {
        const std::u16string e(expiry, expiry + 14);
        // Each round relies on ReadGifts replacing the pool's contents, because the gift examined
        // next is the pool's first one.
        FillPool({{1, 301, 1, e}});
        const int days = CGiftItemPool::GetInstance()->NextGift(nullptr)->DaysLeft(kNow);
        const std::string want = Python(std::string("from datetime import datetime as d; s=(d.strptime('") + expiry +
                                        "','%Y%m%d%H%M%S')-d(2010,3,5,12)).total_seconds(); print(int((s+86400)/86400))");
        EXPECT_EQ(std::to_string(days), want) << expiry;
    }
}

TEST_F(GiftRules, TheLpEnvelopeAndTheCardCeiling)
{
    struct Case {
        char const* what;
        std::u16string title, note;
        std::uint32_t product;
        int held;
        EGiftReceive verdict;
        std::u16string message;
    };
    // The manager's name appears twice in the refusal, so both places have to be escaped. The case
    // with bold tags in the note checks that they arrive as plain text in each of them.
    const std::u16string twice = u"<font color=blue>김감독 </font>감독만 받을 수 있는 선물입니다.\n<font color=blue>김감독 "
                                 u"</font>감독으로 접속하셔서 선물을 수령해주세요.";
    // The held counts sit on the ceiling. With the base of 30 and the product's 30, 940 comes to
    // 1000 and is refused, while 939 comes to exactly 999 and is sent. A held count of -1 means
    // there is no entry and must not be refused.
    const Case cases[] = {
        {"another manager's envelope", u"LP 봉투", u"김감독 님께 드립니다", 990001, -1, EGiftReceive::OtherManager, twice},
        {"the user's own envelope", u"LP 봉투", u"테스트감독 님께", 990001, -1, EGiftReceive::Send, u""},
        {"no honorific: the whole note", u"LP 봉투", u"<b>김</b>", 990001, -1, EGiftReceive::OtherManager,
         u"<font color=blue>&lt;b&gt;김&lt;/b&gt; </font>감독만 받을 수 있는 선물입니다.\n<font color=blue>&lt;b&gt;김&lt;/b&gt; "
         u"</font>감독으로 접속하셔서 선물을 수령해주세요."},
        {"940 held", u"확장", u"", 410, 940, EGiftReceive::CardCeiling, u"유니폼카드는 총 999장까지만 확장 할 수 있습니다."},
        {"939 held", u"확장", u"", 410, 939, EGiftReceive::Send, u""},
        {"none held", u"확장", u"", 410, -1, EGiftReceive::Send, u""},
        {"unknown product", u"", u"", 55555555, -1, EGiftReceive::NoProduct, u""},
    };
    for (Case const& c : cases) {
        OBUserGift g;
        g.id = 9;
        g.productId = c.product;
        g.text1 = ZXStringW(c.title.c_str());
        g.text2 = ZXStringW(c.note.c_str());
        // The product is looked up by the gift's id, and an unknown one gives a null pointer.
        // CheckGiftReceive has to accept that null and answer NoProduct with an empty message.
        const SGiftReceiveCheck r =
            CheckGiftReceive(g, shop.FindItemInfo(static_cast<std::int32_t>(c.product)), u"테스트감독", c.held);
        EXPECT_EQ(r.verdict, c.verdict) << c.what;
        EXPECT_EQ(r.message, c.message) << c.what;
    }
    // In the first note the honorific is at index 4, so the name is the 3 characters before the
    // space. With it at index 1 nothing remains and the name is empty; at index 0 there is no
    // character to drop, so the whole note is used.
    for (auto [note, name] : {std::pair<std::u16string, std::u16string> {u"김감독 님께", u"김감독"},
                              {u"님께 드림", u"님께 드림"}, {u"", u""}, {u"이름 없음", u"이름 없음"}, {u"a님", u""}})
        EXPECT_EQ(LpEnvelopeName(note), name);
}

TEST_F(GiftRules, RequestBodiesAgainstPythonsStruct)
{
    OBUserGift g;
    // Every byte of the id is different, so a reversed byte order or an id cut to 32 bits would
    // show in the comparison.
    g.id = 0x0102030405060708ull;
    g.word4 = 77;
    EXPECT_EQ(Hex(Body(GiftReceiveRequest(g))),
              Python("import struct; print(struct.pack('<HBQI', 89, 2, 0x0102030405060708, 77).hex())"));
}

TEST_F(GiftRules, RowTextsBySenderAndProduct)
{
    // The four rows cover a manager as sender with markup in the name, a promotion, the operator,
    // and a name that fills its field. The last is written with 23 characters and must come back
    // as 21, so the reader has to stop at the field's width and not search for a terminator.
    FillPool({{1, 301, 2, u"", u'N', u'G', u"<i>박</i>", u"", u"", 0},
              {2, 990001, 1, u"20100310000000", u'N', u'P', u"", u"LP 선물", u"", 1234567},
              {3, 410, 3, u"", u'N', u'S'},
              // A manager's name filling its 21 characters, no NUL after it.
              {4, 301, 1, u"", u'N', u'G', std::u16string(21, u'가') + u"넘침"}});
    std::vector<SGiftRowTexts> rows;
    for (OBUserGift* g = CGiftItemPool::GetInstance()->NextGift(nullptr); g; g = CGiftItemPool::GetInstance()->NextGift(g))
        rows.push_back(GiftRowTexts(*g, *shop.FindItemInfo(static_cast<std::int32_t>(g->productId))));
    // Fatal, because the checks below index the rows directly.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[3].sender, u"<font color ='blue'>보낸사람 : " + std::u16string(21, u'가') + u"</font>");
    EXPECT_EQ(rows[0].title, u"[ 제목 없음 ]");
    // The product's quantity is 1, so the count of 2 is shown as pieces. Row 2 multiplies instead:
    // 3 gifts of 30 cards each become 90.
    EXPECT_EQ(rows[0].name, u"홈 유니폼 <font color='green'> (2 개)</font>");
    EXPECT_EQ(rows[0].sender, u"<font color ='blue'>보낸사람 : &lt;i&gt;박&lt;/i&gt;</font>");
    EXPECT_EQ(rows[0].sent, u"보낸날짜 : 2010-03-05 09:07:02");
    EXPECT_EQ(rows[0].expiry, u"");
    EXPECT_EQ(rows[1].name, u"LP");
    EXPECT_EQ(rows[1].detail, u"1,234,567 LP");
    EXPECT_EQ(rows[1].sender, u"<font color ='blue'>보낸사람 : 프로모션 지급</font>");
    EXPECT_EQ(rows[1].expiry, u"만료날짜 : 2010-03-10 00:00:00");
    EXPECT_EQ(rows[2].name, u"유니폼카드 확장 (90장)");
    EXPECT_EQ(rows[2].sender, u"<font color ='blue'>보낸사람 : 운영자 지급</font>");
    // Thirteen digits are one short of a date, and the result is empty text, not a partly
    // formatted one.
    EXPECT_EQ(GiftDateText(u"2010030509070"), u"");
    EXPECT_EQ(GiftDateText(u"20100305090702", true), u"2010-03-05\n09:07:02");
}

TEST_F(GiftRules, ArrivalSentencesThreeForms)
{
    // The lookup here is by item code, not by key. The pointer leads to the shop's own entry, so
    // the text set further down affects the calls after it.
    OBItemInfo* p = shop.FindItemInfoByCode(10020100);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(ArrivalSentence(*p, 1), u"<font color='blue'>에너지 드링크</font>를 선물 받았습니다.");
    EXPECT_EQ(ArrivalSentence(*p, 3), u"<font color='blue'>에너지 드링크 3개</font>를 선물 받았습니다.");
    // This text is shown in brackets only together with a count: three pieces name the bottle
    // size, while the single piece below keeps the short sentence.
    p->texts[11] = ZXStringW(u"1병");
    EXPECT_EQ(ArrivalSentence(*p, 3), u"<font color='blue'>에너지 드링크(1병) 3개</font>를 선물 받았습니다.");
    EXPECT_EQ(ArrivalSentence(*p, 1), u"<font color='blue'>에너지 드링크</font>를 선물 받았습니다.");
}

TEST(TermAlarms, TimeLeftTextsAndColours)
{
    OBItemInfo p;
    p.key = 52021;
    p.itemCode = 52100;
    p.name = ZXStringW(u"기간제");
    CShop shop {u"/nonexistent/ob2/sdl.dat"};
    shop.AddItemInfo(p);
    // This test has no fixture, so it installs the catalogue itself and must clear it before the
    // local shop goes out of scope.
    SetItemCatalogue(const_cast<IItemCatalogue*>(&shop.GetItemCatalogueView()));
    // Against Python's datetime: 36 h, 23 h and 50 min after the clock.
    for (auto [minutes, text] : {std::pair {36 * 60, u"2일"}, {23 * 60, u"23시간"}, {50, u"1시간 미만"}}) {
        const std::string when = Python("from datetime import datetime as d, timedelta as t; print((d(2010,3,5,12)+t(minutes=" +
                                        std::to_string(minutes) + ")).strftime('%Y %m %d %H %M'))");
        // The month, day and hour are printed with leading zeros. The %d conversion reads "08" as
        // eight, where %i would take the zero as a sign of an octal number.
        int y = 0, mo = 0, da = 0, h = 0, mi = 0;
        ASSERT_EQ(std::sscanf(when.c_str(), "%d %d %d %d %d", &y, &mo, &da, &h, &mi), 5) << when;
        OBUserInventory e;
        e.Set<std::uint32_t>(4, 52100);
        // The eight words follow the layout of SYSTEMTIME: year, month, day of the week, day,
        // hour, minute, second, millisecond. The third is left at 0. They fill bytes 24 to 39 of
        // the entry, up to the value set at 40.
        const WORD expiry[8] = {WORD(y), WORD(mo), 0, WORD(da), WORD(h), WORD(mi), 0, 0};
        std::memcpy(e.bytes + 24, expiry, 16);
        e.Set<std::int32_t>(40, 1);
        // 36 hours become two days because a day is added before dividing: 60 hours over 24,
        // truncated. Less than a day is given in hours, and less than an hour has its own text.
        EXPECT_EQ(ToU16String(e.GetRemainingTimeText(&kNow)), text) << minutes;
    }
    SetItemCatalogue(nullptr);
    EXPECT_EQ(TermItemColour(3), kTermRed);
    EXPECT_EQ(TermItemColour(4), kTermGreen);
}

// The sample account's gifts as the test server sends them: the first unit
// (89/3) lists nine of its twelve (one taken, one without a count, one
// expired), the second unit (89/18) four more.
TEST_F(GiftRules, TheSampleAccountsUnits)
{
    std::string error;
    const auto account = ob2test::LoadAccount((TestSourceDir() / "data/sample/server/account.xml").string(), error);
    ASSERT_TRUE(account) << error;
    // Passes the server's fields through a real packet. The flag chooses between replacing the
    // pool, as for the first unit, and adding to it, as for the later ones.
    auto read = [](ob2test::Bytes const& fields, bool append) {
        CSendPacket p(89);
        p.WriteBytes(fields.data(), static_cast<std::uint32_t>(fields.size()));
        CInPacket in(p);
        in.ReadU16();
        append ? CGiftItemPool::GetInstance()->AppendGifts(in) : CGiftItemPool::GetInstance()->ReadGifts(in);
    };
    const SYSTEMTIME clock {2026, 12, 4, 17, 12, 0, 0, 0}; // 2026-12-17 12:00
    read(ob2test::GiftListFields(ob2test::GiftUnit(account->gifts, 0)), false);
    std::vector<std::uint64_t> listed;
    for (OBUserGift const& g : ListedGifts(clock))
        listed.push_back(g.id);
    EXPECT_EQ(listed, (std::vector<std::uint64_t> {5001, 5002, 52001, 52002, 52006, 52007, 52008, 52009, 52010}));
    // Fatal, because the next line reads the first element.
    ASSERT_EQ(ExpiredGifts(clock).size(), 1u);
    EXPECT_EQ(ExpiredGifts(clock)[0].id, 52003u);
    read(ob2test::GiftListFields(ob2test::GiftUnit(account->gifts, 1)), true);
    // The nine gifts of the first unit must survive the second: 9 plus 4 makes 13. Replacing the
    // pool would leave 4.
    EXPECT_EQ(ListedGifts(clock).size(), 13u);
}

namespace {

constexpr char kGiftShotsVariable[] = "OB2_SHOP_SHOTS";

// What the connection's handlers show, kept instead.
struct SQuietPurchases : IPurchaseUi {
    void ShowMessage(const std::u16string& text) override { messages.push_back(text); }
    // Empty because Answer hands each packet to the open box itself.
    void UpdatePanes() override {}
    void OpenDialog(const SDialogRequest& r) override { dialogs.push_back(r); }
    std::vector<std::u16string> messages;
    std::vector<SDialogRequest> dialogs;
};

// The box on the sample layouts, its requests answered by the test server's
// gift road: each answer goes to the connection's handler of 89 (which
// fills the pool) and then to the open panes, as the socket delivers it.
class GiftBoxScreen : public TGrabSuite<kGiftShotsVariable> {
protected:
    void SetUp() override
    {
        // The variable's presence is enough, whatever its value. With it the item pictures are
        // loaded as well and the tests write their PNG files.
        shots = std::getenv(kGiftShotsVariable) != nullptr;
        std::map<std::string, std::string> files = SampleLayoutFiles(shots);
        if (shots)
            AddSamplePictures(files, "item");
        region = std::make_unique<TextTestRegion>("korea", files);
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
        SetClientConnectionForTesting(&sent);
        SetPurchaseUi(&ui);
        // The number 1001 is the one expected in the bodies of messages 136 and 138.
        SetGiftUserSource([] { return 1001u; });
        std::string error;
        account = ob2test::LoadAccount((TestSourceDir() / "data/sample/server/account.xml").string(), error);
        // A fatal failure in SetUp skips the test's body, so no test runs on an empty account.
        // TearDown still runs.
        ASSERT_TRUE(account) << error;
        road = ob2test::WithGiftRoad(nullptr, *account);
        for (ob2test::CatalogueProduct const& cp : account->products) {
            OBItemInfo p;
            p.key = static_cast<std::int32_t>(cp.id);
            p.itemCode = static_cast<std::int32_t>(cp.itemCode);
            p.name = ZXStringW(cp.name.c_str());
            p.texts[0] = p.name;
            p.iconName = ZXStringW(cp.icon.c_str());
            shop.AddItemInfo(p);
        }
        SetItemCatalogue(const_cast<IItemCatalogue*>(&shop.GetItemCatalogueView()));
        CServerTimeThread::GetInstance()->SetTime(SYSTEMTIME {2026, 12, 4, 17, 12, 0, 0, 0});
    }
    void TearDown() override
    {
        // The box is closed first, while the catalogue, the connection and the purchase UI it may
        // use are still installed. The region goes last, after the panes built on its layouts.
        CloseGiftBox();
        SetPurchaseUi(nullptr);
        SetGiftUserSource(nullptr);
        SetItemCatalogue(nullptr);
        SetClientConnectionForTesting(nullptr);
        delete CGiftItemPool::Published();
        delete CUserItemPool::Published();
        delete CSkillItemPool::Published();
        GiftBoxState() = SGiftBoxState();
        CServerTimeThread::GetInstance()->SetTime(SYSTEMTIME {});
        DeletePaneSingletons();
        region.reset();
    }
    // Answers every request sent since `from`; the ids answered.
    std::vector<int> Answer(std::size_t from)
    {
        std::vector<int> answered;
        // The size is read again on each pass, so requests sent while an answer is being handled
        // are answered too. The index stays valid when the recorder's list grows, which an
        // iterator might not.
        for (std::size_t i = from; i < sent.sent.size(); ++i) {
            ob2test::InMessage m;
            m.id = sent.sent[i].id;
            m.fields = sent.sent[i].fields;
            for (ob2test::Answer const& a : road(m, [](std::string const&) {})) {
                CSendPacket p;
                p.WriteBytes(a.message.payload.data(), static_cast<std::uint32_t>(a.message.payload.size()));
                CInPacket in(p);
                const int id = in.ReadU16();
                answered.push_back(id);
                // The position just after the message number is kept because the handler uses up
                // the fields. Going back to it lets the box read the same fields from their start,
                // with the pool already updated.
                const std::uint32_t at = in.GetReadPos();
                if (id == 89)
                    OnItemUseResult(in);
                in.SetReadPos(at);
                if (CGiftDialog* box = Box())
                    box->OnPacket(id, in);
            }
        }
        return answered;
    }
    CGiftDialog* Box() { return box; }
    std::u16string RowTitle(int row) { return TextOf(At(box, {kGiftBoxList, row, kGiftRowTitle})); }

    bool shots = false;
    std::unique_ptr<TextTestRegion> region;
    CPaneMan* pm = nullptr;
    CSentRecorder sent;
    SQuietPurchases ui;
    std::optional<ob2test::Account> account;
    ob2test::Responder road;
    CShop shop {u"/nonexistent/ob2/sdl.dat"};
    // Set by a test once it has opened the box; the fixture does not delete it. While it is null,
    // Answer feeds the handler alone.
    CGiftDialog* box = nullptr;
};

} // namespace

TEST_F(GiftBoxScreen, ARoundTripThroughTheServersGiftRoad)
{
    box = ToggleGiftBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(sent.Ids(), (std::vector<WORD> {139, 283, 136}));
    EXPECT_EQ(Hex(sent.Wire(2)), Python("import struct; print(struct.pack('<HIB', 136, 1001, 0).hex())"));
    // 136 brings the first unit (89/3) and the total (90); 283's clock is
    // another road's.
    EXPECT_EQ(Answer(0), (std::vector<int> {89, 90}));
    EXPECT_EQ(box->List()->ItemCount(), 9);
    // Nine loaded gifts would make two pages. The 3 shows that the pager counts from the server's
    // total in message 90.
    EXPECT_EQ(box->PagerText(), u"<font color='red'>1</font>/3");
    EXPECT_EQ(RowTitle(0), u"운영자");
    EXPECT_EQ(RowTitle(5), u"[ 제목 없음 ]");
    EXPECT_EQ(TextOf(At(box, {kGiftBoxList, 2, kGiftRowSender})), u"보낸사람 : 이감독");
    // Page 1 -> 2 asks nothing, 2 -> 3 asks unit 1 (138), whose 89/18
    // appends four gifts; page 3 shows the thirteenth.
    const std::size_t before = sent.sent.size();
    // In the pager, child 1 goes forward and child 0 goes back. The box's handler is called
    // directly, with no mouse input involved.
    box->OnChildBtnClicked(CPaneID::Make({kGiftBoxPager, 1}).get(), 0);
    EXPECT_EQ(sent.sent.size(), before);
    box->OnChildBtnClicked(CPaneID::Make({kGiftBoxPager, 1}).get(), 0);
    ASSERT_EQ(sent.sent.size(), before + 1);
    EXPECT_EQ(Hex(sent.Wire(before)), Python("import struct; print(struct.pack('<HII', 138, 1001, 1).hex())"));
    EXPECT_EQ(Answer(before), (std::vector<int> {89}));
    EXPECT_EQ(box->List()->ItemCount(), 13);
    EXPECT_EQ(box->PagerText(), u"<font color='red'>3</font>/3");
    // Page 3 starts at the thirteenth gift, index 12, so one row is filled and the next has to be
    // hidden.
    EXPECT_TRUE(At(box, {kGiftBoxList, 0})->IsVisible());
    EXPECT_FALSE(At(box, {kGiftBoxList, 1})->IsVisible());
    // Back to page 2 and receive its first gift (52008): 89/2 with its id
    // and key; the answer takes it from the pool and the box refills.
    box->OnChildBtnClicked(CPaneID::Make({kGiftBoxPager, 0}).get(), 0);
    auto* row = dynamic_cast<CGiftItem*>(At(box, {kGiftBoxList, 0}));
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->Gift(), nullptr);
    // Page 2 starts at index 6 of the listed gifts, and the seventh id in the sample is 52008. It
    // shows that a row maps to a gift by page and not just by its own position.
    EXPECT_EQ(row->Gift()->id, 52008u);
    const std::size_t asked = sent.sent.size();
    row->Receive();
    ASSERT_EQ(sent.sent.size(), asked + 1);
    EXPECT_EQ(Hex(sent.Wire(asked)), Python("import struct; print(struct.pack('<HBQI', 89, 2, 52008, 0).hex())"));
    Answer(asked);
    EXPECT_EQ(CGiftItemPool::GetInstance()->FindGift(52008), nullptr);
    EXPECT_EQ(box->List()->ItemCount(), 12);
    if (shots)
        GrabRoot("gift_box.png");
    // Every 30 s ('gtnf') the list is asked again.
    const std::size_t polled = sent.sent.size();
    // The timer's handler is called by hand, so the test does not wait for the 30 seconds.
    box->OnTimer(kGiftPollTimer, 0);
    ASSERT_EQ(sent.sent.size(), polled + 1);
    EXPECT_EQ(sent.sent[polled].id, 136);
    // A second press hides the box, a third shows it again.
    EXPECT_EQ(ToggleGiftBox(), box);
    EXPECT_FALSE(box->IsVisible());
    ToggleGiftBox();
    EXPECT_TRUE(box->IsVisible());
}

// The popups over the box: the term alarms (the gift alarm reporting its
// gift), a gift's note and the arrival of a product; grabbed for a look
// when the variable is set.
TEST_F(GiftBoxScreen, TheAlarmsTheNoteAndTheArrival)
{
    box = ToggleGiftBox();
    ASSERT_NE(box, nullptr);
    Answer(0);
    if (shots)
        GrabRoot("gift_box_page1.png");
    // The server's clock: the sample's expired gift, reported at once.
    const std::size_t before = sent.sent.size();
    // The gift road does not answer message 283, so the clock's reply is built here, as eight
    // words in the order of SYSTEMTIME.
    CSendPacket clock(338);
    for (WORD w : {2026, 12, 4, 17, 12, 0, 0, 0})
        clock.WriteU16(w);
    CInPacket in(clock);
    in.ReadU16();
    box->OnPacket(338, in);
    ASSERT_EQ(sent.sent.size(), before + 1);
    EXPECT_EQ(Hex(sent.Wire(before)), Python("import struct; print(struct.pack('<HBIQ', 89, 24, 1, 52003).hex())"));
    CTermItemAlarmDlg* items = OpenTermItemAlarm({52100});
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(TextOf(At(items, {kTermAlarmScroll, kTermScrollList, 0, kTermRowName})), u"기간제 유니폼 카드");
    EXPECT_FALSE(At(items, {kTermAlarmScroll, kTermScrollUp})->IsVisible()) << "one row: no scrolling";
    EXPECT_FALSE(At(items, {kTermAlarmScroll, kTermScrollList, 1})->IsVisible());
    if (shots)
        GrabRoot("gift_term_alarms.png");
    items->Close();
    OBUserGift const* gift = CGiftItemPool::GetInstance()->FindGift(52001);
    ASSERT_NE(gift, nullptr);
    // The reference is held from construction, so the popup can still be used after Create and is
    // released at the end of the test.
    ZRef<CGiftMsgPopup> note = new CGiftMsgPopup(gift);
    ASSERT_TRUE(note->Create());
    EXPECT_EQ(TextOf(note->GetChildByIndex(kGiftMsgTitle)), u"제목 : 생일 축하 선물");
    EXPECT_EQ(TextOf(note->GetChildByIndex(kGiftMsgSender)), u"보낸사람 : 이감독 ( 2026-12-01 09:30:00 )");
    EXPECT_EQ(TextOf(note->GetChildByIndex(kGiftMsgNote)), u"생일 축하해요! 좋은 경기 기대할게요.");
    if (shots)
        GrabRoot("gift_note.png");
    note->Close();
    CItemInfoDialog* arrival = OpenItemInfoDialog(52010, 1);
    ASSERT_NE(arrival, nullptr);
    EXPECT_EQ(TextOf(arrival->GetChildByIndex(kInfoHeading)), u"축하 합니다.");
    EXPECT_EQ(TextOf(arrival->GetChildByIndex(kInfoSentence)), u"이벤트 축구공를 선물 받았습니다.");
    EXPECT_EQ(TextOf(arrival->GetChildByIndex(kInfoHint)), u"팀관리 창에서 머플러를 변경 할 수 있습니다.");
    if (shots)
        GrabRoot("gift_arrival.png");
    // Taken before the click, because closing removes the dialog from its parent. The reference
    // keeps it alive for the check that follows.
    ZRef<CItemInfoDialog> keep(arrival);
    arrival->OnChildBtnClicked(CPaneID::Make({kInfoConfirm}).get(), 0);
    EXPECT_EQ(keep->GetParent(), nullptr) << "the confirm button closes it";
}

// The card strengthening's gift box settles the waiting strengthening
// once, when it closes.
TEST_F(GiftBoxScreen, TheCardStrengtheningsBoxCompletesOnClose)
{
    // Declared before the reference to the dialog, so it is destroyed after it. The completion
    // holds it by reference and must not outlive it.
    int settled = 0;
    CGiftDlgCardStrength* strength = OpenCardStrengthGiftBox([&settled] { ++settled; });
    ASSERT_NE(strength, nullptr);
    // The requests are the same as for the ordinary box, in the same order.
    EXPECT_EQ(sent.Ids(), (std::vector<WORD> {139, 283, 136}));
    ZRef<CGiftDlgCardStrength> keep(strength);
    // Opening must not run the completion. It runs straight away when the layout is missing, and
    // the null check above rules that case out.
    EXPECT_EQ(settled, 0);
    strength->Close();
    EXPECT_EQ(settled, 1);
    EXPECT_EQ(keep->GetParent(), nullptr);
}
