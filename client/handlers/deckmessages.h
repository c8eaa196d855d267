#pragma once
// The deck messages after deck operations: a mystery deck opened, decks
// combined, replaced and removed, the decks re-applied; and the deck list.
// They keep the deck model in step with the server; none consumes its
// message.
#include <cstdint>
#include <string>

class CClientSocket;
class CInPacket;

constexpr std::uint16_t kOpenMysteryDeckMessage = 344;
constexpr std::uint16_t kDeckListMessage = 345;
constexpr std::uint16_t kDecksCombinedMessage = 346;
constexpr std::uint16_t kDeckReplacedMessage = 347;
constexpr std::uint16_t kDeckRemovedMessage = 348;
constexpr std::uint16_t kDeckRebuildMessage = 350;
// Message 347's result that carries an error text and changes no deck.
constexpr std::uint8_t kDeckReplaceRefused = 240;

class IDeckMessageUi
{
public:
    virtual ~IDeckMessageUi() = default;
    virtual void ShowMessage(const std::u16string& text);
    // The mystery deck opening popup, shown with the new deck's id.
    virtual void ShowMysteryDeckPopup(std::uint32_t deckId);
};
// Null restores the default.
void SetDeckMessageUi(IDeckMessageUi* ui);

// 344: an SDeck.
int OnOpenMysteryDeck(CInPacket& in);
// 346: u8 result; on success u32 n, n deck ids, an SDeck; else a string.
int OnDecksCombined(CInPacket& in);
// 347: u8 result; 240 a string; otherwise u32 old id and an SDeck.
int OnDeckReplaced(CInPacket& in);
// 348: u8 flag, u32 deck id, string.
int OnDeckRemoved(CInPacket& in);
// 350: no body.
int OnDeckRebuild(CInPacket& in);

void RegisterDeckMessageHandlers(CClientSocket& socket);
