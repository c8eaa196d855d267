#pragma once
// Tests' string table: the English-language edition with the given pairs
// (source text, translation) for the life of the object, the holders'
// cached translations released on both ends.
#include "client/core/app/localizedtext.h"
#include "client/core/app/nation.h"
#include "client/core/app/stringtable.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

struct STestTranslations {
    STestTranslations(std::initializer_list<std::pair<const char16_t*, const char16_t*>> pairs)
    {
        SetNationCodeForTesting(4);
        delete CStringTable::Published();
        ZList<OBLocalString> list;
        for (const auto& p : pairs)
            list.AddTail(OBLocalString {ZXString<char16_t>(p.first), ZXString<char16_t>(p.second)});
        const std::vector<unsigned char> file = CStringTable::EncodePairs(list.GetCount(), list);
        EXPECT_TRUE(CStringTable::GetInstance()->LoadBytes(file.data(), file.size()));
        ReleaseLocalizedTextArrays();
    }
    ~STestTranslations()
    {
        delete CStringTable::Published();
        ReleaseLocalizedTextArrays();
        SetNationCodeForTesting(-1);
    }
    STestTranslations(const STestTranslations&) = delete;
    STestTranslations& operator=(const STestTranslations&) = delete;
};
