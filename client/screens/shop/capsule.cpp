// The probability capsule screen: the machines, the draw and its timeline.
#include "client/screens/shop/capsule.h"

#include "client/ui/common/cardfaceicon.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/core/app/nation.h"
#include "client/core/app/servertime.h"
#include "client/core/framework/zexception.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/bingopool.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/net/packet.h"
#include "client/data/static/permanentdata.h"
#include "client/ui/common/cardfaceicon.h"
#include "client/ui/common/itemuse.h"
#include "client/ui/common/screens.h"
#include "client/ui/common/screenswitch.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/droplist.h"
#include "client/ui/controls/prgctrl.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/graphics/canvaslib.h"
#include "client/ui/graphics/layer.h"
#include "client/ui/panes/paneman.h"
#include "client/screens/shop/shopscreen.h"
#include "platform/base/utf.h"

#include <algorithm>

namespace {

// The packet readers' code for a body too short for what it says.
constexpr std::uint32_t kCapsuleShortBody = 38;

// Widening char by char is enough here because digits and a minus sign are ASCII, so each one is a
// single UTF-16 unit.
std::u16string Ascii(int n)
{
    std::u16string out;
    for (char ch : std::to_string(n))
        out += static_cast<char16_t>(ch);
    return out;
}

// Indexed by machine colour, 0 to 3. The words become part of the picture file names, so both
// their order and their spelling must match the files.
char16_t const* const kColourNames[kCapsuleMachines] = {u"orange", u"purple", u"green", u"blue"};

// The order must match the enum below, which supplies the indexes. The entries with %d or %s are
// used as formats through their source text, so each placeholder must fit the argument its caller
// passes.
SLocalizedText g_capsuleTexts[] = {
    u"1회",
    u"5회",
    u"10회",
    u"남은 코인 개수<font color='white'> %d</font>개",
    u"LP 캡슐머신으로\n행운을 잡으세요!!",
    u"<font color='yellow'>무료 LP캡슐코인</font>으로\n행운을 잡으세요!!",
    u"무료 %d회   ",
    u"%s LP  ",
    u"LP가 부족합니다.",
    u"사용 할 코인이 부족 합니다. 구매 하시겠습니까?",
};
CLocalizedTextRelease g_capsuleTextsRelease(g_capsuleTexts);
// Positions in g_capsuleTexts: a text inserted in one list needs its partner at the same place in
// the other, or every later text shifts.
enum { kTextOnce, kTextFive, kTextTen, kTextCoins, kTextLpTitle, kTextFreeTitle, kTextFree, kTextPrice, kTextNoLp, kTextNoCoins };

std::u16string Text(int i) { return ToU16String(ZXStringW(g_capsuleTexts[i].Get())); }

// Takes null, so callers can pass the result of a child lookup without testing it first.
void ShowPane(CPane* p, bool on, int notify = 0)
{
    if (p)
        p->Show(on ? 1 : 0, notify);
}

// Tries a text control first and then a button. Null or any other kind of pane fails both casts
// and is left alone.
void SetPaneText(CPane* p, std::u16string const& text)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(p))
        t->SetText(text, 1);
    else if (auto* b = dynamic_cast<CBtnCtrl*>(p))
        b->SetText(text, 0);
}

void PlayImage(CPane* p)
{
    ShowPane(p, true);
    if (auto* img = dynamic_cast<CImgCtrl*>(p))
        img->PlayFrames();
}

// Gives 0 for code 0, for an item the user does not have and for a count of zero or less. The test
// before the cast keeps a negative count from turning into a huge unsigned one.
std::uint32_t HeldCount(std::uint32_t code)
{
    if (code == 0)
        return 0;
    OBUserInventory const* e = CUserItemPool::GetInstance()->FindItem(code);
    return e && e->Count() > 0 ? static_cast<std::uint32_t>(e->Count()) : 0;
}

// Turns a child index into a machine colour by its distance from the first body, or gives -1 when
// the child is no body.
int ColourOfBody(int child)
{
    return child >= kCapsuleFirstBody && child < kCapsuleFirstBody + kCapsuleMachines ? child - kCapsuleFirstBody : -1;
}

// The machine a hovered child belongs to; -1 for the others.
int ColourOfHovered(int child)
{
    // These three runs hold one child for each machine, in colour order, so the distance from the
    // first child is the colour itself.
    for (int first : {static_cast<int>(kCapsuleFirstOpenEffect), static_cast<int>(kCapsuleFirstBody), static_cast<int>(kCapsuleFirstCount)})
        if (child >= first && child < first + kCapsuleMachines)
            return child - first;
    // The top prizes lie in threes, machine after machine: the child 7 places after the first
    // gives 7 / 3 = 2, the green machine.
    if (child >= kCapsuleFirstTopPrize && child < kCapsuleFirstTopPrize + 3 * kCapsuleMachines)
        return (child - kCapsuleFirstTopPrize) / 3;
    return -1;
}

// Appends the frames to a fresh layer of the control; frames whose picture
// is missing are left out (logged). Returns the frames added.
int AddFrames(CPane* ctrl, std::vector<std::pair<std::u16string, int>> const& frames)
{
    IOBPaneLayer* layer = ctrl->GetLayer();
    int added = 0;
    for (auto const& f : frames) {
        // With no layer every frame counts as missing: each one is logged and the result is 0, but
        // the caller can still go on.
        COBGraphCanvas* c = layer ? CCanvasLib::GetInstance()->GetCanvas(f.first.c_str(), ctrl) : nullptr;
        if (!c) {
            LogInfo("[capsule] frame %s missing, skipped", platform::Utf16ToUtf8(f.first).c_str());
            continue;
        }
        layer->AddCanvas(c, f.second, false);
        ++added;
    }
    return added;
}

// Makes ctrl a child of host on the rectangle (host's coordinates); false
// when there is no host or no layer could be made.
bool PlaceOn(CPane* ctrl, CPane* host, PANERECT const& rect)
{
    if (!host || !host->GetLayer())
        return false;
    return ctrl->Create(host, rect, 0, -1, 0) != 0;
}

// Closes a control from its own timer: the tree may hold its last
// reference, so the control is kept until the handler returns.
void CloseSelf(CPane* ctrl)
{
    ZRef<CPane> keep(ctrl);
    ctrl->KillTimer(-1);
    if (ctrl->GetParent())
        ctrl->Close();
}

} // namespace

// ------------------------------------------------------------ rules

int GetCapsulePrice(int colour)
{
    // LP for a single draw. Colours 0 and 1 are paid in coins and fall to the default with 0, as
    // does a colour out of range. Five paid draws on colour 3 cost 50000.
    switch (colour) {
    case 2: return 5000;
    case 3: return 10000;
    default: return 0;
    }
}

// Frames 0 to 7 get the suffix _1 to _8 and frame 9 gets _a; any other number, such as the resting
// frame 8, names the picture without a suffix. Colour 2, size 0, frame 3 gives
// shop\capsule\green_s1_4.tga. A bad colour gives an empty path.
std::u16string GetPotFramePath(int colour, int size, int frame)
{
    if (colour < 0 || colour >= kCapsuleMachines)
        return {};
    std::u16string path = u"shop\\capsule\\" + std::u16string(kColourNames[colour]) + u"_s" + Ascii(size + 1);
    if (frame >= 0 && frame <= 7)
        path += u"_" + Ascii(frame + 1);
    else if (frame == 9)
        path += u"_a";
    return path + u".tga";
}

// Unlike the pot paths there is no underscore before the number, which counts from 1: colour 0,
// frame 0 gives shop\capsule\orange1.tga.
std::u16string GetBallFramePath(int colour, int frame)
{
    if (colour < 0 || colour >= kCapsuleMachines || frame < 0)
        return {};
    return u"shop\\capsule\\" + std::u16string(kColourNames[colour]) + Ascii(frame + 1) + u".tga";
}

// Builds the pot's run in order: frames 0 to 5 forwards, a shake of 6 and 7 for each full 200 of
// strength, 5 back to 0, a rest on 8, then two blinks between 8 and 9. Strength 500 gives two
// shakes and 6 + 4 + 6 + 1 + 4 = 21 frames; below 200 there is no shake.
std::vector<SCapsuleFrame> CapsulePotFrames(int strength)
{
    std::vector<SCapsuleFrame> f;
    for (int i = 0; i <= 5; ++i)
        f.push_back({i, kCapsulePotFrameMs});
    for (int i = 0; i < strength / 200; ++i) {
        f.push_back({6, kCapsulePotFrameMs});
        f.push_back({7, kCapsulePotFrameMs});
    }
    for (int i = 5; i >= 0; --i)
        f.push_back({i, kCapsulePotFrameMs});
    f.push_back({8, kCapsulePotRestMs});
    for (int i = 0; i < 2; ++i) {
        f.push_back({8, kCapsulePotFrameMs});
        f.push_back({9, kCapsulePotFrameMs});
    }
    return f;
}

// Grows by a millisecond for each point of strength, while the shakes grow in steps of 200:
// strength 350 ends at 950 ms and has one shake.
int CapsuleShakeEndMs(int strength) { return strength + 600; }

// Decides without touching any pane or pool, so all it needs comes in as arguments. Colour and
// count are checked first; after that colours 2 and 3 look only at free coins and LP, and colours
// 0 and 1 only at coinsUsable.
ECapsuleDraw CheckCapsuleDraw(int colour, int count, std::uint32_t freeCoins, std::int64_t lp, bool coinsUsable)
{
    if (colour < 0 || colour >= kCapsuleMachines)
        return ECapsuleDraw::BadColour;
    if (count < 1 || count > kCapsuleMaxDraw)
        return ECapsuleDraw::BadCount;
    if (colour >= 2) {
        // Free coins pay first and LP covers the rest: 5 draws on colour 3 with 3 free coins leave
        // 2 paid, so 20000 LP are needed. The subtraction is signed and 64 bits wide, so more free
        // coins than draws gives a negative number, which skips the LP test, and not a wrapped
        // one.
        const std::int64_t paid = static_cast<std::int64_t>(count) - static_cast<std::int64_t>(freeCoins);
        if (paid >= 0 && lp < static_cast<std::int64_t>(GetCapsulePrice(colour)) * paid)
            return ECapsuleDraw::NoLp;
        return ECapsuleDraw::Allowed;
    }
    return coinsUsable ? ECapsuleDraw::Allowed : ECapsuleDraw::NoCoins;
}

// Fills a local result and moves it into this object only at the end, so a throw on the way leaves
// the previous result as it was.
void SCapsuleDrawResult::Read(CInPacket& in)
{
    SCapsuleDrawResult r;
    r.count = in.ReadU32();
    // Each prize takes 4 bytes after the 13 fixed ones; a draw wins at most
    // ten, and the body must hold them before anything is sized.
    if (r.count > static_cast<std::uint32_t>(kCapsuleMaxDraw) || in.GetRemaining() < 13 + 4 * r.count)
        throw ZException(kCapsuleShortBody);
    // These four fields are the 13 fixed bytes, 1 + 4 + 4 + 4. The count was limited before it was
    // multiplied in the size test, so 13 + 4 * count cannot wrap. The text after the prizes is not
    // part of that size.
    r.colour = in.ReadU8();
    r.value1 = in.ReadU32();
    r.value2 = in.ReadU32();
    r.value3 = in.ReadU32();
    for (std::uint32_t i = 0; i < r.count; ++i)
        r.prizeIndexes.push_back(in.ReadU32());
    r.text = ToU16String(in.ReadString());
    // The indexes are kept in rising order, not in the order the server sent them. Duplicates
    // stay, since the same prize can be listed more than once.
    std::sort(r.prizeIndexes.begin(), r.prizeIndexes.end());
    *this = std::move(r);
}

namespace {
SCapsuleHooks g_hooks;
}

// Replaces the whole set, so a hook left empty in the new one is gone. The code here tests each
// hook before calling it and goes on without it when it is empty.
void SetCapsuleHooks(SCapsuleHooks hooks) { g_hooks = std::move(hooks); }
SCapsuleHooks& CapsuleHooks() { return g_hooks; }

// ------------------------------------------------------------ machine bodies

int CCapsuleMachineBody::OnLButtonDown(SInputEvent& e)
{
    auto* view = dynamic_cast<CProbabilityCapsuleView*>(GetParent());
    // The last index of the pane's own ID is its child index in the view, and that tells which
    // machine it is. Without an ID the colour is -1 and the press does nothing.
    const int colour = GetPaneID() ? ColourOfBody(CPaneID::GetIndex(GetPaneID(), CPaneID::Length(GetPaneID()) - 1)) : -1;
    if (view && !view->Busy())
        HideCursorTooltip();
    // The mouse is captured only when the view took the press, so that the button-up that ends the
    // charge comes back to this body.
    if (view && colour >= 0 && view->Press(colour))
        SetCapture();
    CImgCtrl::OnLButtonDown(e);
    return 1;
}

int CCapsuleMachineBody::OnLButtonUp(SInputEvent& e)
{
    auto* view = dynamic_cast<CProbabilityCapsuleView*>(GetParent());
    const int colour = GetPaneID() ? ColourOfBody(CPaneID::GetIndex(GetPaneID(), CPaneID::Length(GetPaneID()) - 1)) : -1;
    ReleaseCapture(0);
    // Called even if the press was refused: Release starts a draw only for a machine marked as
    // pressed and otherwise just resets the body's picture.
    if (view && colour >= 0)
        view->Release(colour);
    CImgCtrl::OnLButtonUp(e);
    return 1;
}

// ------------------------------------------------------------ pot and ball

bool CCapsulePotAniCtrl::Start(CProbabilityCapsuleView* view, int colour, int strength, int size, CPane* host)
{
    // The view and colour are stored before the checks because OnTimer needs them later. On false
    // no timer has been set, so the caller has to carry the draw on itself.
    m_view = view;
    m_colour = colour;
    if (colour < 0 || !view || !host)
        return false;
    CPane* pot = view->GetChildByIndex(kCapsuleFirstPot + colour);
    PANERECT r = pot ? pot->GetRectOnRoot() : PANERECT {};
    const PANERECT h = host->GetRectOnRoot();
    // Both rectangles are in root coordinates, so taking away the host's corner gives the place
    // inside the host: a pot at 300 in a host at 100 lands at 200.
    if (!PlaceOn(this, host, {r.left - h.left, r.top - h.top, r.right - h.left, r.bottom - h.top}))
        return false;
    std::vector<std::pair<std::u16string, int>> frames;
    for (SCapsuleFrame const& f : CapsulePotFrames(strength))
        frames.emplace_back(GetPotFramePath(colour, size, f.frame), f.ms);
    m_frames = AddFrames(this, frames);
    // The timer runs by strength and not by the frames added, so missing pictures do not stop the
    // draw.
    SetTimer(kCapsuleShakeEndTimer, CapsuleShakeEndMs(strength), 0);
    return true;
}

// Runs in two steps. The end of the shake starts the opening effect and sets the second timer;
// when that one fires, the control closes, the machine's still pot comes back and the view starts
// the ball.
void CCapsulePotAniCtrl::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id == kCapsuleShakeEndTimer) {
        KillTimer(id);
        SetTimer(kCapsulePotEndTimer, kCapsulePotOpenMs, 0);
        if (m_view)
            PlayImage(m_view->GetChildByIndex(kCapsuleFirstOpenEffect + m_colour));
    } else if (id == kCapsulePotEndTimer) {
        KillTimer(id);
        // Copied to locals because CloseSelf may give up the last reference to this control. After
        // it no member may be used, which is also why this branch returns without calling the base
        // handler.
        CProbabilityCapsuleView* view = m_view;
        const int colour = m_colour;
        CloseSelf(this);
        if (view) {
            ShowPane(view->GetChildByIndex(kCapsuleFirstPot + colour), true);
            view->StartBallAnimation(colour);
        }
        return;
    }
    CCtrl::OnTimer(id, value);
}

// Fixed places in root coordinates, 106 wide and 82 high: colour 2 gives 724, 481, 830, 563. A
// colour out of range gets x 0, though Start refuses one before it asks.
PANERECT CCapsuleBallCtrl::RectOf(int colour)
{
    static const int xs[kCapsuleMachines] = {48, 160, 724, 833};
    const int x = colour >= 0 && colour < kCapsuleMachines ? xs[colour] : 0;
    return {x, 481, x + 106, 481 + 82};
}

bool CCapsuleBallCtrl::Start(CProbabilityCapsuleView* view, int colour, CPane* host)
{
    m_view = view;
    m_colour = colour;
    if (colour < 0 || colour >= kCapsuleMachines || !view || !host)
        return false;
    const PANERECT r = RectOf(colour);
    const PANERECT h = host->GetRectOnRoot();
    // Moves the fixed root rectangle into the host's coordinates, as the pot does with its own.
    if (!PlaceOn(this, host, {r.left - h.left, r.top - h.top, r.right - h.left, r.bottom - h.top}))
        return false;
    std::vector<std::pair<std::u16string, int>> frames;
    for (int i = 0; i < kCapsuleBallFrames; ++i)
        frames.emplace_back(GetBallFramePath(colour, i), kCapsuleBallFrameMs);
    m_frames = AddFrames(this, frames);
    // The request waits for the whole roll, whatever frames were missing.
    SetTimer(kCapsuleBallEndTimer, kCapsuleBallFrames * kCapsuleBallFrameMs, 0);
    return true;
}

// The draw request goes out only here, once the ball has rolled. As with the pot, the members are
// copied before the control closes itself.
void CCapsuleBallCtrl::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id == kCapsuleBallEndTimer) {
        KillTimer(id);
        CProbabilityCapsuleView* view = m_view;
        const int colour = m_colour;
        CloseSelf(this);
        // When no request was sent no reply will come to free the machines, so it is done here.
        // After a sent request the view stays busy until a reply, a timeout or the item update
        // ends it.
        if (view && !view->SendDrawRequest(colour))
            view->EndBusy();
        return;
    }
    CCtrl::OnTimer(id, value);
}

// ------------------------------------------------------------ the view

CProbabilityCapsuleView::CProbabilityCapsuleView()
{
    // The casts in the rest of the view depend on these classes: a body must be a
    // CCapsuleMachineBody to take presses, and RefreshTopPrizes skips an icon of another class.
    // The index 3 * c + i is the same layout that it uses.
    for (int c = 0; c < kCapsuleMachines; ++c) {
        RegisterChildCreator(&NewPane<CCapsuleMachineBody>, SStaticID {kCapsuleFirstBody + c});
        for (int i = 0; i < 3; ++i)
            RegisterChildCreator(&NewPane<CPlayerCardFaceIconPane>, SStaticID {kCapsuleFirstTopPrize + 3 * c + i});
    }
}

// Returns the number stored with the chosen entry (1, 5 or 10), not its position in the list. A
// missing list or no selection gives 0, which both the draw check and the request refuse.
int CProbabilityCapsuleView::SelectedCount(int colour)
{
    auto* combo = dynamic_cast<CComboCtrl*>(GetChildByIndex(kCapsuleFirstCount + colour));
    if (!combo)
        return 0;
    const int sel = combo->GetCurSel();
    if (sel < 0 || sel >= static_cast<int>(combo->Items().size()))
        return 0;
    return combo->Items()[static_cast<std::size_t>(sel)].data;
}

int CProbabilityCapsuleView::OnInitialUpdate()
{
    // Starts from the free state, which also enables the count lists and, through the hook, the
    // frame's buttons.
    EndBusy();
    for (bool& p : m_pressed)
        p = false;
    m_awaitingItems = false;
    for (int c = 0; c < kCapsuleMachines; ++c) {
        if (auto* g = dynamic_cast<CPrgCtrl*>(GetChildByIndex(kCapsuleFirstGauge + c))) {
            g->SetRange(kCapsuleGaugeRange);
            g->SetPos(0, 0, 0);
        }
        if (auto* combo = dynamic_cast<CComboCtrl*>(GetChildByIndex(kCapsuleFirstCount + c))) {
            combo->ResetContent();
            // The number after the text is the entry's data, which SelectedCount later returns as
            // the number of draws.
            combo->AddItem(Text(kTextOnce), 1, 0, 0, {});
            combo->AddItem(Text(kTextFive), 5, 0, 0, {});
            combo->AddItem(Text(kTextTen), 10, 0, 0, {});
            combo->SetCurSel(0, 1);
        }
    }
    // The first figures come from the inventory already held; later ones come with the item
    // updates the screen handles.
    SetCoinCount(HeldCount(kCapsuleCoinItem));
    SetFreeCoins(HeldCount(kCapsuleFreeCoinItems[2]), HeldCount(kCapsuleFreeCoinItems[3]));
    SetTimer(kCapsuleIdleAnimTimer, kCapsuleIdleAnimMs, 0);
    return CInrCtrl::OnInitialUpdate();
}

// The timer is not killed here, unlike the single-use ones of the pot and the ball, so the two
// idle images can play again each time it fires.
void CProbabilityCapsuleView::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id == kCapsuleIdleAnimTimer) {
        for (int c : {kCapsuleIdleAnimA, kCapsuleIdleAnimB})
            if (auto* img = dynamic_cast<CImgCtrl*>(GetChildByIndex(c)))
                img->PlayFrames();
    }
    CInrCtrl::OnTimer(id, value);
}

void CProbabilityCapsuleView::SetCoinCount(std::uint32_t count)
{
    // The cast makes the unsigned count match the %d in the text.
    SetPaneText(GetChildByIndex(kCapsuleCoinText), ToU16String(FormatLocalized(g_capsuleTexts[kTextCoins].source, static_cast<int>(count))));
}

void CProbabilityCapsuleView::SetFreeCoins(std::uint32_t green, std::uint32_t blue)
{
    SetPaneText(GetChildByIndex(kCapsuleLpTitle), Text(green == 0 && blue == 0 ? kTextLpTitle : kTextFreeTitle));
    // The coins already used today do not count; never below none.
    if (g_hooks.freeCoinsUsed) {
        // Taking the smaller number keeps the unsigned count from wrapping: 2 held and 5 used
        // gives 2 - 2 = 0.
        green -= std::min(green, g_hooks.freeCoinsUsed(kCapsuleFreeCoinItems[2]));
        blue -= std::min(blue, g_hooks.freeCoinsUsed(kCapsuleFreeCoinItems[3]));
    }
    struct Machine {
        int child, colour;
        std::uint32_t coins;
        char16_t const *coin, *price;
    };
    const Machine machines[] = {
        {kCapsuleGreenButton, 2, green, u"shop\\capsule\\new\\lp_green_coin.tga", u"shop\\capsule\\new\\lp_green_price.tga"},
        {kCapsuleBlueButton, 3, blue, u"shop\\capsule\\new\\lp_blue_coin.tga", u"shop\\capsule\\new\\lp_blue_price.tga"},
    };
    for (Machine const& m : machines) {
        CPane* b = GetChildByIndex(m.child);
        if (!b)
            continue;
        // A machine with free coins left shows their number and flashes; otherwise it shows its
        // price. Both branches set picture, text and flash, so nothing stays from the other state
        // when the coins run out or come back.
        if (m.coins > 0) {
            b->SetBkImage(m.coin, 0, 0);
            SetPaneText(b, ToU16String(FormatLocalized(g_capsuleTexts[kTextFree].source, static_cast<int>(m.coins))));
            b->SetFlash(1, 3000, 200);
        } else {
            b->SetBkImage(m.price, 0, 0);
            SetPaneText(b, ToU16String(FormatLocalized(g_capsuleTexts[kTextPrice].source, FormatNumberWithCommas(GetCapsulePrice(m.colour)))));
            b->SetFlash(0, 1000, 200);
        }
    }
}

void CProbabilityCapsuleView::RefreshTopPrizes()
{
    CCapsuleMachineMan* man = CCapsuleMachineMan::GetInstance();
    // The manager's count comes from a server message, so it is capped at the machines this screen
    // has. If it lists fewer, the icons of the others are left as they are.
    const int machines = std::min(man->MachineCount(), kCapsuleMachines);
    for (int c = 0; c < machines; ++c)
        for (int index = 1; index <= 3; ++index) {
            // Reward slots count from 1 but the children from 0, hence the - 1: machine 2, slot 3
            // is the child 8 places after the first icon.
            auto* icon = dynamic_cast<CPlayerCardFaceIconPane*>(GetChildByIndex(kCapsuleFirstTopPrize + 3 * c + index - 1));
            const auto machine = static_cast<std::uint8_t>(c), slot = static_cast<std::uint8_t>(index);
            // Starts at -1 so that a slot for which FindReward sets no kind is skipped below and
            // keeps its icon.
            std::int32_t kind = -1;
            std::uint32_t value = 0;
            man->FindReward(machine, slot, kind, value);
            if (!icon || kind < 0)
                continue;
            const std::uint32_t lp = man->GetBonusLP(machine, slot);
            const int grade = man->GetExtraValue(machine, slot);
            // The LP mark shows for an LP prize and for LP given with a card or an item.
            const bool withLp = kind == 0 || lp != 0;
            if (kind == OBCapsule::kRewardCard) {
                const auto player = static_cast<std::int32_t>(value);
                // For a card the value is the player's number, and the team the icon needs is
                // looked up from it.
                icon->SetContent(COBPermanentData::GetInstance()->FindTeamOfPlayer(player, 1), value, grade, 0, withLp);
            } else if (kind == OBCapsule::kRewardShopItem) {
                icon->SetContent(0, 0, grade, static_cast<std::int32_t>(value), withLp);
            } else {
                // The LP is the prize itself: one LP picture, the mark's (the
                // picture pane, scaled, would cut the coin it places off-centre).
                icon->SetContent(0, 0, 0, 0, true);
                if (CPane* picture = icon->GetChildByIndex(kFaceIconPicture))
                    picture->Show(0, 0);
            }
            // The pane zooms from its own size each time, so a refresh does not shrink it again.
            if (icon->ZoomFactor() != kCapsuleTopPrizeScale)
                icon->SetZoom(kCapsuleTopPrizeScale, 0, 0);
        }
}

// More than a test: it can show a message box and even start a purchase, so call it only for a
// real press and not to refresh the display.
bool CProbabilityCapsuleView::CanDraw(int colour)
{
    if (colour < 0 || colour >= kCapsuleMachines)
        return false;
    if (g_hooks.invitesPass && !g_hooks.invitesPass())
        return false;
    const int count = SelectedCount(colour);
    std::int64_t lp = 0;
    // The hook's balance goes first, then the league's own. With neither the balance stays 0, so a
    // paid draw on an LP machine is refused.
    if (g_hooks.lp)
        lp = g_hooks.lp();
    else if (auto league = GetMyLeagueContext())
        lp = league->m_teamBlock.lp;
    // Only the two coin machines ask the item pool, and only with a count above 0; for the others
    // the flag is false and CheckCapsuleDraw does not look at it.
    const bool usable = colour < 2 && count > 0 && CUserItemPool::GetInstance()->IsItemAvailable(kCapsuleCoinItem, count);
    switch (CheckCapsuleDraw(colour, count, HeldCount(kCapsuleFreeCoinItems[colour]), lp, usable)) {
    case ECapsuleDraw::Allowed: return true;
    case ECapsuleDraw::NoLp: ShowMessageBox(Text(kTextNoLp), 1); return false;
    case ECapsuleDraw::NoCoins:
        // Agreeing starts the purchase but still refuses this press, so the player has to press
        // the machine again afterwards.
        if (ShowMessageBox(Text(kTextNoCoins), 2))
            BuyShopItem(kCapsuleCoinItem, 1, 0);
        return false;
    // A bad colour or count is refused without a message.
    default: return false;
    }
}

bool CProbabilityCapsuleView::Press(int colour)
{
    // The busy test comes first so that CanDraw opens no message box during a draw, and the range
    // test comes before anything is indexed by colour.
    if (m_busy || colour < 0 || colour >= kCapsuleMachines || !CanDraw(colour))
        return false;
    // From here on each way out has to reach EndBusy, or the machines stay locked.
    BeginBusy();
    m_pressed[colour] = true;
    if (auto* body = dynamic_cast<CImgCtrl*>(GetChildByIndex(kCapsuleFirstBody + colour)))
        body->SetState(2);
    // The gauge climbs to its full range during the charge time; where it stands when the button
    // is released sets the strength.
    if (auto* g = dynamic_cast<CPrgCtrl*>(GetChildByIndex(kCapsuleFirstGauge + colour)))
        g->SetPos(kCapsuleGaugeRange, kCapsuleChargeMs, 0);
    LogInfo("[CProbabilityCapsuleView] machine %d pressed", colour);
    return true;
}

// Can be reached twice for one press, by the button-up and by the mouse leaving the body. The
// pressed mark lets only the first call start the draw; the second only resets the picture.
void CProbabilityCapsuleView::Release(int colour)
{
    if (colour < 0 || colour >= kCapsuleMachines)
        return;
    if (m_pressed[colour])
        ReleaseMachine(colour);
    if (auto* body = dynamic_cast<CImgCtrl*>(GetChildByIndex(kCapsuleFirstBody + colour)))
        body->SetState(0);
}

void CProbabilityCapsuleView::BeginBusy()
{
    m_busy = true;
    if (g_hooks.enableFrameButtons)
        g_hooks.enableFrameButtons(false);
    // Locking the lists keeps the count that CanDraw checked the same until SendDrawRequest reads
    // it again.
    for (int c = 0; c < kCapsuleMachines; ++c)
        if (CPane* combo = GetChildByIndex(kCapsuleFirstCount + c))
            combo->Enable(0);
}

// Can be called when nothing is busy, as OnInitialUpdate does. It leaves the pressed marks and the
// wait for items alone, so callers that need those cleared do it themselves.
void CProbabilityCapsuleView::EndBusy()
{
    m_busy = false;
    if (g_hooks.enableFrameButtons)
        g_hooks.enableFrameButtons(true);
    for (int c = 0; c < kCapsuleMachines; ++c)
        if (CPane* combo = GetChildByIndex(kCapsuleFirstCount + c))
            combo->Enable(1);
}

void CProbabilityCapsuleView::ReleaseMachine(int colour)
{
    PlayImage(GetChildByIndex(kCapsuleFirstReleaseEffect + colour));
    // Without a gauge the draw goes on at full strength.
    int strength = kCapsuleGaugeRange * kCapsuleStrengthPerUnit;
    if (auto* g = dynamic_cast<CPrgCtrl*>(GetChildByIndex(kCapsuleFirstGauge + colour))) {
        // The position has to be read before the gauge is sent back to 0. The strength also serves
        // as the time of that fall, so a longer charge drains longer.
        strength = kCapsuleStrengthPerUnit * g->GetPos();
        g->SetPos(0, strength, 0);
    }
    // Hidden while the animated pot plays in the same place. The end of that animation shows it
    // again, and so does the path taken when it cannot start.
    ShowPane(GetChildByIndex(kCapsuleFirstPot + colour), false);
    m_pressed[colour] = false;
    LogInfo("[CProbabilityCapsuleView] machine %d released, strength %d", colour, strength);
    StartPotAnimation(colour, strength);
}

void CProbabilityCapsuleView::StartPotAnimation(int colour, int strength)
{
    ZRef<CCapsulePotAniCtrl> pot = new CCapsulePotAniCtrl();
    if (!pot->Start(this, colour, strength, kCapsulePotSize, GetChildByIndex(kCapsuleLayerHost))) {
        // Without its layer the pot is skipped: the ball follows at once.
        LogInfo("[CProbabilityCapsuleView] the pot of machine %d could not start", colour);
        pot->KillTimer(-1);
        ShowPane(GetChildByIndex(kCapsuleFirstPot + colour), true);
        StartBallAnimation(colour);
    }
}

// When the ball cannot start the request is sent at once, so a missing layer costs only the
// animation and not the draw.
void CProbabilityCapsuleView::StartBallAnimation(int colour)
{
    ZRef<CCapsuleBallCtrl> ball = new CCapsuleBallCtrl();
    if (!ball->Start(this, colour, GetChildByIndex(kCapsuleLayerHost))) {
        LogInfo("[CProbabilityCapsuleView] the ball of machine %d could not start", colour);
        ball->KillTimer(-1);
        if (!SendDrawRequest(colour))
            EndBusy();
    }
}

// True means the request is out and the view must stay busy for the reply; false means nothing was
// sent and the caller has to free the machines. The body is the machine in one byte and the count
// in four.
bool CProbabilityCapsuleView::SendDrawRequest(int colour)
{
    if (colour < 0 || colour >= kCapsuleMachines)
        return false;
    const int count = SelectedCount(colour);
    if (count < 1 || count > kCapsuleMaxDraw)
        return false;
    CSendPacket p(kCapsuleDrawRequest);
    p.WriteU8(static_cast<std::uint8_t>(colour));
    p.WriteU32(static_cast<std::uint32_t>(count));
    SendPacket(p, kCapsuleDrawReply, kCapsuleReplyTimeoutMs);
    LogInfo("[CProbabilityCapsuleView] draw request 146: machine %d, count %d", colour, count);
    return true;
}

void CProbabilityCapsuleView::OnReplyTimeout(int replyId)
{
    // A timeout that comes when the machines are already free is ignored.
    if (replyId == kCapsuleDrawReply && m_busy) {
        LogInfo("[CProbabilityCapsuleView] no draw reply: the machines are free again");
        m_awaitingItems = false;
        EndBusy();
    }
}

// Looks at the draw reply and the item update but returns 0 and puts the read position back, so
// that the screen can read the same message from its start.
int CProbabilityCapsuleView::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t start = packet.GetReadPos();
    if (CInrCtrl::OnPacket(type, packet))
        return 1;
    packet.SetReadPos(start);
    if (type == kCapsuleDrawReply) {
        // Too short to hold a result, so the draw is ended at once.
        if (packet.GetRemaining() < 4) {
            EndBusy();
            return 0;
        }
        // Looked at in place, without moving the read position, because the refusal mark is a
        // single byte while the result below is read as four.
        const std::uint8_t first = packet.GetData()[start];
        // Only a success waits for the item update that delivers the
        // prizes; any other result ends the draw here.
        std::uint32_t result = packet.ReadU32();
        packet.SetReadPos(start);
        m_awaitingItems = result == 1;
        // Frees the machines at once for the refusal byte, for a result other than 1 and, whatever
        // the result, for nation codes 4 to 7. In the other cases a success keeps them locked
        // until the items arrive.
        if (first == kCapsuleRefusedByte || result != 1 || (GetNationCode() >= 4 && GetNationCode() <= 7))
            EndBusy();
    } else if (type == kCapsuleItemUpdate && m_awaitingItems) {
        // 17 is the 16 bytes of a SYSTEMTIME and the one byte that tells the kind of update.
        if (packet.GetRemaining() >= 17) {
            SYSTEMTIME t;
            packet.ReadBytes(&t, sizeof t);
            CServerTimeThread::GetInstance()->SetTime(t);
            // Other kinds of update can come in between; only the one that delivers the prizes
            // ends the wait.
            if (packet.ReadU8() == kCapsuleItemsDelivered) {
                m_awaitingItems = false;
                EndBusy();
                LogInfo("[CProbabilityCapsuleView] prizes delivered (89/10): the machines are free again");
            }
        }
        packet.SetReadPos(start);
    }
    return 0;
}

int CProbabilityCapsuleView::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    const int child = DirectChildIndex(id);
    if (child >= kCapsuleFirstTableButton && child < kCapsuleFirstTableButton + kCapsuleMachines) {
        // During a draw the click is swallowed without opening the list.
        if (!m_busy) {
            ZRef<CProbabilityCapsuleRewardListDlg> d = new CProbabilityCapsuleRewardListDlg(child - kCapsuleFirstTableButton);
            d->Create();
        }
        return 0;
    }
    if (child == kCapsuleBuyCoins) {
        BuyShopItem(kCapsuleCoinItem, 1, 0);
        return 0;
    }
    CInrCtrl::OnChildBtnClicked(id, param);
    return 0;
}

int CProbabilityCapsuleView::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    const int child = DirectChildIndex(id);
    // Only a body changes its own picture, while the reward list below also follows the open
    // effects, the count lists and the top prizes of a machine.
    if (ColourOfBody(child) >= 0)
        if (auto* body = dynamic_cast<CImgCtrl*>(GetChildByIndex(child)))
            body->SetState(1);
    const int colour = ColourOfHovered(child);
    // The centre pane is reached through the main screen; if that is another kind of screen, no
    // list is shown.
    if (colour >= 0)
        if (auto* screen = dynamic_cast<CProbabilityCapsulePane*>(GetMainScreen()))
            if (PProbabilityCapsuleCenter* centre = screen->Center())
                centre->ShowRewardList(colour);
    return CInrCtrl::OnChildMouseEnter(id, param);
}

int CProbabilityCapsuleView::OnLButtonDown(SInputEvent& e)
{
    if (!m_busy)
        HideCursorTooltip();
    return CInrCtrl::OnLButtonDown(e);
}

int CProbabilityCapsuleView::OnChildMouseLeave(CPaneID* id, std::intptr_t param)
{
    const int colour = ColourOfBody(DirectChildIndex(id));
    // Moving off a body counts as letting go: a pressed machine then draws with the charge it has
    // reached.
    if (colour >= 0)
        Release(colour);
    return CInrCtrl::OnChildMouseLeave(id, param);
}

// ------------------------------------------------------------ the screen

CProbabilityCapsulePane::CProbabilityCapsulePane() : CPartedPane(kCapsuleLayout, SCREEN_SHOWS_MAIN_BAR, 0, 1)
{
    // View and Center look for these classes at the same indexes, 2 and 3, so the three places
    // must change together.
    RegisterChildCreator(&NewPane<CProbabilityCapsuleView>, SStaticID {2});
    RegisterChildCreator(&NewPane<PProbabilityCapsuleCenter>, SStaticID {3});
}

// Null when the child is not there or has another class, so callers test the result.
CProbabilityCapsuleView* CProbabilityCapsulePane::View() { return dynamic_cast<CProbabilityCapsuleView*>(GetChildByIndex(2)); }
PProbabilityCapsuleCenter* CProbabilityCapsulePane::Center() { return dynamic_cast<PProbabilityCapsuleCenter*>(GetChildByIndex(3)); }

void CProbabilityCapsulePane::SendMachineRequest(std::uint8_t flag)
{
    CSendPacket p(kCapsuleMachinesRequest);
    p.WriteU8(flag);
    // No reply is named here, unlike in the draw request; the machine list is handled in OnPacket
    // whenever it comes.
    SendPacket(p, 0, 0);
}

int CProbabilityCapsulePane::OnInitialUpdate()
{
    if (g_hooks.setItemRefresh)
        g_hooks.setItemRefresh(true);
    if (PProbabilityCapsuleCenter* c = Center())
        c->ShowInformation();
    SendMachineRequest(kCapsuleOpening);
    SetTimer(kCapsuleRefreshTimer, kCapsuleRefreshMs, 0);
    LogInfo("[CProbabilityCapsulePane] opened: 145 {1}");
    return CPartedPane::OnInitialUpdate();
}

void CProbabilityCapsulePane::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id == kCapsuleRefreshTimer) {
        // Killed and set again on each round, so once the screen is found hidden the requests
        // stop, and this handler does not start them again.
        KillTimer(id);
        // A screen left for another without its leave command (a menu's
        // switch) stays hidden: it asks no more.
        if (IsVisible()) {
            SendMachineRequest(kCapsuleRefresh);
            SetTimer(kCapsuleRefreshTimer, kCapsuleRefreshMs, 0);
        }
    }
    CPartedPane::OnTimer(id, value);
}

// The base class gets the message first, and the position is put back before it is read here. The
// machine list and the draw reply are consumed with 1, while an item update returns 0 so that
// others can read it too.
int CProbabilityCapsulePane::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t start = packet.GetReadPos();
    if (CPartedPane::OnPacket(type, packet))
        return 1;
    packet.SetReadPos(start);
    // The readers throw on a body that is too short; catching it here keeps one bad message from
    // going further up.
    try {
        if (type == kCapsuleMachinesMessage) {
            CCapsuleMachineMan::GetInstance()->ReadMachines(packet);
            if (CProbabilityCapsuleView* v = View())
                v->RefreshTopPrizes();
            LogInfo("[CProbabilityCapsulePane] machines (96): %d", CCapsuleMachineMan::GetInstance()->MachineCount());
            return 1;
        }
        if (type == kCapsuleDrawReply) {
            OnDrawResult(packet);
            return 1;
        }
    } catch (ZException const&) {
        LogInfo("[CProbabilityCapsulePane] message %d: short body", type);
        // A draw reply that could not be read shows no result, so the machines are freed here and
        // do not stay locked.
        if (type == kCapsuleDrawReply)
            if (CProbabilityCapsuleView* v = View())
                v->EndBusy();
        return 1;
    }
    if (type == kCapsuleItemUpdate) {
        OnItemUpdate(packet);
        packet.SetReadPos(start);
    }
    return 0;
}

void CProbabilityCapsulePane::OnItemUpdate(CInPacket& packet)
{
    // The same 17 bytes as in the view: a SYSTEMTIME and the kind of update.
    if (packet.GetRemaining() < 17)
        return;
    SYSTEMTIME t;
    packet.ReadBytes(&t, sizeof t);
    const std::uint8_t sub = packet.ReadU8();
    if (sub == 0)
        CServerTimeThread::GetInstance()->SetTime(t);
    // Only these kinds of update refresh the coin counts; the others leave the display as it is.
    if (sub != 0 && sub != 1 && sub != 9 && sub != 10 && sub != 16)
        return;
    CProbabilityCapsuleView* v = View();
    if (!v)
        return;
    if (CUserItemPool::GetInstance()->FindItem(kCapsuleCoinItem))
        v->SetCoinCount(HeldCount(kCapsuleCoinItem));
    v->SetFreeCoins(HeldCount(kCapsuleFreeCoinItems[2]), HeldCount(kCapsuleFreeCoinItems[3]));
}

void CProbabilityCapsulePane::OnDrawResult(CInPacket& packet)
{
    const std::uint32_t result = packet.ReadU32();
    if (result == 1) {
        // Throws on a short body, which OnPacket catches; m_result then still holds the draw
        // before.
        m_result.Read(packet);
        LogInfo("[CProbabilityCapsulePane] draw result (97): machine %d, %u prizes", m_result.colour, m_result.count);
        if (m_result.value3 != 0)
            if (PProbabilityCapsuleCenter* c = Center()) {
                c->ShowRewardPanel();
                // The centre gets the address of a member, so the result lives as long as the
                // screen, but the next draw overwrites it.
                c->ShowDrawResult(&m_result);
            }
        if (g_hooks.setItemRefresh)
            g_hooks.setItemRefresh(false);
        if (g_hooks.startBarRefill)
            g_hooks.startBarRefill();
        return;
    }
    const std::u16string message = ToU16String(packet.ReadString());
    // A refusal carries two strings; the second is read and dropped, and only the first is shown.
    packet.ReadString();
    LogInfo("[CProbabilityCapsulePane] draw refused (97): %u", result);
    // The server's text is its operator's markup.
    ShowMessageBox(message, 1);
}

int CProbabilityCapsulePane::OnLeave()
{
    CProbabilityCapsuleView* v = View();
    // Returns 1 without leaving, so the command counts as handled and the screen stays until the
    // draw is over.
    if (v && v->Busy())
        return 1;
    KillTimer(-1);
    if (PProbabilityCapsuleCenter* c = Center())
        if (PProbabilityCapsuleCenterReward* r = c->Reward())
            r->KillTimer(-1);
    // A count's drop list left open would stay over the next screen.
    if (v)
        for (int c = 0; c < kCapsuleMachines; ++c)
            if (CPane* combo = v->GetChildByIndex(kCapsuleFirstCount + c)) {
                CloseChildList(combo);
                CloseMainList(combo);
            }
    // The screen before is the one before this screen: another capsule
    // screen kept hidden (the card screen's or the shop menu's) is closed
    // first.
    if (CPane* root = CPaneMan::PublishedRoot()) {
        // Collected first and closed afterwards, because closing a pane can change the list of
        // children being walked. The references keep each pane alive until its turn.
        std::vector<ZRef<CPane>> hidden;
        for (ZRef<CPane> const& c : root->Children())
            if (c.get() != this && dynamic_cast<CProbabilityCapsulePane*>(c.get()) && !c->IsVisible())
                hidden.push_back(c);
        for (ZRef<CPane> const& c : hidden)
            c->Close();
    }
    LeaveScreen();
    return 1;
}

// A hidden screen leaves the event to others; a visible one takes the same way out as the leave
// command, including the refusal during a draw.
int CProbabilityCapsulePane::OnAppEvent2049(std::uint32_t)
{
    if (!IsVisible())
        return 0;
    return OnLeave();
}

void CProbabilityCapsulePane::LeaveScreen()
{
    ChangeMainScreen(this, SlideInMainScreen);
    LogInfo("[CProbabilityCapsulePane] left for the screen before");
}

// ------------------------------------------------------------ registration

namespace {

// The first cast also accepts classes derived from CProbabilityCapsulePane, so a card capsule
// screen has to be ruled out, or a switch to the plain screen could take it for one.
bool IsPlainCapsuleScreen(CPane const* p)
{
    return dynamic_cast<CProbabilityCapsulePane const*>(p) && !dynamic_cast<CCardCapsulePane const*>(p);
}

} // namespace

void RegisterCapsuleScreens()
{
    RegisterMainScreenSwitch(EMainScreen::ProbabilityCapsule, &IsPlainCapsuleScreen, &CreateMainScreen<CProbabilityCapsulePane>);
    RegisterScreenKind("CProbabilityCapsulePane", &IsPaneOfClass<CProbabilityCapsulePane>, 28);
    RegisterLocationCode('X', &IsPaneOfClass<CProbabilityCapsulePane>);
}

CPane* OpenCardCapsuleScreen()
{
    // The card screen stays behind it: leaving goes back there.
    return SwitchMainScreen(&IsPaneOfClass<CCardCapsulePane>, &CreateMainScreen<CCardCapsulePane>, SlideInMainScreen, true);
}
