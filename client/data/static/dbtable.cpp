#include "client/data/static/dbtable.h"

#include "client/core/framework/zxstring.h"

#include <algorithm>
#if defined(__SSE2__)
#include <bit>
#include <emmintrin.h>
#endif

const char16_t* DbReadToken(const char16_t* cursor, char16_t* out, int limit, char16_t terminator, int* length,
                            bool* cut)
{
    int n = 0;
    for (;;) {
        char16_t c = *cursor;
        if (c == terminator || c == u'\n') {
            ++cursor;
            break;
        }
        if (c == 0)
            break;
        if (c != u'\r') {
            if (n < limit)
                out[n++] = c;
            else if (cut)
                *cut = true;
        }
        ++cursor;
    }
    out[n] = 0;
    if (length)
        *length = n;
    return cursor;
}

CDbTableReader::CDbTableReader(const char16_t* text, int recordLimit, int fieldLimit, char16_t recordTerminator,
                               char16_t fieldTerminator)
    : m_cursor(text ? text : u""), m_recordLimit(std::max(recordLimit, 1)), m_fieldLimit(std::max(fieldLimit, 1)),
      m_recordTerminator(recordTerminator), m_fieldTerminator(fieldTerminator),
      m_record(new char16_t[static_cast<size_t>(m_recordLimit) + 1]),
      m_field(new char16_t[static_cast<size_t>(m_fieldLimit) + 1])
{
    m_record[0] = 0;
    m_fieldCursor = m_recordEnd = m_record;
}

CDbTableReader::~CDbTableReader()
{
    delete[] m_record;
    delete[] m_field;
}

bool CDbTableReader::NextRecord()
{
    // The record's extent in the text; carriage returns are dropped from
    // it, which a view can do only for those at its end (the usual "\r\n").
    if (m_end && m_cursor >= m_end) {
        m_fieldCursor = m_recordEnd = m_record;
        return false;
    }
    const char16_t* const start = m_cursor;
    const char16_t* p = start;
    int returns = 0;
#if defined(__SSE2__)
    // Eight units at a time while none of them ends the record and the
    // block lies before the bound (the text goes on at least that far; a
    // reader of the whole text, without a bound, goes unit by unit).
    if (m_end) {
        const __m128i term = _mm_set1_epi16(static_cast<short>(m_recordTerminator));
        const __m128i lf = _mm_set1_epi16(u'\n');
        const __m128i cr = _mm_set1_epi16(u'\r');
        const __m128i nul = _mm_setzero_si128();
        for (; m_end - p >= 8; p += 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i stop =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, term), _mm_cmpeq_epi16(v, lf)), _mm_cmpeq_epi16(v, nul));
            const unsigned stopBits = static_cast<unsigned>(_mm_movemask_epi8(stop));
            if (stopBits)
                break; // the units up to the stop are counted below
            if (const unsigned crBits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(v, cr))))
                returns += std::popcount(crBits) / 2; // rare: most records end with their only one
        }
    }
#endif
    for (;; ++p) {
        const char16_t c = *p;
        if (c == m_recordTerminator || c == u'\n' || c == 0)
            break;
        returns += c == u'\r';
    }
    const char16_t* end = p;
    while (returns > 0 && end > start && end[-1] == u'\r') {
        --end;
        --returns;
    }
    int n = 0;
    if (returns == 0) {
        // The NUL that ends the text is never consumed.
        m_cursor = *p == 0 ? p : p + 1;
        n = static_cast<int>(std::min<std::ptrdiff_t>(end - start, m_recordLimit));
        m_cut = m_cut || end - start > m_recordLimit;
        m_fieldCursor = start;
    } else {
        m_cursor = DbReadToken(start, m_record, m_recordLimit, m_recordTerminator, &n, &m_cut);
        m_fieldCursor = m_record;
    }
    m_recordEnd = m_fieldCursor + n;
    if (n == 0) {
        m_ended = true;
        return false;
    }
    ++m_records;
    return true;
}

std::int32_t CDbTableReader::GeneralInt(std::u16string_view f)
{
    std::copy(f.begin(), f.end(), m_field);
    m_field[f.size()] = 0;
    return WStrToInt(m_field);
}

void CDbTableReader::Skip(int n)
{
    for (int i = 0; i < n; ++i)
        NextField();
}

void CDbTableReader::Fields(std::u16string_view* out, int max)
{
    const char16_t* const end = m_recordEnd;
    const char16_t* start = m_fieldCursor; // the field being read
    const char16_t* p = start;
    int n = 0;
    auto field = [&](const char16_t* stop) {
        std::ptrdiff_t len = stop - start;
        if (len > m_fieldLimit) {
            len = m_fieldLimit;
            m_cut = true;
        }
        out[n++] = std::u16string_view(start, static_cast<size_t>(len));
    };
#if defined(__SSE2__)
    // Eight units at a time while they lie inside the record (a record's
    // text goes on at least that far).
    const __m128i term = _mm_set1_epi16(static_cast<short>(m_fieldTerminator));
    for (; n < max && end - p >= 8; p += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // One bit per unit: the low byte's.
        unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(v, term))) & 0x5555u;
        while (bits && n < max) {
            const char16_t* at = p + std::countr_zero(bits) / 2;
            field(at);
            start = at + 1;
            bits &= bits - 1;
        }
    }
#endif
    for (; n < max && p < end; ++p)
        if (*p == m_fieldTerminator) {
            field(p);
            start = p + 1;
        }
    if (n < max) {
        // The last field runs to the record's end; any after it are empty.
        field(end);
        start = end;
        while (n < max)
            out[n++] = std::u16string_view(end, 0);
    }
    m_fieldCursor = start;
}

std::vector<const char16_t*> DbCutAtRecords(const char16_t* text, std::size_t length, int parts,
                                            char16_t recordTerminator)
{
    const char16_t* const end = text + length;
    parts = std::max(parts, 1);
    std::vector<const char16_t*> cuts(static_cast<std::size_t>(parts) + 1, end);
    cuts[0] = text;
    for (std::size_t i = 1; i < static_cast<std::size_t>(parts); ++i) {
        // Every terminator ends a record (values cannot hold one).
        const char16_t* q = std::max(text + length * i / static_cast<std::size_t>(parts), cuts[i - 1]);
        while (q < end && *q != recordTerminator && *q != u'\n')
            ++q;
        cuts[i] = q < end ? q + 1 : q;
    }
    return cuts;
}
