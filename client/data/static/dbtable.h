#pragma once
// The .db table text format: records end at the record terminator ("~") or
// a line feed, fields at the field terminator ("|") or the end of their
// record; carriage returns are dropped anywhere; the NUL at the end of the
// text ends every later read; the first empty record ends the table.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Reads one token into out (at most limit characters; the excess is
// dropped and *cut set) and returns the cursor after the token's
// terminator. A NUL stops the token without being consumed. out is always
// NUL-terminated and must hold limit + 1 characters.
const char16_t* DbReadToken(const char16_t* cursor, char16_t* out, int limit, char16_t terminator, int* length,
                            bool* cut);

// Reads a table text record by record and field by field. The text must
// stay alive and NUL-terminated while the reader is used. Records and
// fields are handed out as views into the text where it can serve (no
// carriage return inside the record), else into a copy of the record
// without them; a field stays valid until the next record is read.
class CDbTableReader
{
public:
    static constexpr int kDefaultRecordLimit = 1023;
    static constexpr int kDefaultFieldLimit = 255;

    explicit CDbTableReader(const char16_t* text, int recordLimit = kDefaultRecordLimit,
                            int fieldLimit = kDefaultFieldLimit, char16_t recordTerminator = u'~',
                            char16_t fieldTerminator = u'|');
    ~CDbTableReader();
    CDbTableReader(const CDbTableReader&) = delete;
    CDbTableReader& operator=(const CDbTableReader&) = delete;

    // Reads the next record; false at the first empty one (end of table).
    bool NextRecord();
    // The next field of the current record; empty past its last field.
    std::u16string_view NextField()
    {
        // A record holds no line feed, carriage return or NUL: the field
        // ends at its terminator or the record's end.
        const char16_t* const start = m_fieldCursor;
        const char16_t* p = start;
        while (p < m_recordEnd && *p != m_fieldTerminator)
            ++p;
        m_fieldCursor = p < m_recordEnd ? p + 1 : p;
        std::ptrdiff_t n = p - start;
        if (n > m_fieldLimit) {
            n = m_fieldLimit;
            m_cut = true;
        }
        return std::u16string_view(start, static_cast<size_t>(n));
    }
    // The next field through WStrToInt.
    std::int32_t NextInt()
    {
        // Most fields are a few plain digits, which read the same without
        // the general rule (nine digits cannot overflow): they are read
        // while the field's end is looked for.
        const char16_t* const start = m_fieldCursor;
        const char16_t* p = start;
        std::int32_t v = 0;
        while (p < m_recordEnd && p - start < 9 && *p >= u'0' && *p <= u'9')
            v = v * 10 + (*p++ - u'0');
        if (p > start && p - start <= m_fieldLimit && (p == m_recordEnd || *p == m_fieldTerminator)) {
            m_fieldCursor = p < m_recordEnd ? p + 1 : p;
            return v;
        }
        return GeneralInt(NextField());
    }
    // True while the current record has fields left (a record's last field
    // ends it; an empty one after a final terminator is not counted).
    bool FieldsLeft() const { return m_fieldCursor < m_recordEnd; }
    // Skips n fields.
    void Skip(int n = 1);
    // The next max fields at once (out[0] .. out[max - 1]): the views that
    // max calls of NextField would give, found several units at a time.
    void Fields(std::u16string_view* out, int max);
    // A field from Fields through WStrToInt, as NextInt reads it.
    std::int32_t IntOf(std::u16string_view field)
    {
        if (field.size() - 1 < 9) {
            std::int32_t v = 0;
            for (char16_t c : field) {
                if (c < u'0' || c > u'9')
                    return GeneralInt(field);
                v = v * 10 + (c - u'0');
            }
            return v;
        }
        return GeneralInt(field);
    }

    // Where the next record starts; Seek sets it (to a record's start in the
    // same text, e.g. to read one record again).
    const char16_t* Cursor() const { return m_cursor; }
    void Seek(const char16_t* at) { m_cursor = at; }
    // Reads no record that starts at or after end (which must lie just
    // after a record's terminator): a part of a text read on its own.
    void Bound(const char16_t* end) { m_end = end; }
    // True once an empty record (or the NUL) ended the table, as opposed to
    // the bound.
    bool EndedTable() const { return m_ended; }

    // True when some record or field was longer than its limit and cut.
    bool WasCut() const { return m_cut; }
    int RecordCount() const { return m_records; }

private:
    std::int32_t GeneralInt(std::u16string_view field);

    const char16_t* m_cursor;
    const char16_t* m_end = nullptr;
    bool m_ended = false;
    // The current record: [m_fieldCursor, m_recordEnd) is what is left of it.
    const char16_t* m_fieldCursor = nullptr;
    const char16_t* m_recordEnd = nullptr;
    int m_recordLimit;
    int m_fieldLimit;
    char16_t m_recordTerminator;
    char16_t m_fieldTerminator;
    char16_t* m_record; // a record with carriage returns inside, without them
    char16_t* m_field;  // NextInt's terminated copy of a field
    bool m_cut = false;
    int m_records = 0;
};

// The next field through NextInt, kept to its low 16 bits as the 16-bit
// columns are.
inline std::int16_t NextShort(CDbTableReader& r) { return static_cast<std::int16_t>(r.NextInt()); }

// Cuts text[0, length) into at most parts pieces of about equal length at
// record ends, for pieces read on their own (CDbTableReader::Bound): the
// starts of the pieces, then text + length. Reading piece after piece, and
// stopping after the first whose reader ended the table, gives the records
// a reader of the whole text gives.
std::vector<const char16_t*> DbCutAtRecords(const char16_t* text, std::size_t length, int parts,
                                            char16_t recordTerminator = u'~');
