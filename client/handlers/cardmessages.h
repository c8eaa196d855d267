#pragma once
// The server's messages about random rewards, the treasure chest, card
// auctions, the card pool and the bingo cards: they fill the item and card
// models and ask the screens (through ICardMessageUi) for the dialogs they
// open. None consumes its message.
#include "client/handlers/purchasemessages.h"

#include <cstdint>
#include <string>

class CClientSocket;
class CInPacket;
class CSendPacket;
class INSTANTTEAM;

constexpr std::uint16_t kItemExListMessage = 87;
constexpr std::uint16_t kRandomLPMessage = 98;
constexpr std::uint16_t kTreasureChestMessage = 105;
constexpr std::uint16_t kRandomItemMessage = 107;
constexpr std::uint16_t kAuctionFinishedMessage = 221;
constexpr std::uint16_t kMyCardPoolMessage = 223;
constexpr std::uint16_t kBingoBoardsMessage = 248;
constexpr std::uint16_t kServerPopupTextMessage = 249;
constexpr std::uint16_t kServerPopupTextMessage2 = 252;
constexpr std::uint16_t kBingoCardOfferMessage = 250;
constexpr std::uint16_t kBingoCompleteMessage = 251;
// The answer "받지 않기" to the bingo card offer.
constexpr std::uint16_t kBingoCardRefusal = 202;

// A user holds at most this many bingo cards.
constexpr int kMaxBingoCards = 3;
// The bingo bank pays out after this many deposits.
constexpr int kBingoBankDeposits = 3;
// The nation whose random LP message carries the extended fields.
constexpr int kExtendedRandomLPNation = 5;

class ICardMessageUi
{
public:
    virtual ~ICardMessageUi() = default;
    virtual void ShowMessage(const std::u16string& text);
    virtual void ShowModelessMessage(const std::u16string& text);
    // A two-button box; true when the first (confirm) button ended it.
    virtual bool AskTwoButtons(const std::u16string& text, const std::u16string& confirm,
                               const std::u16string& other);
    virtual void OpenDialog(const SDialogRequest& request);
    virtual void Send(const CSendPacket& packet);
    virtual int NationCode();
    // The local user's squad in the game context; null when it holds none.
    virtual INSTANTTEAM* LocalUserTeam();
    // The card screen's bingo page: the click (kind 1) on the control at
    // path 2, 5, 1 of the card screen, switched to first when it is not the
    // main screen.
    virtual void ShowBingoPage();
};
// Null restores the default.
void SetCardMessageUi(ICardMessageUi* ui);
// What the default bingo page step runs: the card screens set it (null
// withdraws it, and the step only logs).
void SetBingoPageOpener(void (*open)());

// The text of message 251 for the amounts.
std::u16string BuildBingoCompleteText(std::int32_t lp, std::int32_t bankPayout, std::int32_t depositsLeft);

int OnRandomLP(CInPacket& in);
int OnTreasureChest(CInPacket& in);
int OnRandomItemResult(CInPacket& in);
int OnAuctionFinished(CInPacket& in);
int OnMyCardPool(CInPacket& in);
int OnBingoBoards(CInPacket& in);
int OnServerPopupText(CInPacket& in);
int OnBingoCardOffer(CInPacket& in);
int OnBingoComplete(CInPacket& in);

void RegisterCardMessageHandlers(CClientSocket& socket);
