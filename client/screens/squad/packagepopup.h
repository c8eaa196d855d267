#pragma once
// The package popup: after the purchase of a package product (kind 89) it
// shows the package's picture, a line naming the package and one line per
// item the package holds, and closes on its button. It sends nothing.
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/closepane.h"

#include <cstdint>
#include <string>

class CShop;

constexpr char16_t kPackagePopupLayout[] = u"xml\\_popup_package.xml";
enum : int {
    kPackageImage = 0,
    kPackagePicture = 1,
    kPackageTitle = 2,
    kPackageList = 3,
    kPackageClose = 4,
};
constexpr char16_t kPackageNotFound[] = u"패키지아이템을 찾을 수 없습니다.";

// What the popup shows of a product: the picture's path (empty when the
// catalogue's image name would leave the pack data), the title and the
// item list. The number is the product id; the purchase answers that open
// the popup name the package by its item code, which is taken when no
// product has that id.
struct SPackageTexts {
    std::u16string picture, title, list;
};
SPackageTexts PackagePopupTexts(CShop const& shop, std::int64_t product);

class PPopupPackage : public TPartedInitPane<TShadowPane<COBDialog>> {
    using Base = TPartedInitPane<TShadowPane<COBDialog>>;

public:
    explicit PPopupPackage(std::int64_t product);
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    std::int64_t Product() const { return m_product; }

private:
    std::int64_t m_product;
};

// Registers the popup's opener ("PPopupPackage" with the number) and the
// input scripts' finder ("package").
void RegisterPackagePopup();
