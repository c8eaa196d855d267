// The collect-word event dialog and its letter tiles.
#include "client/ui/notice/collectword.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/core/framework/zutil.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"

namespace {

constexpr std::uint32_t kColours[kCollectWordColours] = {0xFFB30000, 0xFFF97801, 0xFFF2B600, 0xFF6FC400, 0xFF0B9F01,
                                                         0xFF2BBFDD, 0xFF0174B0, 0xFF1C356E, 0xFF863D82, 0xFFFB8FBF};

void SetColouredText(CPane* pane, std::u16string const& text, std::uint32_t colour)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(pane)) {
        t->SetFontColor(colour);
        t->SetText(text, 1);
    }
}

void SetImageState(CPane* pane, int state)
{
    if (auto* img = dynamic_cast<CImgCtrl*>(pane))
        img->TStateTrigger<int>::SetState(state);
}

} // namespace

std::uint32_t CollectWordColour(int position)
{
    return kColours[(position % kCollectWordColours + kCollectWordColours) % kCollectWordColours];
}

CCollectWordEventDialog::CCollectWordEventDialog(std::uint32_t letterIndex, std::u16string letters,
                                                 std::vector<std::uint32_t> counts, std::u16string word)
    : Base(kCollectWordLayout, kCollectWordLayoutFlags), m_letterIndex(letterIndex), m_letters(std::move(letters)),
      m_counts(std::move(counts)), m_word(std::move(word))
{
}

int CCollectWordEventDialog::OnInitialUpdate()
{
    const PANERECT self = GetRect();
    const int width = self.right - self.left;
    const int length = static_cast<int>(m_word.size());
    int style = -1;
    for (int i = 0; i < length; ++i) {
        if (m_word[static_cast<std::size_t>(i)] == u' ')
            continue;
        ZRef<CCollectWordLetterPane> tile = new CCollectWordLetterPane();
        if (!OpenPaneFromLayout(tile.get(), kCollectWordLetterLayout, this, 1, 1)) {
            LogError("[CCollectWordEventDialog] the letter tile did not load");
            break;
        }
        m_tiles.push_back(tile);
        style = RandomInRange(kCollectWordTileStyles, 0);
        SetImageState(tile->GetChildByIndex(kTileStyle), style);
        const PANERECT r = tile->GetRect();
        const int n = r.right - r.left;
        tile->SetPosition(n * i + (width - n * length) / 2, kCollectWordTileY, 0);
    }
    if (style >= 0)
        SetImageState(GetChildByIndex(kCollectWordBackground), style);
    UpdateAll();
    return Base::OnInitialUpdate();
}

void CCollectWordEventDialog::OnUpdate()
{
    Base::OnUpdate();
    const bool known = m_letterIndex < m_letters.size();
    const char16_t letter = known ? m_letters[m_letterIndex] : u' ';
    // A letter index past the letters names no letter: nothing is shown.
    SetColouredText(GetChildByIndex(kCollectWordLetter), known ? std::u16string(1, letter) : std::u16string(),
                    CollectWordColour(static_cast<int>(m_letterIndex)));
    if (auto* t = GetChild<CTxtCtrl>(kCollectWordSentence)) {
        const ZXStringW s = FormatLocalized(kCollectWordWonText, static_cast<int>(letter));
        t->SetText(std::u16string_view(s.c_str(), static_cast<std::size_t>(s.GetLength())), 1);
    }
    if (auto* t = GetChild<CTxtCtrl>(kCollectWordPage))
        t->SetText(Localized(kCollectWordPageText), 1);
    for (std::size_t i = 0; i < m_tiles.size(); ++i) {
        CPane* tile = m_tiles[i].get();
        // Tiles past the letters (the word holds more) show neither.
        if (i < m_letters.size())
            SetColouredText(tile->GetChildByIndex(kTileLetter), std::u16string(1, m_letters[i]),
                            CollectWordColour(static_cast<int>(i)));
        else
            SetColouredText(tile->GetChildByIndex(kTileLetter), u"", CollectWordColour(static_cast<int>(i)));
        if (auto* count = tile->GetChild<CTxtCtrl>(kTileCount)) {
            if (i < m_counts.size())
                count->SetTextInt(static_cast<int>(m_counts[i]));
            else
                count->SetText(u"", 1);
        }
    }
}

int CCollectWordEventDialog::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (DirectChildIndex(id) == kCollectWordClose) {
        Close();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

bool OpenCollectWordDialog(std::uint32_t letterIndex, std::u16string letters, std::vector<std::uint32_t> counts,
                           std::u16string word)
{
    ZRef<CCollectWordEventDialog> d =
        new CCollectWordEventDialog(letterIndex, std::move(letters), std::move(counts), std::move(word));
    return d->Create() != 0;
}
