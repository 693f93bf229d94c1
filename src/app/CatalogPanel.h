#pragma once

#include "infra/Guid.h"

#include <QWidget>

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class TSV_Catalog;
class TSV_CatalogGroup;
class TSV_CatalogShop;
class TSV_Editor;

// The leather catalog beside the drawing: the shop and brand chosen in two lists, the
// brand's leathers as swatches with their pictures, and the chosen leather's links,
// price and description. Clicking a swatch gives that leather to the selected closed
// shapes (the first swatch, "-", takes it off). Every change goes through the session's
// catalog commands, which mark the shop to be written.
class TCatalogPanel : public QWidget {
public:
    TCatalogPanel(TSV_Editor& ed, QWidget* parent = nullptr);

    // The lists rebuilt from the catalog (after an import or an update).
    void refresh();
    TSV_CatalogShop* shop() const;
    TSV_CatalogGroup* brand() const;
    // The leather of the chosen swatch; nullptr for the placeholder or none.
    TSV_Catalog* leather() const;
    QListWidget* swatches() const { return FLeathers; }

    // The buttons' work, for the buttons and tests.
    void addShop();
    void addBrand();
    void addLeather();
    void editLeather();
    void deleteShop();
    void deleteBrand();
    void deleteLeather();
    void moveLeather(int step);
    // A swatch was clicked: the selection takes its leather.
    void swatchClicked(int row);

private:
    void fillBrands();
    void fillLeathers();
    void showDetails();

    TSV_Editor& FEd;
    QComboBox* FShops;
    QComboBox* FBrands;
    QListWidget* FLeathers;
    QLabel* FShopLink;
    QLabel* FBrandLink;
    QLabel* FPrice;
    QLabel* FDescription;
    std::vector<TGuid> FShopIds;
    std::vector<TSV_CatalogGroup*> FBrandList;
    std::vector<TSV_Catalog*> FLeatherList; // row i + 1 is FLeatherList[i]
    bool FFilling = false;
};
