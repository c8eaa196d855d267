#pragma once
// The match services of a room match as the client has them: the two side
// instances of the game context's side assembly, and each player of a side
// looked up in the static data for the team builder.
#include "client/bridge/matchservices.h"

#include <cstdint>

class CGameContext;
class COBPermanentData;
struct PlayerStatBlock;

// The 37 card values of the engine's attribute order from a player's 23
// attributes: entries 3, 18, 21 to 26 and 28 are the constant 50; the
// other 28 take the attributes in their order, the five left over the
// attributes' mean.
void CardAttributeValues(PlayerStatBlock const& stats, std::int32_t (&out)[37]);

class CSideMatchServices : public IMatchServices {
public:
    // data: the static data (null: the process's).
    explicit CSideMatchServices(CGameContext& ctx, COBPermanentData const* data = nullptr) : m_ctx(ctx), m_data(data) {}

    // Side 0 rebuilds both side instances first; a side without players
    // is none.
    bool SideTeam(int side, SMatchTeam& out) override;
    void SetActiveTactic(int side, std::int32_t index) override;
    bool FillPlayer(SPlayerSetupArgs& p) override;
    // A loading tip: a random text of the static data's list (the texts
    // name no image); false when the list is empty.
    bool RandomTip(int list, SLoadingTip& out) override;
    // The own team record's computer level: the best difficulty it has
    // reached against the computer; 0 without a league context.
    int LocalComputerLevel() override;
    // The league of the local user's side instance (as side assembly built
    // it; 0 before).
    std::int32_t UserLeague() override;
    // The client's own generator, the local date and the install folder.
    int RandomInRange(int range, int base) override;
    void Today(int& year, int& month, int& day) override;
    bool FolderExists(std::string const& relative) override;

private:
    // The context's side (0 own, 1 opponent) of the lower (0) or higher (1)
    // group.
    int ContextSide(int side) const;
    COBPermanentData const* Data() const;

    CGameContext& m_ctx;
    COBPermanentData const* m_data;
    std::int32_t m_active[2] = {0, 0};
};
