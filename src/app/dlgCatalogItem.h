#pragma once

#include "library/CatalogItemImage.h"

#include <QDialog>
#include <QImage>

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class TCatalogImageView;
class TSV_Catalog;
class TSV_Prompts;

// One leather of the catalog: its name, links, price and the texture cut from a photo.
// The photo is shown at one pixel per pixel times the view scale; the red dashed frame is
// the part that becomes the texture, and the white cross is a ruler of the given length
// at the DPI in the box, to lay over a ruler photographed with the leather: stretching a
// line of the cross over the photographed length sets the DPI. The photo can be turned;
// it is always turned from the picture as loaded, so turning back and forth loses nothing.
class TfrmCatalogItem : public QDialog {
public:
    explicit TfrmCatalogItem(TSV_Prompts& prompts, QWidget* parent = nullptr);

    // The leather's values into the controls; its texture becomes the picture, wholly
    // selected.
    void setItem(const TSV_Catalog& item);
    // The controls' values into `item`; the texture is the selected part of the turned
    // picture, at the dialog's DPI. Only after OK was accepted.
    void writeTo(TSV_Catalog& item) const;
    // Shows the dialog modally on `item`; true on OK, with the item updated.
    bool run(TSV_Catalog& item);

    // A picture as if imported; the selection starts anew (Reset).
    void setPicture(const QImage& picture);
    // Asks for a picture file and loads it; a file that does not read is reported and
    // changes nothing.
    void importPicture();
    const QImage& turnedPicture() const { return FTurned; }
    const TCatalogItemImage& image() const { return FImage; }
    void setSelection(TRectF r);
    // The part of the turned picture the scroll area shows, in its pixels.
    TRectF visiblePart() const;

    // OK needs a name and a picture; without them the reason is shown and the dialog
    // stays open.
    void accept() override;

private:
    friend class TCatalogImageView;
    void rotationChanged(double degrees);
    void scaleChanged(double scale);
    void dpiFromModel();
    void pictureChanged();

    TSV_Prompts& FPrompts;
    TCatalogItemImage FImage;
    QImage FLoaded; // as read; every turn starts from it
    QImage FTurned;

    QLineEdit* FName = nullptr;
    QLineEdit* FURL = nullptr;
    QPlainTextEdit* FMemo = nullptr;
    QComboBox* FCategory = nullptr;
    QDoubleSpinBox* FPrice = nullptr;
    QLineEdit* FUnit = nullptr;
    QDoubleSpinBox* FDpi = nullptr;
    QDoubleSpinBox* FScale = nullptr;
    QDoubleSpinBox* FRotation = nullptr;
    QDoubleSpinBox* FRuler = nullptr;
    QScrollArea* FScroll = nullptr;
    TCatalogImageView* FView = nullptr;
};
