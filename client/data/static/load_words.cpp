// Banned words: curses.db and the checks of names and free texts.
#include "client/core/app/log.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/tableload.h"
#include "client/data/static/textrules.h"

#include <string>

namespace {

// The curse table's own terminators: it holds '~' and '|' as words.
constexpr char16_t kCurseRecordEnd = u'\u261E';
constexpr char16_t kCurseFieldEnd = u'\u260E';

// Only A to Z change; every other character passes as it is, so an accented capital does not match
// its small form. The text must not be null, which the callers check first.
std::u16string Lowered(const char16_t* text)
{
    std::u16string s(text);
    for (char16_t& c : s)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + (u'a' - u'A'));
    return s;
}

// Matches anywhere inside the text, with no regard to word boundaries: a listed "cat" is found in
// "education". The first hit in list order is returned. The text must already be lowered, since
// the listed words are.
const ZXStringW* FindListedWord(const ZList<ZXStringW>& words, const std::u16string& lowered)
{
    for (ZXStringW* w = words.GetHeadPosition(); w;) {
        const ZXStringW* word = words.GetNext(w);
        if (lowered.find(View(*word)) != std::u16string::npos)
            return word;
    }
    return nullptr;
}

} // namespace

int COBPermanentData::LoadCurseTable()
{
    CTableLoad t(*this, "curses.db", CDbTableReader::kDefaultRecordLimit, CDbTableReader::kDefaultFieldLimit,
                 kCurseRecordEnd, kCurseFieldEnd);
    if (!t.OpenNonEmpty())
        return 0;
    // Nation 6 needs the file to open and hold data, but takes no words from it, so both lists
    // stay as they were.
    if (m_nation == 6)
        return 1;
    CDbTableReader& r = t.Reader();
    while (r.NextRecord()) {
        // Empty cells add nothing: an empty word would be in every text.
        // Words are lower-cased once here; the checks lower the text.
        const std::u16string_view name = r.NextField();
        if (!name.empty())
            m_nameWords.AddTail(ToZ(Lowered(std::u16string(name).c_str())));
        const std::u16string_view curse = r.NextField();
        if (!curse.empty())
            m_curseWords.AddTail(ToZ(Lowered(std::u16string(curse).c_str())));
    }
    // Because listed words are searched before the markers, a name with '~' returns this entry.
    // Under nation 6 the entry is missing and m_recordTerminator is returned instead.
    m_nameWords.AddTail(ZXStringW(u"~"));
    LogInfo("Load [%s] success. num[%d/%d]\n", t.File(), m_nameWords.GetCount(), m_curseWords.GetCount());
    return 1;
}

// The checks run in a fixed order: listed word, line break, then the two terminators when asked
// for. Null and empty text count as clear.
const ZXStringW* COBPermanentData::FindListedWordOrMarker(const ZList<ZXStringW>& words, const char16_t* text,
                                                          bool terminators) const
{
    if (!text || !*text)
        return nullptr;
    const std::u16string lowered = Lowered(text);
    if (const ZXStringW* w = FindListedWord(words, lowered))
        return w;
    // Only the pair counts; a lone line feed does not match.
    if (lowered.find(u"\r\n") != std::u16string::npos)
        return &m_lineBreakMarker;
    if (terminators && lowered.find(u'~') != std::u16string::npos)
        return &m_recordTerminator;
    if (terminators && lowered.find(u'|') != std::u16string::npos)
        return &m_fieldTerminator;
    return nullptr;
}

const ZXStringW* COBPermanentData::FindBannedNameWord(const char16_t* text) const
{
    return FindListedWordOrMarker(m_nameWords, text, true);
}

const ZXStringW* COBPermanentData::FindCurseWord(const char16_t* text) const
{
    return FindListedWordOrMarker(m_curseWords, text, false);
}

// The name check also refuses '~' and '|', so this is stricter than FindCurseWord alone.
const ZXStringW* COBPermanentData::FindBannedWord(const char16_t* text) const
{
    if (const ZXStringW* w = FindBannedNameWord(text))
        return w;
    return FindCurseWord(text);
}

// Unlike the Find methods this gathers every matching word and reports no markers. The output is
// emptied even when the text is null.
void COBPermanentData::CollectCurseWords(ZArray<ZXStringW>& out, const char16_t* text) const
{
    out.RemoveAll();
    if (!text || !*text)
        return;
    const std::u16string lowered = Lowered(text);
    for (ZXStringW* w = m_curseWords.GetHeadPosition(); w;) {
        const ZXStringW* word = m_curseWords.GetNext(w);
        if (lowered.find(View(*word)) != std::u16string::npos)
            out.Add(*word);
    }
}
