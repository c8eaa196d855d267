#pragma once
// Fills the key-data index of the auto-complete field from the players'
// display names.
#include "client/core/app/keydata.h"

class COBPermanentData;

// The names of the display-name index's players, in the index's order (its
// names, each name's players in order), with their full names.
void GatherKeyDataNames(COBPermanentData const& data, CKeyDataIndex::CNames& names);
// Hands the index the store's names, gathered when the index is first used
// (the auto-complete field is not on the first screens); the store drops
// them when it goes first.
void FillKeyDataIndex(COBPermanentData const& data, CKeyDataIndex& index);
