// The package popup and its texts.
#include "client/screens/squad/packagepopup.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/core/app/pack.h"
#include "client/data/managers/shop.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"

#include <mutex>

namespace {

constexpr int kIconSlot = 5, kUnitSlot = 10;
constexpr char16_t kTitle[] = u"<font color = blue>%s</font>를 구매하여 다음의 아이템을 획득하였습니다.";
constexpr char16_t kLine[] = u"<img>career_lobby\\dot.tga</img> %s<font color = blue> %d %s</font>\n";

std::u16string PackageText(ZXStringW const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }

OBItemInfo const* FindProduct(CShop const& shop, std::int64_t number)
{
    if (number < INT32_MIN || number > INT32_MAX)
        return nullptr;
    const auto n = static_cast<std::int32_t>(number);
    if (OBItemInfo const* p = shop.FindItemInfo(n))
        return p;
    return shop.FindItemInfoByCode(n);
}

} // namespace

SPackageTexts PackagePopupTexts(CShop const& shop, std::int64_t number)
{
    SPackageTexts t;
    std::lock_guard<std::recursive_mutex> hold(shop.GetLock());
    std::u16string lines;
    if (OBItemInfo const* product = FindProduct(shop, number)) {
        const std::u16string image = PackageText(product->texts[kIconSlot]);
        if (IsPackRelativeName(image))
            t.picture = u"item\\" + image + u".tga";
        else
            LogError("[PPopupPackage] picture name of product %d refused", product->key);
        t.title = PackageText(FormatLocalized(kTitle, product->name));
        if (OBItemPackage const* package = shop.m_packages.Lookup(product->key)) {
            for (std::int32_t id : package->products) {
                OBItemInfo const* part = shop.m_items.Lookup(id);
                if (!part)
                    continue;
                const auto amount = static_cast<std::int32_t>(part->BlockU32(OBItemInfo::kQuantityAt));
                lines += PackageText(FormatLocalized(kLine, part->name, amount, part->texts[kUnitSlot]));
            }
        } else {
            LogError("can't find package info to update[%d]", product->key);
        }
    }
    t.list = lines.empty() ? PackageText(FormatLocalized(kPackageNotFound)) : lines;
    return t;
}

PPopupPackage::PPopupPackage(std::int64_t product) : Base(kPackagePopupLayout, 2), m_product(product)
{
    RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {kPackagePicture});
    RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {kPackageTitle});
    RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {kPackageList});
    RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {kPackageClose});
}

int PPopupPackage::OnInitialUpdate()
{
    const SPackageTexts t = PackagePopupTexts(*CShop::GetInstance(), m_product);
    if (CPane* picture = GetChildByIndex(kPackagePicture))
        picture->SetBkImage(t.picture, 0, 0);
    if (auto* title = GetChild<CTxtCtrl>(kPackageTitle))
        title->SetText(t.title, 1);
    if (auto* list = GetChild<CTxtCtrl>(kPackageList))
        list->SetText(t.list, 1);
    LogInfo("[PPopupPackage] package %lld shown", static_cast<long long>(m_product));
    return Base::OnInitialUpdate();
}

int PPopupPackage::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::GetIndex(id, 0) == kPackageClose && CPaneID::Length(id) >= 1) {
        Close();
        LogInfo("[PPopupPackage] closed");
        return 1;
    }
    (void)param;
    return 0;
}

void RegisterPackagePopup()
{
    RegisterDialogOpener("PPopupPackage", [](SDialogRequest const& r) {
        if (r.values.empty())
            return;
        ZRef<PPopupPackage> popup = new PPopupPackage(r.values[0]);
        if (!popup->Create())
            LogError("[PPopupPackage] the layout did not load");
    });
    RegisterInputScriptFinder("package", [](std::string const& argument) -> CPane* {
        CPane* root = CPaneMan::PublishedRoot();
        CPane* p = root ? root->GetNthDescendant<PPopupPackage>(0, true) : nullptr;
        return ShownAtChildPath(p, argument);
    });
}
