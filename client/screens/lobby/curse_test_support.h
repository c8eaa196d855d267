#pragma once
// A static data store that holds one banned name word and one curse word,
// for the lobby's text checks.
#include "client/data/static/permanentdata.h"
#include "client/data/static/staticdata_test.h"

#include <gtest/gtest.h>

#include <memory>

// "운영자" is a banned name word, "바보" a curse word.
inline std::unique_ptr<COBPermanentData> MakeCurseWordStore()
{
    TestWorld w;
    w.Set(u"curses.db", u"운영자☎바보☞");
    std::unique_ptr<COBPermanentData> data = w.Make();
    EXPECT_EQ(data->LoadCurseTable(), 1);
    return data;
}
