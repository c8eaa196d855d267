// The deck messages applied to the deck model.
#include "client/handlers/deckmessages.h"

#include "client/core/app/log.h"
#include "client/data/rules/decksystem.h"
#include "client/net/clientsocket.h"
#include "client/net/packet.h"
#include "client/ui/common/obdialog.h"

#include <vector>

namespace {

IDeckMessageUi g_defaultUi;
IDeckMessageUi* g_ui = &g_defaultUi;

CDeckSystemBase& Decks() { return *CDeckSystemBase::GetInstance(); }


SDeck ReadDeck(CInPacket& in)
{
    SDeck deck;
    deck.Read(in);
    return deck;
}

} // namespace

void IDeckMessageUi::ShowMessage(const std::u16string& text) { ShowMessageBox(text, 1); }
void IDeckMessageUi::ShowMysteryDeckPopup(std::uint32_t deckId)
{
    LogInfo("[OnOpenMysteryDeck] the opening popup for deck %u", unsigned(deckId));
}

void SetDeckMessageUi(IDeckMessageUi* ui) { g_ui = ui ? ui : &g_defaultUi; }

int OnOpenMysteryDeck(CInPacket& in)
{
    const SDeck deck = ReadDeck(in);
    Decks().AddDeck(deck);
    g_ui->ShowMysteryDeckPopup(deck.deckId);
    return 0;
}

int OnDecksCombined(CInPacket& in)
{
    if (in.ReadU8() == 0) {
        g_ui->ShowMessage(ToU16String(in.ReadString()));
        return 0;
    }
    // Read whole before any change: a short message leaves the decks alone.
    const std::uint32_t n = in.ReadBoundedCount(4, 4);
    std::vector<std::uint32_t> used(n);
    for (std::uint32_t& id : used)
        id = in.ReadU32();
    const SDeck made = ReadDeck(in);
    for (std::uint32_t id : used)
        Decks().RemoveDeck(id);
    Decks().AddDeck(made);
    return 0;
}

int OnDeckReplaced(CInPacket& in)
{
    if (in.ReadU8() == kDeckReplaceRefused) {
        g_ui->ShowMessage(ToU16String(in.ReadString()));
        return 0;
    }
    const std::uint32_t old = in.ReadU32();
    const SDeck deck = ReadDeck(in);
    Decks().RemoveDeck(old);
    Decks().RemoveDeck(deck.deckId);
    Decks().AddDeck(deck);
    return 0;
}

int OnDeckRemoved(CInPacket& in)
{
    const std::uint8_t flag = in.ReadU8();
    const std::uint32_t id = in.ReadU32();
    const ZXStringW text = in.ReadString();
    if (flag)
        g_ui->ShowMessage(ToU16String(text));
    Decks().RemoveDeck(id);
    return 0;
}

int OnDeckRebuild(CInPacket&)
{
    Decks().ReapplyDecks();
    return 0;
}

void RegisterDeckMessageHandlers(CClientSocket& socket)
{
    socket.SetHandler(kOpenMysteryDeckMessage, OnOpenMysteryDeck);
    socket.SetHandler(kDeckListMessage, [](CInPacket& in) {
        Decks().ReadDecks(in);
        return 0;
    });
    socket.SetHandler(kDecksCombinedMessage, OnDecksCombined);
    socket.SetHandler(kDeckReplacedMessage, OnDeckReplaced);
    socket.SetHandler(kDeckRemovedMessage, OnDeckRemoved);
    socket.SetHandler(kDeckRebuildMessage, OnDeckRebuild);
}
