/*
 * Shows the leather catalog in three levels: shops in one combo box, the brands of the chosen shop
 * in another, and the leathers of the chosen brand as a list of swatches. Filling cascades:
 * refresh fills the shops and calls fillBrands, which calls fillLeathers, which calls showDetails.
 * FFilling is raised around each fill, so the signals that clearing and refilling emit do not
 * restart the cascade halfway. The chosen shop is kept in the catalog commands by GUID. The brand
 * and the leather are kept only by their position in the widgets. Row 0 of the leather list is a
 * placeholder meaning no leather, so list rows run one ahead of FLeatherList.
 */
#include "app/CatalogPanel.h"

#include "app/DialogControls.h"
#include "app/dlgCatalogItem.h"

#include "editor/CatalogCommands.h"
#include "editor/SV_Editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

constexpr int kSwatchPx = 60;

// The placeholder's swatch: grey, crossed by two black diagonals.
QIcon placeholderIcon() {
    QImage img(50, 50, QImage::Format_ARGB32);
    img.fill(QColor(0x80, 0x80, 0x80));
    QPainter p(&img);
    p.setPen(QPen(Qt::black, 1.5));
    p.drawLine(0, 0, 50, 50);
    p.drawLine(50, 0, 0, 50);
    return QIcon(QPixmap::fromImage(img));
}

QIcon swatchIcon(const TSV_Catalog& item) {
    QImage img;
    if (item.hasTexture())
        img.loadFromData(reinterpret_cast<const uchar*>(item.png().data()), int(item.png().size()));
    // An item without a texture, or with PNG bytes that do not decode, gets the crossed grey
    // placeholder.
    if (img.isNull())
        return placeholderIcon();
    // The image is scaled so that it covers the square while keeping its shape: 200x100 becomes
    // 120x60.
    return QIcon(QPixmap::fromImage(img.scaled(kSwatchPx, kSwatchPx, Qt::KeepAspectRatioByExpanding,
                                               Qt::SmoothTransformation)));
}

// Name, address and memo of a shop or a brand; false when cancelled.
bool editInfo(QWidget* parent, const QString& caption, TCatalogInfo& info) {
    QDialog dlg(parent);
    dlg.setWindowTitle(caption);
    auto* form = new QFormLayout(&dlg);
    auto* name = new QLineEdit(qs(info.Name));
    auto* url = new QLineEdit(qs(info.URL));
    auto* memo = new QPlainTextEdit(qs(info.Memo));
    form->addRow(QStringLiteral("Name:"), name);
    form->addRow(QStringLiteral("URL:"), url);
    form->addRow(QStringLiteral("Memo:"), memo);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    // On cancel, info is left exactly as it came in.
    if (dlg.exec() != QDialog::Accepted)
        return false;
    info.Name = name->text().toStdString();
    info.URL = url->text().toStdString();
    info.Memo = memo->toPlainText().toStdString();
    return true;
}

// The leather's values and its texture, cut from a photo in the leather dialog; false when
// cancelled.
bool editLeatherValues(QWidget* parent, TSV_Editor& ed, TSV_Catalog& v) {
    TfrmCatalogItem dlg(ed.prompts(), parent);
    translateDialog(dlg, ed.FMultiLang, ed.FLangID);
    return dlg.run(v);
}

// The question before a deletion: the message, a line break and the name; true for Yes.
bool confirmDelete(TSV_Editor& ed, const char* key, const char* english, const std::string& name) {
    return ed.prompts().ask(key, ed.text(key, english) + "\n" + name, false) == TPromptAnswer::Yes;
}

QString link(const std::string& url, const std::string& caption) {
    if (url.empty())
        return qs(caption);
    // With no caption, the URL itself is the link text. Both parts are HTML-escaped because the
    // labels show rich text.
    return QStringLiteral("<a href=\"%1\">%2</a>")
        .arg(qs(url).toHtmlEscaped(), qs(caption.empty() ? url : caption).toHtmlEscaped());
}

} // namespace

TCatalogPanel::TCatalogPanel(TSV_Editor& ed, QWidget* parent) : QWidget(parent), FEd(ed) {
    setObjectName("tabTop_Leather");
    auto* box = new QVBoxLayout(this);
    // The combo is taken by reference, so each call stores the new box in the member it is given.
    auto row = [&](const char* labelName, const char* caption, QComboBox*& combo,
                   std::function<void()> add, std::function<void()> remove) {
        auto* line = new QHBoxLayout;
        auto* label = new QLabel(QString::fromLatin1(caption));
        label->setObjectName(QString::fromLatin1(labelName));
        line->addWidget(label);
        combo = new QComboBox;
        line->addWidget(combo, 1);
        auto* plus = new QPushButton(QStringLiteral("+"));
        auto* minus = new QPushButton(QStringLiteral("-"));
        plus->setFixedWidth(28);
        minus->setFixedWidth(28);
        line->addWidget(plus);
        line->addWidget(minus);
        connect(plus, &QPushButton::clicked, this, std::move(add));
        connect(minus, &QPushButton::clicked, this, std::move(remove));
        box->addLayout(line);
    };
    row(
        "lblLeatherShop", "Shop:", FShops, [this] { addShop(); }, [this] { deleteShop(); });
    row(
        "lblLeatherBrand", "Brand:", FBrands, [this] { addBrand(); }, [this] { deleteBrand(); });
    FShops->setObjectName("cmbShop");
    FBrands->setObjectName("cmbBrand");

    auto* leatherLine = new QHBoxLayout;
    auto* leatherLabel = new QLabel(QStringLiteral("Leather:"));
    leatherLabel->setObjectName("lblLeatherItem");
    leatherLine->addWidget(leatherLabel, 1);
    auto tool = [&](const char* name, const char* caption, std::function<void()> work) {
        auto* b = new QPushButton(QString::fromLatin1(caption));
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, std::move(work));
        leatherLine->addWidget(b);
    };
    tool("btnAddLeather", "+", [this] { addLeather(); });
    tool("miLeather_Edit", "Edit...", [this] { editLeather(); });
    tool("miLeather_Delete", "Delete", [this] { deleteLeather(); });
    tool("miLeather_MoveUp", "Move Up", [this] { moveLeather(-1); });
    tool("miLeather_MoveDown", "Move Down", [this] { moveLeather(+1); });
    box->addLayout(leatherLine);

    FLeathers = new QListWidget;
    FLeathers->setObjectName("lstLeather");
    FLeathers->setIconSize(QSize(kSwatchPx, kSwatchPx));
    box->addWidget(FLeathers, 1);
    FShopLink = new QLabel;
    FBrandLink = new QLabel;
    FPrice = new QLabel;
    FDescription = new QLabel;
    FDescription->setWordWrap(true);
    // Links in these labels open in the desktop's default handler.
    for (QLabel* l : {FShopLink, FBrandLink, FPrice}) {
        l->setTextFormat(Qt::RichText);
        connect(l, &QLabel::linkActivated, this,
                [](const QString& url) { QDesktopServices::openUrl(QUrl(url)); });
        box->addWidget(l);
    }
    box->addWidget(FDescription);
    auto check = [&](const char* name, const char* caption, bool& flag) {
        auto* c = new QCheckBox(QString::fromLatin1(caption));
        c->setObjectName(QString::fromLatin1(name));
        c->setChecked(flag);
        // The flag is a reference into the editor's paint options, so a toggle changes what the
        // canvas draws, and the canvas is repainted at once.
        connect(c, &QCheckBox::toggled, this, [this, &flag](bool on) {
            flag = on;
            FEd.view().repaintCanvas();
        });
        box->addWidget(c);
    };
    check("chkSimulatorOn", "Show leather simulation", FEd.FPaintOptions.SimulatorOn);
    check("chkFillOn", "Show filled shapes", FEd.FPaintOptions.FillOn);

    connect(FShops, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (FFilling)
            return;
        // An index outside the list, such as -1 after a clear, selects the empty GUID, meaning no
        // shop.
        FEd.catalog().FSelectedShop =
            i >= 0 && size_t(i) < FShopIds.size() ? FShopIds[size_t(i)] : TGuid();
        fillBrands();
    });
    connect(FBrands, &QComboBox::currentIndexChanged, this, [this] {
        if (!FFilling)
            fillLeathers();
    });
    connect(FLeathers, &QListWidget::currentRowChanged, this, [this] {
        if (!FFilling)
            showDetails();
    });
    // Only a click assigns a leather. Moving the current row, for example with the keys, just
    // updates the details.
    connect(FLeathers, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { swatchClicked(FLeathers->row(item)); });
    refresh();
}

TSV_CatalogShop* TCatalogPanel::shop() const {
    return FEd.catalog().selectedShop();
}

TSV_CatalogGroup* TCatalogPanel::brand() const {
    const int i = FBrands->currentIndex();
    return i >= 0 && size_t(i) < FBrandList.size() ? FBrandList[size_t(i)] : nullptr;
}

TSV_Catalog* TCatalogPanel::leather() const {
    const int row = FLeathers->currentRow();
    // Row 0 is the placeholder, so row 3 maps to FLeatherList[2], and row 0 maps to null.
    return row >= 1 && size_t(row) <= FLeatherList.size() ? FLeatherList[size_t(row - 1)] : nullptr;
}

void TCatalogPanel::refresh() {
    TCatalogCommands& cat = FEd.catalog();
    // While FFilling is set, the signals emitted by clear, addItem and setCurrentIndex are
    // ignored.
    FFilling = true;
    FShops->clear();
    FShopIds.clear();
    int chosen = -1;
    for (const auto& s : cat.dict().FShops) {
        if (s->FGUID == cat.FSelectedShop)
            chosen = int(FShopIds.size());
        FShopIds.push_back(s->FGUID);
        FShops->addItem(qs(s->FName));
    }
    // If the remembered shop is no longer listed, or none was chosen, the first shop is taken.
    // With no shops, -1 is used.
    if (chosen < 0 && !FShopIds.empty())
        chosen = 0;
    FShops->setCurrentIndex(chosen);
    // Written back so that FSelectedShop always names a listed shop or is empty.
    cat.FSelectedShop = chosen >= 0 ? FShopIds[size_t(chosen)] : TGuid();
    FFilling = false;
    fillBrands();
}

void TCatalogPanel::fillBrands() {
    FFilling = true;
    // The current brand is read before the clear, so it is chosen again if it still belongs to the
    // shop; otherwise the first brand is chosen.
    const TSV_CatalogGroup* keep = brand();
    FBrands->clear();
    FBrandList.clear();
    int chosen = 0;
    if (TSV_CatalogShop* s = shop())
        for (const auto& g : s->FItems) {
            if (g.get() == keep)
                chosen = int(FBrandList.size());
            FBrandList.push_back(g.get());
            FBrands->addItem(qs(g->FName));
        }
    FBrands->setCurrentIndex(FBrandList.empty() ? -1 : chosen);
    FFilling = false;
    fillLeathers();
}

void TCatalogPanel::fillLeathers() {
    FFilling = true;
    // The row is kept by position, not by leather. After a brand change, the same row number is
    // chosen if the new list is long enough; otherwise the placeholder is.
    const int row = FLeathers->currentRow();
    FLeathers->clear();
    FLeatherList.clear();
    FLeathers->addItem(new QListWidgetItem(placeholderIcon(), QStringLiteral("-")));
    if (TSV_CatalogGroup* g = brand())
        for (const auto& item : g->FItems) {
            FLeatherList.push_back(item.get());
            FLeathers->addItem(new QListWidgetItem(swatchIcon(*item), qs(item->FName)));
        }
    FLeathers->setCurrentRow(row >= 0 && row < FLeathers->count() ? row : 0);
    FFilling = false;
    showDetails();
}

void TCatalogPanel::showDetails() {
    const TSV_CatalogShop* s = shop();
    const TSV_CatalogGroup* g = brand();
    const TSV_Catalog* item = leather();
    FShopLink->setText(s ? link(s->FURL, s->FName) : QString());
    FShopLink->setToolTip(s ? qs(s->FMemo) : QString());
    FBrandLink->setText(g ? link(g->FURL, g->FName) : QString());
    FBrandLink->setToolTip(g ? qs(g->FMemo) : QString());
    // A positive unit price is shown with its unit. Otherwise the label shows the item's URL as a
    // link.
    if (item && item->FUnitPrice > 0)
        FPrice->setText(QString::number(double(item->FUnitPrice)) + " " + qs(item->FUnitStr));
    else
        FPrice->setText(item ? link(item->FURL, item->FURL) : QString());
    // The description comes from the first non-empty memo among the leather, then the brand;
    // failing both, it is the shop's memo.
    const std::string memo = item && !item->FMemo.empty() ? item->FMemo
                             : g && !g->FMemo.empty()     ? g->FMemo
                             : s                          ? s->FMemo
                                                          : std::string();
    FDescription->setText(qs(memo));
}

void TCatalogPanel::swatchClicked(int row) {
    // Valid rows are 0 through the number of leathers, because of the placeholder row.
    if (row < 0 || row > int(FLeatherList.size()))
        return;
    // A click on the placeholder assigns the empty GUID, which takes the leather away.
    const TGuid guid = row == 0 ? TGuid() : FLeatherList[size_t(row - 1)]->FGUID;
    FEd.catalog().assignLeather(guid);
    FEd.view().repaintCanvas();
}

void TCatalogPanel::addShop() {
    TCatalogInfo info;
    if (!editInfo(this, QStringLiteral("Shop"), info))
        return;
    // The new shop is selected before refresh, so refresh picks it out of the rebuilt list.
    FEd.catalog().FSelectedShop = FEd.catalog().addShop(info).FGUID;
    refresh();
}

void TCatalogPanel::addBrand() {
    TCatalogInfo info;
    if (!shop()) {
        FEd.showError("catalogMakeShopFirst", "Please make a shop first.");
        return;
    }
    if (!editInfo(this, QStringLiteral("Brand"), info))
        return;
    TSV_CatalogGroup* added = FEd.catalog().addBrand(shop(), info);
    fillBrands();
    // The refilled list is searched for the new brand's pointer. Choosing it fires the index
    // signal, which refills the leathers.
    for (size_t i = 0; i < FBrandList.size(); ++i)
        if (FBrandList[i] == added)
            FBrands->setCurrentIndex(int(i));
}

void TCatalogPanel::addLeather() {
    if (!shop()) {
        FEd.showError("catalogMakeShopFirst", "Please make a shop first.");
        return;
    }
    if (!brand()) {
        FEd.showError("catalogMakeBrandFirst", "Please make a brand first.");
        return;
    }
    auto item = std::make_unique<TSV_Catalog>();
    if (!editLeatherValues(this, FEd, *item))
        return;
    FEd.catalog().addLeather(shop(), brand(), std::move(item));
    fillLeathers();
    // The new leather is shown by choosing the last row of the list.
    FLeathers->setCurrentRow(FLeathers->count() - 1);
}

void TCatalogPanel::editLeather() {
    TSV_Catalog* item = leather();
    if (!item)
        return;
    // The dialog edits a clone, so a cancel leaves the stored leather untouched.
    std::unique_ptr<TSV_Catalog> values = item->clone();
    if (!editLeatherValues(this, FEd, *values))
        return;
    FEd.catalog().editLeather(*item, *values);
    fillLeathers();
    FEd.view().repaintCanvas();
}

void TCatalogPanel::deleteShop() {
    TSV_CatalogShop* s = shop();
    if (!s)
        return;
    if (!confirmDelete(FEd, "deleteCatalog",
                       "Are you sure to delete the following catalog?(WARNING: All the items "
                       "in this catalog are also deleted!!)",
                       s->FName))
        return;
    FEd.catalog().deleteShop(*s);
    // The selection is cleared so that refresh falls back to the first remaining shop.
    FEd.catalog().FSelectedShop = TGuid();
    refresh();
}

void TCatalogPanel::deleteBrand() {
    TSV_CatalogGroup* g = brand();
    if (!g)
        return;
    if (!confirmDelete(FEd, "deleteCatalog",
                       "Are you sure to delete the following catalog?(WARNING: All the items "
                       "in this catalog are also deleted!!)",
                       g->FName))
        return;
    FEd.catalog().deleteBrand(*g);
    fillBrands();
}

void TCatalogPanel::deleteLeather() {
    TSV_Catalog* item = leather();
    if (!item) // the placeholder is no leather
        return;
    if (!confirmDelete(FEd, "deleteLeather", "Are you sure to delete the following leather?",
                       item->FName))
        return;
    FEd.catalog().deleteLeather(*item);
    fillLeathers();
}

void TCatalogPanel::moveLeather(int step) {
    TSV_Catalog* item = leather();
    if (!item || !FEd.catalog().moveLeather(*item, step))
        return;
    // The target row is worked out before refilling: row 2 moved by -1 gives row 1. It then
    // overrides the row that fillLeathers restores.
    const int row = FLeathers->currentRow() + step;
    fillLeathers();
    FLeathers->setCurrentRow(row);
}
