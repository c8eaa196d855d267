// The safety-lock keypad, the second password's option panel and its
// notice.
#include "client/screens/login/secondpassword.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/core/app/nation.h"
#include "client/core/framework/zexception.h"
#include "client/data/managers/safetylock.h"
#include "client/data/managers/session.h"
#include "client/net/packet.h"
#include "client/screens/login/accountpane.h"
#include "client/screens/login/loginmessages.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/common/keypadverifier.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"

#include <random>

namespace {

// When set, RunInputKeypad returns this function's result and creates no keypad.
bool (*g_runKeypad)(int form) = nullptr;
// While empty, Shuffle takes its seed from std::random_device.
std::function<std::uint32_t()> g_shuffleSeed;
std::function<void(std::u16string const&)> g_boxes;

void Tell(std::u16string const& text)
{
    if (g_boxes)
        g_boxes(text);
    else
        ShowMessageBox(text, 1);
}

constexpr char16_t kWrongCount[] = u"(틀린회수 %d회)";
constexpr char16_t kWarning[] =
    u"<font color='red'>5회</font> 이상 틀릴시 <font color='red'>3시간</font> 동안 접속이 불가능 합니다.";
constexpr char16_t kProbing[] = u"검증 프로세서 체크중...";
constexpr char16_t kReady[] = u"체크완료. 숫자를 입력하십시요.";
constexpr char16_t kUnavailable[] = u"<font color = 'red'> 현재 체크가 불가능한 상황입니다.</font>";
constexpr char16_t kNoConsent[] = u"고유식별정보 처리에 동의해 주셔야 처리가 가능합니다.";
constexpr char16_t kSevenDigits[] = u"주민등록번호는 7자리 여야 합니다.";
constexpr char16_t kChecking[] = u"주민등록번호 체크중...";
constexpr char16_t kFailed[] = u"실패하였습니다.";
// This text reports how many decimal digits the reply had, while the next one shows the third
// digit itself.
constexpr char16_t kFailedDigits[] = u"실패하였습니다. : %d";
constexpr char16_t kFailedDigit[] = u"실패하였습니다. %c";
constexpr char16_t kSucceeded[] = u"성공하였습니다.";
// Sent once when the keypad opens, to see whether the verifier answers; the content of that answer
// is not examined.
constexpr char16_t kProbeNumber[] = u"0000000";

constexpr char16_t kMerged[] = u"2차 비밀번호 기능이 안전계정 기능으로 통합되었습니다.";
constexpr char16_t kSwitchOff[] = u"2차 비밀번호 해제";
constexpr char16_t kDiscount[] = u"툴란 지정PC/MOTP/GOTP/전화인증 서비스를 이용하면  <font color=red>10%의 경매장 수수료 "
                                 u"할인 혜택</font>을 받습니다.";
constexpr char16_t kAbolished[] = u"기존의 2차 비밀번호 기능은 폐지되어 \n더 이상 사용하실 수 없습니다.\n<font color = "
                                  u"red>안전계정</font> 기능을 사용해 주시기 바랍니다.";
constexpr char16_t kSwitchedOff[] =
    u"2차 비밀번호 기능이 해제되었습니다. \n계정을 안전하게 보호하기 위해 <font color = 'red'>\n안전계정 기능</font>을 "
    u"사용하시기를 권장합니다. \n화면 오른쪽 아래에 있는 <font color = 'red'>\n'안전계정 기능설정'</font> 버튼을 눌러 "
    u"사용하실 수 있습니다.";
constexpr char16_t kNotice[] =
    u"\t\t\t\t\t- <font color='red'> 2차 비밀번호 미인증 안내 사항 </font> - \n \t\n \t2차 비밀번호는 아래와 같은 상황에서 "
    u"인증이 되지 않을 수 있습니다.\n \t아래 사항을 확인하신 후 게임을 재실행 하여 입력해 주시기 바랍니다.\n \t\n "
    u"\t<font color = 'blue'>1. Orba온라인2 웹 사이트가 종료된 경우 \n \t2. Orba온라인2 웹 사이트를 다른 웹 페이지로 "
    u"변경한 경우\n \t3. 윈도우 비스타를 사용하는 경우 </font> \n \t\n \t※ 윈도우 비스타인 경우 보안 기능 및 사용자 계정 "
    u"컨트롤(UAC)기능으로 \n \t인하여 웹과의 연동이 정상적이지 않을 수 있으니 이점을 참고해 주시기 \n \t바랍니다.\n ";

std::u16string Text(ZXStringW const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }
std::u16string L(char16_t const* source) { return Text(FormatLocalized(source)); }
template <class... A>
std::u16string F(char16_t const* source, A const&... args)
{
    return Text(FormatLocalized(source, args...));
}

// A null pane or one of another type is skipped, so callers can pass the result of GetChildByIndex
// unchecked.
void SetText(CPane* pane, std::u16string const& text)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(pane))
        t->SetText(text, 1);
    else if (auto* b = dynamic_cast<CRawBtnCtrl*>(pane))
        b->SetText(text, 0);
}

void SetKeyImages(CRawBtnCtrl* key, std::u16string const& stem)
{
    if (!key)
        return;
    // States 1 and 3 take the _r picture, 4 takes _c and the remaining ones the plain stem. The
    // old entry's colour is read before the entry is replaced, so a key keeps its colour when only
    // its digit changes.
    for (int s = 0; s <= 6; ++s) {
        const BTN_STATE state = BTN_STATE(s);
        const std::u16string path = s == 1 || s == 3 ? stem + u"_r.tga" : s == 4 ? stem + u"_c.tga" : stem + u".tga";
        BTNSTATEDATA const* old = key->BtnData(state);
        key->TStateMachine<BTN_STATE>::SetStateData(state, new BTNSTATEDATA(path, old ? old->color : 0xFFFFFFFFu));
    }
    // Going through 6 makes the step to 0 a real change of state even for a key that was in 0
    // already.
    key->SetBtnState(BTN_STATE(6));
    key->SetBtnState(BTN_STATE(0));
}

// The user's wrong entries block the switch-off in Korea.
bool IsIdentityEntryLocked()
{
    // The count is the one PInputKeypad::OnPacket stored last; under any other nation code the
    // count does not matter.
    return GetNationCode() == 0 && CMyInfo::GetInstance()->m_keypadWrong.count >= kKeypadBlockCount;
}

} // namespace

// ------------------------------------------------------------ the reply

SVerifierReading ReadVerifierReply(std::u16string const& reply)
{
    // Reads the reply as a base-36 number and reports its decimal digits. An empty reply or one
    // with a character outside 0-9 and a-z comes back with base36 false. Example: "zz" is 35 * 36
    // + 35 = 1295, so decimal is "1295" and digits is 4. Leading zeros do not count, so "0zz"
    // gives the same.
    SVerifierReading r;
    if (reply.empty())
        return r;
    // Most significant digit first; past 11 decimal digits the reply has
    // failed already, and longer ones would overflow.
    constexpr std::uint64_t kStop = 100000000000ull;  // 10^11
    std::uint64_t value = 0;
    bool over = false;
    for (char16_t c : reply) {
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'z')
            digit = c - u'a' + 10;
        else
            return r;
        // Value is below 10^11 whenever it is multiplied, so the product stays far within 64 bits.
        // Once over is set the arithmetic stops, but the loop goes on, because a bad character
        // later in the reply must still make it invalid.
        if (!over) {
            value = value * 36 + static_cast<std::uint64_t>(digit);
            over = value >= kStop;
        }
    }
    r.base36 = true;
    if (over) {
        // Here digits holds the fixed limit rather than a real count, and decimal stays empty.
        // Callers must check digits before they index decimal.
        r.digits = kKeypadReplyDigitLimit;
        return r;
    }
    const std::string d = std::to_string(value);
    r.decimal.assign(d.begin(), d.end());
    r.digits = static_cast<int>(d.size());
    return r;
}

SKeypadCheck CheckVerifierReply(std::u16string const& reply)
{
    // The order of the tests matters: decimal[2] exists only once the reply is known to be base 36
    // with exactly kKeypadReplyDigits digits. That constant has to be at least 3 and must differ
    // from kKeypadReplyDigitLimit, for which decimal is empty. The third decimal digit decides:
    // for 1295 it would be 9, a failure that shows the 9.
    SKeypadCheck c;
    const SVerifierReading r = ReadVerifierReply(reply);
    if (!r.base36) {
        c.status = L(kFailed);
    } else if (r.digits != kKeypadReplyDigits) {
        c.status = F(kFailedDigits, r.digits);
    } else if (r.decimal[2] == u'1') {
        c.status = L(kSucceeded);
        c.verified = true;
    } else {
        c.status = F(kFailedDigit, static_cast<char16_t>(r.decimal[2]));
    }
    return c;
}

// ------------------------------------------------------------ the keypad

PInputKeypad::PInputKeypad(int form) : Base(kInputKeypadLayout, 2), m_form(form)
{
    for (int t : {kKeypadTitle, kKeypadWrongCount, kKeypadEntry, kKeypadStatus, kKeypadWarning, kKeypadLabelA,
                  kKeypadLabelB})
        RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {t});
    for (int b : {kKeypadOk, kKeypadCancel, kKeypadDeleteKey, kKeypadClearKey, kKeypadConsent})
        RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {b});
    // The ten digit keys need consecutive ids, since OnChildBtnClicked gets the key's index by
    // subtracting kKeypadFirstKey.
    for (int k = 0; k < 10; ++k)
        RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {kKeypadFirstKey + k});
}

// Covers a keypad that is destroyed without having gone through OnClose.
PInputKeypad::~PInputKeypad() { Wipe(); }

// The source is shared by all keypads until it is replaced; an empty function brings the system's
// random source back.
void PInputKeypad::SetShuffleSeedForTesting(std::function<std::uint32_t()> seed) { g_shuffleSeed = std::move(seed); }

// m_digits maps a key to the digit it shows, and this is the reverse lookup: with 7 in
// m_digits[3], KeyOfDigit(7) is 3. It gives -1 for a digit that no key shows.
int PInputKeypad::KeyOfDigit(int digit) const
{
    for (int k = 0; k < 10; ++k)
        if (m_digits[static_cast<std::size_t>(k)] == digit)
            return k;
    return -1;
}

void PInputKeypad::SetStatus(std::u16string const& text) { SetText(GetChildByIndex(kKeypadStatus), text); }

// Has to follow every change of m_digits. PressDigit reads the array and not the picture, so a
// stale picture would enter a digit other than the one shown.
void PInputKeypad::RefreshKeys()
{
    for (int k = 0; k < 10; ++k)
        SetKeyImages(GetChild<CRawBtnCtrl>(kKeypadFirstKey + k),
                     F(u"matrix\\matrix_n%d", m_digits[static_cast<std::size_t>(k)]));
}

// The text pane receives only asterisks, one for each digit entered.
void PInputKeypad::RefreshEntry()
{
    m_masked.assign(m_entry.size(), u'*');
    SetText(GetChildByIndex(kKeypadEntry), m_masked);
}

void PInputKeypad::Shuffle()
{
    // A shuffled keypad hides the number only when nobody can predict the
    // order: the seed comes from the system's random source.
    std::mt19937 random(g_shuffleSeed ? g_shuffleSeed() : std::random_device {}());
    // The array is changed by swaps alone, so each digit stays on exactly one key. Position i is
    // swapped with a random one from 0 to i, itself included, which makes all orders equally
    // likely for uniform picks. Each call starts from the current order, not from 0 to 9.
    for (std::size_t i = 1; i < m_digits.size(); ++i) {
        std::uniform_int_distribution<std::size_t> pick(0, i);
        std::swap(m_digits[i], m_digits[pick(random)]);
    }
}

int PInputKeypad::OnInitialUpdate()
{
    SetText(GetChildByIndex(kKeypadWrongCount), F(kWrongCount, static_cast<int>(CMyInfo::GetInstance()->m_keypadWrong.count)));
    SetStatus(u"");
    SetText(GetChildByIndex(kKeypadWarning), L(kWarning));
    m_digits = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    RefreshKeys();
    SetKeyImages(GetChild<CRawBtnCtrl>(kKeypadDeleteKey), u"matrix\\matrix_del");
    SetKeyImages(GetChild<CRawBtnCtrl>(kKeypadClearKey), u"matrix\\matrix_nC");
    const int r = Base::OnInitialUpdate();
    // While the flag is set, OnChildBtnClicked swallows every click, so no digit or second check
    // can start during the probe.
    m_busy = true;
    SetStatus(L(kProbing));
    const SKeypadVerdict probe = VerifyKeypadEntry(kProbeNumber);
    // The verifier counts as ready when the status is 1 and there is some reply. The keypad opens
    // either way, but without a verifier Confirm stops at the status text, and the probe is not
    // repeated while this keypad is open.
    m_checker = probe.status == 1 && !probe.reply.empty();
    SetStatus(m_checker ? L(kReady) : L(kUnavailable));
    LogInfo("[PInputKeypad] shown (form %d), verifier %s", m_form, m_checker ? "ready" : "unavailable");
    m_busy = false;
    return r;
}

void PInputKeypad::PressDigit(int key)
{
    const int digit = m_digits[static_cast<std::size_t>(key)];
    // A press on a full entry is ignored before the shuffle, so the keys stay where they are.
    if (digit < 0 || digit > 9 || static_cast<int>(m_entry.size()) >= kKeypadDigits)
        return;
    // The digit must be taken from the old order before Shuffle moves it. The log line below gives
    // the number of digits entered, never the digits.
    m_entry += static_cast<char16_t>(u'0' + digit);
    RefreshEntry();
    Shuffle();
    RefreshKeys();
    LogInfo("[PInputKeypad] %d of %d digits", static_cast<int>(m_entry.size()), kKeypadDigits);
}

// Consent, verifier and length are checked in this order, and the first that fails ends the call
// with nothing sent. After a check the keypad stays open whatever the verdict; it closes on cancel
// or on a wrong-count message that ends the entry.
void PInputKeypad::Confirm()
{
    auto* consent = GetChild<CRawBtnCtrl>(kKeypadConsent);
    // A missing consent button counts as no consent.
    if (!consent || !consent->GetCheck()) {
        Tell(L(kNoConsent));
        return;
    }
    if (!m_checker) {
        SetStatus(L(kUnavailable));
        return;
    }
    if (static_cast<int>(m_entry.size()) != kKeypadDigits) {
        SetStatus(L(kSevenDigits));
        return;
    }
    m_busy = true;
    Verify();
    m_busy = false;
    // The verdict is sent after a failed check as well, with 0 in the byte.
    CSendPacket verdict(kKeypadVerdictMessage);
    verdict.WriteU8(m_verified ? 1 : 0);
    SendPacket(verdict, 0, 0);
    LogInfo("[PInputKeypad] verdict sent (141): %s", m_verified ? "verified" : "not verified");
}

void PInputKeypad::Verify()
{
    SetStatus(L(kChecking));
    // Cleared first, so that a failed retry also withdraws an earlier success.
    m_verified = false;
    const SKeypadVerdict v = VerifyKeypadEntry(m_entry);
    if (v.reply.empty()) {
        SetStatus(L(kFailed));
        return;
    }
    const SKeypadCheck c = CheckVerifierReply(v.reply);
    SetStatus(c.status);
    m_verified = c.verified;
}

int PInputKeypad::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // Returning 1 marks the click as handled, so it goes no further.
    if (m_busy)
        return 1;
    const int child = DirectChildIndex(id);
    if (child >= kKeypadFirstKey && child < kKeypadFirstKey + 10) {
        PressDigit(child - kKeypadFirstKey);
        return 1;
    }
    switch (child) {
    // Delete and clear leave the key order alone; the keys are reshuffled only when a digit is
    // accepted.
    case kKeypadDeleteKey:
        if (!m_entry.empty()) {
            m_entry.back() = u'\0';
            m_entry.pop_back();
            RefreshEntry();
        }
        return 1;
    case kKeypadClearKey:
        Wipe();
        RefreshEntry();
        return 1;
    case kKeypadCancel: Close(); return 1;
    case kKeypadOk: Confirm(); return 1;
    // Nothing to do at the click: Confirm reads the button's check when OK is pressed.
    case kKeypadConsent: return 1;
    default: return Base::OnChildBtnClicked(id, param);
    }
}

int PInputKeypad::OnPacket(int type, CInPacket& packet)
{
    // The base class may have read from the packet, so the position is put back before this class
    // reads. It is put back again on the ways out below, so that a later reader finds the packet
    // where it was.
    const std::uint32_t at = packet.GetReadPos();
    if (Base::OnPacket(type, packet))
        return 1;
    packet.SetReadPos(at);
    if (type != kKeypadWrongCountMessage)
        return 0;
    // The fields go into a local record first; a message that breaks off halfway then leaves the
    // stored one untouched.
    CMyInfo::SKeypadWrongEntries record;
    try {
        record.count = packet.ReadU16();
        record.first = packet.ReadString();
        record.second = packet.ReadString();
        record.flag = packet.ReadU8();
    } catch (ZException const&) {
        // A short record is not taken.
        packet.SetReadPos(at);
        return 0;
    }
    packet.SetReadPos(at);
    // The stored record outlives this keypad: the next one shows its count on opening, and
    // IsIdentityEntryLocked reads it to block the option panel.
    CMyInfo::GetInstance()->m_keypadWrong = record;
    LogInfo("[PInputKeypad] wrong entries: %d", static_cast<int>(record.count));
    // From 1 up to one below kKeypadBlockCount the user may try again, so the keypad stays and
    // shows the count. Zero, or a count that has reached the block, closes it.
    if (record.count >= 1 && record.count < kKeypadBlockCount) {
        SetText(GetChildByIndex(kKeypadWrongCount), F(kWrongCount, static_cast<int>(record.count)));
    } else {
        // The reference keeps this object alive until the method has returned, even if Close gives
        // up the last other one.
        ZRef<CPane> keep(this);
        Close();
    }
    return 1;
}

void PInputKeypad::Wipe()
{
    // The number lives in the keypad alone and goes with it.
    std::fill(m_entry.begin(), m_entry.end(), u'\0');
    m_entry.clear();
    m_masked.clear();
}

int PInputKeypad::OnClose()
{
    Wipe();
    return Base::OnClose();
}

void SetKeypadBoxesForTesting(std::function<void(std::u16string const&)> boxes) { g_boxes = std::move(boxes); }

bool RunInputKeypad(int form)
{
    if (g_runKeypad)
        return g_runKeypad(form);
    // The reference holds the keypad beyond its closing, because the verdict is read after DoModal
    // returns. A false result covers a keypad that could not open, a cancelled one and a failed
    // check alike.
    ZRef<PInputKeypad> keypad = new PInputKeypad(form);
    if (!keypad->Create()) {
        LogError("[PInputKeypad] the keypad cannot be opened (form %d)", form);
        return false;
    }
    keypad->DoModal();
    return keypad->Verified();
}

// ------------------------------------------------------------ the option panel

void POptionpassword::SetKeypadForTesting(bool (*run)(int form)) { g_runKeypad = run; }

POptionpassword::POptionpassword()
{
    RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {kOptionPasswordImage});
    RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {kOptionPasswordNotice});
    RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {kOptionPasswordRemove});
    RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {kOptionPasswordImage2});
    RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {kOptionPasswordDiscount});
}

int POptionpassword::OnInitialUpdate()
{
    SetText(GetChildByIndex(kOptionPasswordNotice), L(kMerged));
    SetText(GetChildByIndex(kOptionPasswordRemove), L(kSwitchOff));
    // m_state is kept at 0 or 1, since it is later sent as a byte. It starts from the session's
    // flag and then follows the server's state message.
    m_state = GetLoginSession().secondPasswordSet ? 1 : 0;
    SetText(GetChildByIndex(kOptionPasswordDiscount), L(kDiscount));
    for (int c : {kOptionPasswordImage2, kOptionPasswordDiscount})
        if (CPane* p = GetChildByIndex(c))
            p->Show(1, 0);
    // Handled: the default opening does not run for the panel.
    return 1;
}

int POptionpassword::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // This comes before the child is looked up, so a blocked user's clicks have no effect on any
    // part of the panel.
    if (IsIdentityEntryLocked())
        return 1;
    if (DirectChildIndex(id) != kOptionPasswordRemove)
        return CInrCtrl::OnChildBtnClicked(id, param);
    if (!m_state) {
        Tell(L(kAbolished));
        return 1;
    }
    // The keypad runs its own modal loop, in which the panel could be closed; the reference keeps
    // the members used afterwards valid.
    ZRef<CPane> keep(this);
    if (!RunInputKeypad(kKeypadFormRemove))
        return 1;
    // The request carries the wanted new state: from 1 the toggle gives 0, and 0 is sent. The
    // session's flag is not touched here; it changes when the server's state message reaches
    // OnPacket.
    m_state = m_state ? 0 : 1;
    CSendPacket request(kRemoveSecondPasswordMessage);
    request.WriteU8(static_cast<std::uint8_t>(m_state));
    SendPacket(request, 0, 0);
    LogInfo("[POptionpassword] second password state %d asked (142)", m_state);
    return 1;
}

int POptionpassword::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t at = packet.GetReadPos();
    // The base's result is ignored, so the state message is handled here even when the base has
    // already taken it.
    CInrCtrl::OnPacket(type, packet);
    packet.SetReadPos(at);
    if (type != kSecondPasswordStateMessage)
        return 0;
    // The length is checked before reading, so a short message changes neither the panel nor the
    // session.
    if (packet.GetRemaining() < 2)
        return 0;
    const std::uint8_t state = packet.ReadU8();
    const std::uint8_t tell = packet.ReadU8();
    packet.SetReadPos(at);
    m_state = state ? 1 : 0;
    GetLoginSession().secondPasswordSet = m_state != 0;
    CSafetyLockClient* lock = CSafetyLockClient::GetInstance();
    // The box needs all three: the password is now off, the server asks for the notice, and
    // quietSecondPasswordOff is not set.
    if (!m_state && tell && !lock->quietSecondPasswordOff)
        Tell(L(kSwitchedOff));
    // The flag holds for one message only. Any complete state message clears it, even one that
    // reports the password as still set.
    lock->quietSecondPasswordOff = false;
    LogInfo("[POptionpassword] second password state %d (178)", m_state);
    // The screen shows this panel or the safety-lock panel by the flag.
    if (CPane* screen = GetParent())
        screen->UpdateAll();
    return 1;
}

// ------------------------------------------------------------ the notice

PPasswordNotice::PPasswordNotice() : Base(kPasswordNoticeLayout, 2)
{
    // The layout's children are known by bare index: 0 is the image, 1 the button that closes the
    // notice and 2 the text filled in on opening. The methods below rely on these numbers.
    RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {0});
    RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {1});
    RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {2});
}

int PPasswordNotice::OnInitialUpdate()
{
    SetText(GetChildByIndex(2), L(kNotice));
    // Handled: no centring and no dimmer, the layout's place stands.
    COBDialog::OnInitialUpdate();
    return 1;
}

int PPasswordNotice::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    (void)param;
    if (DirectChildIndex(id) != 1)
        return 0;
    Close();
    return 1;
}

bool ShowPasswordNotice()
{
    // No modal loop runs here. True means that the notice was created, not that the user has read
    // or closed it.
    ZRef<PPasswordNotice> notice = new PPasswordNotice();
    if (!notice->Create()) {
        LogError("[PPasswordNotice] the layout did not load");
        return false;
    }
    return true;
}
