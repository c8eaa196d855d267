// The accessory equip confirmation (see accessoryconfirm.h).
#include "client/screens/team/parts/accessoryconfirm.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/shop.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"
#include "client/screens/team/parts/accessory.h"
#include "client/ui/common/crestplayer.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/common/panesearch.h"
#include "client/ui/panes/paneman.h"
#include "client/ui/controls/txtctrl.h"


namespace {

// Shows the confirmation for equipping or removing an accessory on one player and sends the
// matching request. An opener registered by name builds the dialog from five numbers, and OnUpdate
// fills its children from the shop, league and permanent data. OK leads to Confirm, which builds
// the body through AccessoryConfirmBody and either sends it or reports a failure, closing the
// dialog both ways. The seam is shared by all dialogs and replaces the sending and the failure box
// when its functions are set.
SAccessoryConfirmSeam& ConfirmSeam()
{
    static SAccessoryConfirmSeam seam;
    return seam;
}

// The order matters, because OnUpdate picks by index: 0 the note, 1 the equip question, 2 the
// unequip question.
SLocalizedText g_confirmTexts[] = {kAccessoryConfirmNote, kAccessoryConfirmEquipText, kAccessoryConfirmUnequipText};
CLocalizedTextRelease g_confirmTextsRelease(g_confirmTexts);

// A missing child, or one that is not a text control, gives a null cast and is skipped silently.
void ConfirmText(CPane* pane, std::u16string const& text)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(pane))
        t->SetText(text, 1);
}

} // namespace

// Setting a default-constructed seam brings back the real packet and message box, since empty
// functions test false in Confirm.
void SetAccessoryConfirmSeam(SAccessoryConfirmSeam seam) { ConfirmSeam() = std::move(seam); }

// Builds a temporary item from the dialog's numbers so that the slots' request builders decide.
// Code 500001, player 9 and key 7 with action 6 give 6, 0x21, 0xA1, 7, 0, 9, 0, 0, 0, 7, 0, 0, 0.
// An action other than 5 or 6 gives an empty body.
std::vector<std::uint8_t> AccessoryConfirmBody(std::uint8_t action, std::uint32_t code, std::uint32_t player,
                                               std::uint32_t entryKey)
{
    SAccessoryItem item;
    item.code = code;
    item.serial = entryKey;
    // The owner stays 0 here, as the equip builder refuses an item that already has one.
    if (action == kAccessoryConfirmEquip)
        return BuildEquipBody(item, player);
    if (action == kAccessoryConfirmUnequip) {
        // The unequip builder wants the item equipped on this player; with owner 0 it would return
        // an empty body.
        item.owner = player;
        return BuildUnequipBody(item, player);
    }
    return {};
}

CItemAccessoryUseConfirmDialog::CItemAccessoryUseConfirmDialog(std::uint32_t player, std::uint32_t entryKey,
                                                               std::uint32_t code, std::int32_t product,
                                                               std::uint8_t action)
    : Base(kAccessoryConfirmLayout, 2), m_player(player), m_key(entryKey), m_code(code), m_product(product),
      m_action(action)
{
    // OnUpdate reaches the card by casting this child to PCrestPlayer, so the child must be
    // created as that type.
    RegisterChildCreator(&NewPane<PCrestPlayer>, SStaticID {kAcfCard});
}

int CItemAccessoryUseConfirmDialog::OnInitialUpdate()
{
    UpdateAll();
    return Base::OnInitialUpdate();
}

void CItemAccessoryUseConfirmDialog::OnUpdate()
{
    Base::OnUpdate();
    OBItemInfo const* product = CShop::GetInstance()->FindItemInfoByCode(static_cast<std::int32_t>(m_code));
    // Without a product the children keep what they had, and Confirm will refuse as well.
    if (!product)
        return;
    if (CPane* icon = GetChildByIndex(kAcfIcon))
        icon->SetBkImage(u"item\\" + ToU16String(product->GetIconName()) + u".tga", 0, 0);
    ConfirmText(GetChildByIndex(kAcfName), ToU16String(product->GetName()));
    ConfirmText(GetChildByIndex(kAcfDesc), ToU16String(product->GetText1()));
    std::int32_t team = 0;
    ZXStringW teamName, playerName;
    if (std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext()) {
        league->GetPlayerTeamInfo(m_player, &team, &teamName);
        playerName = league->GetPlayerOwnName(m_player);
    }
    // Permanent data supplies the name only when the league context is absent or gave none.
    if (playerName.IsEmpty())
        if (COBPermanentData const* data = COBPermanentData::Published())
            playerName = data->GetPlayerFullName(static_cast<std::int32_t>(m_player));
    if (auto* card = dynamic_cast<PCrestPlayer*>(GetChildByIndex(kAcfCard)))
        card->SetPlayer(team, static_cast<std::int32_t>(m_player), true);
    ConfirmText(GetChildByIndex(kAcfPlayerName), ToU16String(playerName));
    ConfirmText(GetChildByIndex(kAcfTeamName), ToU16String(teamName));
    ConfirmText(GetChildByIndex(kAcfNote), ToU16String(g_confirmTexts[0].GetString()));
    // Every action but unequip shows the equip question, matching the choice of failure text in
    // Confirm.
    ConfirmText(GetChildByIndex(kAcfQuestion),
                ToU16String(g_confirmTexts[m_action == kAccessoryConfirmUnequip ? 2 : 1].GetString()));
}

void CItemAccessoryUseConfirmDialog::Confirm()
{
    OBItemInfo const* product = CShop::GetInstance()->FindItemInfoByCode(static_cast<std::int32_t>(m_code));
    const std::vector<std::uint8_t> body = product ? AccessoryConfirmBody(m_action, m_code, m_player, m_key)
                                                   : std::vector<std::uint8_t>();
    if (body.empty()) {
        // No product, no player or an entry the rules refuse: nothing is
        // sent; the failure names the product only when there is one.
        const std::u16string name = product ? ToU16String(product->GetText1()) : std::u16string();
        const std::u16string text = m_action == kAccessoryConfirmUnequip ? UnequipFailedText(name) : EquipFailedText(name);
        if (ConfirmSeam().box)
            ConfirmSeam().box(text);
        else
            ShowMessageBox(text, 1);
        Close();
        return;
    }
    if (ConfirmSeam().send) {
        ConfirmSeam().send(body, kAccessoryConfirmMessage, kAccessoryConfirmTimeoutMs);
    } else {
        CSendPacket p(kAccessoryConfirmMessage);
        // The body already holds the action byte and the serialized numbers, so it is copied
        // unchanged.
        for (std::uint8_t b : body)
            p.WriteU8(b);
        SendPacket(p, kAccessoryConfirmMessage, kAccessoryConfirmTimeoutMs);
    }
    LogInfo("[CItemAccessoryUseConfirmDialog] 89/%d sent for item %u, player %u", m_action, m_code, m_player);
    // The dialog closes right after sending and does not wait for the reply.
    Close();
}

int CItemAccessoryUseConfirmDialog::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kAcfOk)) {
        Confirm();
        return 1;
    }
    if (CPaneID::IsDirect(id, kAcfCancel)) {
        Close();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

void RegisterAccessoryConfirmDialog()
{
    // The walk's finder "accessoryconfirm": a path from the topmost
    // confirmation (2 its OK, 3 its cancel).
    RegisterInputScriptFinder("accessoryconfirm", [](std::string const& argument) -> CPane* {
        CPane* p = FindTopmost<CItemAccessoryUseConfirmDialog>(CPaneMan::PublishedRoot(), true);
        return AtChildPath(p, argument);
    });
    RegisterDialogOpener("CItemAccessoryUseConfirmDialog", [](SDialogRequest const& r) {
        // Fewer than five values open nothing and log nothing; values past the fifth are ignored.
        if (r.values.size() < 5)
            return;
        ZRef<CItemAccessoryUseConfirmDialog> d = new CItemAccessoryUseConfirmDialog(
            static_cast<std::uint32_t>(r.values[0]), static_cast<std::uint32_t>(r.values[1]),
            static_cast<std::uint32_t>(r.values[2]), static_cast<std::int32_t>(r.values[3]),
            static_cast<std::uint8_t>(r.values[4]));
        if (!d->Create())
            LogError("[CItemAccessoryUseConfirmDialog] the layout did not load");
        else
            LogInfo("[CItemAccessoryUseConfirmDialog] shown");
    });
}
