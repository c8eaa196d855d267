#pragma once
// For tests: the models the login data's own sections fill (options, card
// pool and its prices, bingo boards, friends, the fellowship member), with
// the user's option folder and the offline sound output, for a test's
// length; the models are deleted at its end.
#include "client/core/app/options.h"
#include "client/core/app/soundman.h"
#include "client/data/managers/bingopool.h"
#include "client/data/managers/friendlist.h"
#include "client/data/managers/loginsections.h"
#include "client/data/rules/auctionprice.h"
#include "client/data/rules/card.h"

#include <cstdlib>
#include <filesystem>

struct ScopedLoginDataModels
{
    explicit ScopedLoginDataModels(const std::filesystem::path& configFolder)
    {
        std::filesystem::create_directories(configFolder);
        setenv("XDG_CONFIG_HOME", configFolder.c_str(), 1);
        CSoundMan::UseOfflineOutputForTesting(true);
    }
    ~ScopedLoginDataModels()
    {
        delete CMyCardPool::Published();
        delete CMyBingoPool::Published();
        delete CFriendList::Published();
        delete CFellowshipClient::Published();
        delete CAuctionStdPriceClient::Published();
        delete CDynOptions::Instance();
        delete CSttOptions::Instance();
        delete CSoundMan::Published();
        CSoundMan::UseOfflineOutputForTesting(false);
        unsetenv("XDG_CONFIG_HOME");
    }
    ScopedLoginDataModels(const ScopedLoginDataModels&) = delete;
    ScopedLoginDataModels& operator=(const ScopedLoginDataModels&) = delete;
};
