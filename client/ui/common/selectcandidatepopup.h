/*
 * Builds the popup as a template over the record type T, with a list and a row type to match. The
 * popup's constructor registers the children, and OnInitialUpdate fills the texts and puts a copy
 * of each candidate in the list. When a row gets its record, it looks up its parents for the popup
 * and has it draw the picture through the virtual DrawCandidate. The confirm button sends the
 * popup's kind and the selected index, then closes the popup.
 */
#pragma once
// The popup that offers a few reward candidates of which the user picks one:
// a centred, draggable dialog with a dimmer, a title and two text lines, a
// three-row list of candidates and a confirm button that sends the choice.
#include "client/core/app/clientapp.h"
#include "client/data/managers/handlerrecords.h"
#include "client/net/clientsocket.h"
#include "client/net/packet.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/txtctrl.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr char16_t kSelectCandidateLayout[] = u"xml\\_selectcandidatepopup.xml";
constexpr char16_t kSpecialMatchCandidateLayout[] = u"xml\\_selectcandidatespecialmatch.xml";
constexpr int kSelectCandidateLayoutFlags = 2;
constexpr std::uint16_t kCandidateChoiceMessage = 126;
constexpr std::uint8_t kSpecialMatchCandidateKind = 2;
constexpr char16_t kChooseCandidateFirst[] = u"아이템을 선택해주십시오.";

// Children of the popup by index.
enum : int {
    // These indices are also the static ids under which the constructor registers the children, so
    // the two must change together.
    kCandidateList = 1,
    kCandidateTitle = 2,
    kCandidateFirstText = 3,
    kCandidateSecondText = 4,
    kCandidateConfirm = 5,
    kCandidateExtra = 6,
    kCandidateExtraImage = 7,
    // A number of rows, not a child index; that it equals kCandidateFirstText means nothing.
    kCandidateRows = 3,
};

// Declared ahead because the row below casts its parents to the popup, whose definition needs the
// list and so the row.
template <class T>
class TSelectCandidatePopup;

// Gives each child class a plain creator function to register; C needs a default constructor.
template <class C>
CPane* MakeCandidateChild()
{
    return new C();
}

// A list row: a button (child 0) and the candidate's picture (child 1),
// drawn by the popup that holds the list.
template <class T>
class TSelectCandidateListItem : public CInrCtrl {
public:
    TSelectCandidateListItem()
    {
        RegisterChildCreator(&MakeCandidateChild<CBtnCtrl>, SStaticID {0});
        RegisterChildCreator(&MakeCandidateChild<CImgCtrl>, SStaticID {1});
    }
    int OnChildItemData(CPaneID* id, std::intptr_t param) override
    {
        // Data routed past this row is a descendant's, not the row's own.
        auto* record = dynamic_cast<T*>(reinterpret_cast<CTRLDATA*>(param));
        // The cast yields null for a zero param or a record of another type, and such data goes to
        // the base undrawn.
        if (!id && record) {
            // Climbs until a parent is the popup for this T, since the list lies between the two;
            // the row needs no stored pointer to it.
            for (CPane* p = GetParent(); p; p = p->GetParent()) {
                if (auto* popup = dynamic_cast<TSelectCandidatePopup<T>*>(p)) {
                    popup->DrawCandidate(GetChildByIndex(1), *record);
                    break;
                }
            }
        }
        return CInrCtrl::OnChildItemData(id, param);
    }
};

template <class T>
class TSelectCandidateList : public TSelCtrl<T> {
public:
    TSelectCandidateList()
    {
        // Rows get the ids 0, 1 and 2.
        for (int i = 0; i < kCandidateRows; ++i)
            this->RegisterChildCreator(&MakeCandidateChild<TSelectCandidateListItem<T>>, SStaticID {i});
    }
};

template <class T>
class TSelectCandidatePopup : public TPartedInitPane<TShadowPane<COBDialog>> {
    using Base = TPartedInitPane<TShadowPane<COBDialog>>;

public:
    TSelectCandidatePopup(std::u16string layout, std::uint8_t kind, std::u16string title, std::u16string firstText,
                          std::u16string secondText, std::vector<T> candidates)
        : Base(std::move(layout), kSelectCandidateLayoutFlags), m_kind(kind), m_title(std::move(title)),
          m_firstText(std::move(firstText)), m_secondText(std::move(secondText)), m_candidates(std::move(candidates))
    {
        RegisterChildCreator(&MakeCandidateChild<CImgCtrl>, SStaticID {0});
        RegisterChildCreator(&MakeCandidateChild<TSelectCandidateList<T>>, SStaticID {kCandidateList});
        // Covers the ids 2, 3 and 4, and so relies on the three text indices staying consecutive.
        for (int i = kCandidateTitle; i <= kCandidateSecondText; ++i)
            RegisterChildCreator(&MakeCandidateChild<CTxtCtrl>, SStaticID {i});
        RegisterChildCreator(&MakeCandidateChild<CBtnCtrl>, SStaticID {kCandidateConfirm});
        RegisterChildCreator(&MakeCandidateChild<CBtnCtrl>, SStaticID {kCandidateExtra});
        RegisterChildCreator(&MakeCandidateChild<CImgCtrl>, SStaticID {kCandidateExtraImage});
    }

    // Draws a candidate on its row's picture; the forms say how.
    virtual void DrawCandidate(CPane* image, const T& candidate) = 0;

    int OnInitialUpdate() override
    {
        SetText(kCandidateTitle, m_title);
        SetText(kCandidateFirstText, m_firstText);
        SetText(kCandidateSecondText, m_secondText);
        // The list gets its own heap copies in the order of m_candidates, so a selected index
        // means the same candidate in both.
        if (TSelectCandidateList<T>* list = List()) {
            for (const T& c : m_candidates)
                list->Items().Add(ZRef<T>(new T(c)));
            // Refreshed once, after the last item is in.
            list->RefreshItems(1);
        }
        return Base::OnInitialUpdate();
    }

    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override
    {
        // Clicks on anything but the confirm button, including those from deeper descendants, are
        // left to the base.
        if (DirectChildIndex(id) != kCandidateConfirm) {
            Base::OnChildBtnClicked(id, param);
            return 0;
        }
        TSelectCandidateList<T>* list = List();
        // A missing list counts as no selection: -1 fails the first test below, so ItemCount is
        // not called on null. With three candidates 0 to 2 pass, while -1 and 3 bring up the
        // message and leave the popup open.
        const int chosen = list ? list->GetCurSel() : -1;
        if (chosen < 0 || chosen >= list->ItemCount()) {
            ShowMessageBox(Localized(kChooseCandidateFirst), 1);
            return 1;
        }
        // The kind byte comes first, then the zero-based index in 32 bits: the third candidate of
        // a special match goes out as 2 and 2.
        CSendPacket p(kCandidateChoiceMessage);
        p.WriteU8(m_kind);
        p.WriteU32(static_cast<std::uint32_t>(chosen));
        if (CClientSocket* socket = CClientSocket::Peek())
            socket->SendPacket(p);
        Close();
        return 1;
    }

    std::uint8_t Kind() const { return m_kind; }
    const std::vector<T>& Candidates() const { return m_candidates; }

protected:
    // Can be null, and both callers check for it.
    TSelectCandidateList<T>* List() { return GetChild<TSelectCandidateList<T>>(kCandidateList); }
    void SetText(int index, const std::u16string& text)
    {
        if (auto* t = GetChild<CTxtCtrl>(index))
            t->SetText(text, 1);
    }

private:
    // Tells the receiver which form of the popup the index belongs to.
    std::uint8_t m_kind;
    std::u16string m_title, m_firstText, m_secondText;
    std::vector<T> m_candidates;
};

// The reward choice after a won special match.
class CSelectCandidatePopupSpecialMatch : public TSelectCandidatePopup<STierItemList::STierItem> {
public:
    CSelectCandidatePopupSpecialMatch(std::u16string header, std::u16string instruction, std::u16string hint,
                                      std::vector<STierItemList::STierItem> candidates);
    ~CSelectCandidatePopupSpecialMatch() override;
    void DrawCandidate(CPane* image, const STierItemList::STierItem& candidate) override;
};
