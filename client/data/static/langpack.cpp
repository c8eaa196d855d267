// Language packs: reading, descrambling and parsing the id|text files.
#include "client/data/static/langpack.h"

#include "client/core/app/log.h"
#include "client/core/app/nation.h"
#include "client/core/app/services.h"
#include "client/core/framework/crypto/scrambler.h"
#include "client/core/framework/zexception.h"
#include "client/core/framework/zfilestream.h"
#include "client/data/static/dbtable.h"
#include "client/data/static/textrules.h"

#include <cstring>
#include <vector>

namespace {

// The search resumes behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty: it would match at every position and
// the loop would not end.
std::u16string ReplaceEvery(std::u16string s, std::u16string_view find, std::u16string_view with)
{
    for (std::size_t at = s.find(find); at != std::u16string::npos; at = s.find(find, at + with.size()))
        s.replace(at, find.size(), with);
    return s;
}

bool IsAbsolute(std::u16string_view folder)
{
    // A colon in second place counts as a drive letter, so "C:packs" is absolute too, while
    // "lang\" and the empty folder are relative.
    return (!folder.empty() && (folder[0] == u'/' || folder[0] == u'\\')) ||
           (folder.size() > 1 && folder[1] == u':');
}


} // namespace

std::u16string LanguageFileName(std::u16string_view table) { return ReplaceEvery(std::u16string(table), u".db", u".lng"); }

std::u16string LanguagePackPath(std::u16string_view folder, std::u16string_view table)
{
    // The name goes through both replacements, so a ".lng" already in the table name changes as
    // well: "a.lng.db" becomes "a.lng.lng" and then "a.pak.pak".
    return std::u16string(folder) + ReplaceEvery(LanguageFileName(table), u".lng", u".pak");
}

ZXStringW DecodeScrambledText(std::string& bytes)
{
    // Checked before the descrambling, so a refused buffer is left as it came.
    if (bytes.size() % 2 != 0)
        throw ZException(static_cast<std::uint32_t>(E_FAIL));
    DescrambleData(bytes.data(), bytes.size(), CurrentScramblerSettings().languageFileSeed, 0);
    std::size_t units = bytes.size() / 2;
    // Units are put together low byte first, whatever the machine's own order: the bytes 17 53
    // (hex) give 0x5317. The casts to unsigned char keep bytes from 0x80 up from being
    // sign-extended into the high half.
    std::u16string text(units, u'\0');
    for (std::size_t i = 0; i < units; ++i)
        text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                        static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    std::u16string_view v(text);
    if (!v.empty() && v[0] == 0xFEFF)
        v.remove_prefix(1);
    return ToZ(v);
}

ZXStringW ReadScrambledTextFile(const std::u16string& path)
{
    ZFileStream file;
    file.OpenRead(path.c_str());
    const std::uint32_t length = file.GetLength();
    if (length > 0x7FFFFFFDu)
        throw ZException(static_cast<std::uint32_t>(E_FAIL));
    std::string bytes(length, '\0');
    // An empty file skips the read and decodes to an empty text, which LoadLanguageForDB reports
    // as a failure. Fewer bytes than the length promised throw 38, the system's end-of-file error.
    if (length && file.ReadAll(bytes.data(), length) != length)
        throw ZException(38);
    return DecodeScrambledText(bytes);
}

int ParseLanguageText(const ZXStringW& text, LanguageMap& map)
{
    CDbTableReader r(text.c_str());
    while (r.NextRecord()) {
        // The id must be taken before the text, since each NextField moves the reader on. A
        // repeated id overwrites the earlier text but still counts as a record, so the result can
        // exceed the map's count.
        const std::int32_t id = ScanInt(r.NextField());
        map.SetAt(id, ToZ(r.NextField()));
    }
    return r.RecordCount();
}

ZXStringW ReadLanguagePack(std::u16string_view folder, std::u16string_view table)
{
    std::u16string path = LanguagePackPath(folder, table);
    // The test looks at the folder as given, not at the joined path.
    if (!IsAbsolute(folder))
        path = GetModuleFolder() + u"/" + path;
    return ReadScrambledTextFile(path);
}

int LoadLanguageForDB(LanguageMap& map, std::u16string_view folder, std::u16string_view table)
{
    const std::u16string lng = LanguageFileName(table);
    const ZXStringW text = ReadLanguagePack(folder, table);
    if (text.IsEmpty()) {
        LogError("LoadLanguageForDB can't read [%s]\n", LogText(lng).c_str());
        return 0;
    }
    // The map is not emptied first: entries from an earlier load stay unless an id repeats, and
    // the number logged below counts them too. A text without a single usable record still returns
    // 1.
    ParseLanguageText(text, map);
    LogInfo("LoadLanguageForDB [%s] success. num[%d]\n", LogText(table).c_str(), static_cast<int>(map.GetCount()));
    return 1;
}

void ReportLanguagePackError(std::u16string_view table, std::uint32_t code)
{
    LogError("[LoadLanguageForDB] reading the language pack of %s failed with error code : %u\n",
             LogText(table).c_str(), code);
    // The calling table loader's catch: the exception's own text, as every
    // table that cannot be read shows it.
    GetClientServices().ReportZException(code);
}
