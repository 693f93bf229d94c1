// The right-hand side bar: line-type swatches and the layer list, bound to the session.
#include "app/SidePanels.h"

#include "app/QtCanvas.h"
#include "editor/CanvasInput.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
TModifiers modifiersOf(Qt::KeyboardModifiers m) {
    return TModifiers{m.testFlag(Qt::ShiftModifier), m.testFlag(Qt::ControlModifier),
                      m.testFlag(Qt::AltModifier)};
}
} // namespace

// --- swatches ---

TPaletteSwatch::TPaletteSwatch(TSV_Editor& ed, int index, QWidget* parent)
    : QWidget(parent), FEd(ed), FIndex(index) {
    setObjectName(QString("pbPallet%1").arg(index, 2, 10, QChar('0')));
    setToolTip(QString::fromStdString(lineTypeHint(index)));
    setMinimumSize(40, 14);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TPaletteSwatch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    bool black = FEd.FPaintOptions.BlackBackground;
    p.fillRect(rect(), QColor::fromRgba(black ? 0xFF000000 : 0xFFFFFFFF));
    const TDrawPallet& lt = FEd.FPallet[FIndex];
    TAlphaColor color = black ? lt.FColor_BlackMode : lt.FColor_WhiteMode;
    p.setPen(
        TQtCanvas::makePen(color, lt.FThickness * FEd.FPaintOptions.PrintLineFactor, lt.FDash));
    int h = height() / 2;
    p.drawLine(0, h, 999, h);
    if (lt.FIsSelected) {
        p.setPen(TQtCanvas::makePen(0xFFFF0000, 2, TDashStyle::Solid));
        p.drawRect(rect().adjusted(1, 1, -1, -1));
    }
    if (!lt.FIsVisible) {
        p.setPen(TQtCanvas::makePen(black ? 0xFFFFFFFF : 0xFF000000, 2, TDashStyle::Solid));
        p.drawLine(0, 0, width(), height());
        p.drawLine(0, height(), width(), 0);
    }
}

void TPaletteSwatch::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        FEd.FPallet.setSelectedPalette(FIndex);
        if (OnContextMenu)
            OnContextMenu(FIndex, event->globalPosition().toPoint());
        return;
    }
    if (event->button() == Qt::LeftButton)
        FEd.input().paletteSwatchPressed(FIndex, modifiersOf(event->modifiers()));
}

void TPaletteSwatch::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    // Double clicks used to toggle visibility; the banner tells the user the new gesture.
    FEd.FPaintOptions.DblClickLineTypeChangeDisabled = true;
    if (OnDoubleClick)
        OnDoubleClick();
}

TPalettePanel::TPalettePanel(TSV_Editor& ed, QMenu* lineTypeMenu, QWidget* parent)
    : QWidget(parent), FEd(ed) {
    setObjectName("pnlPallet");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    auto* columns = new QHBoxLayout;
    outer->addLayout(columns);
    FSwatches.resize(kLineTypeCount);
    for (int side = 0; side < 2; ++side) {
        auto* col = new QWidget(this);
        col->setObjectName(side == 0 ? "pnlPalletLeft" : "pnlPalletRight");
        auto* grid = new QGridLayout(col);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setVerticalSpacing(2);
        // Left: entries 1-5 then 11-25; right: 6-10 then 26-40. The first five rows carry
        // the digit keys that choose them.
        std::vector<int> entries;
        for (int i = 0; i < 5; ++i)
            entries.push_back(side * 5 + i);
        for (int i = 0; i < 15; ++i)
            entries.push_back(10 + side * 15 + i);
        int row = 0;
        for (int e : entries) {
            auto* sw = new TPaletteSwatch(ed, e, col);
            sw->OnContextMenu = [lineTypeMenu](int, QPoint at) {
                if (lineTypeMenu)
                    lineTypeMenu->popup(at);
            };
            sw->OnDoubleClick = [this] { FEd.view().repaintCanvas(); };
            FSwatches[size_t(e)] = sw;
            if (e < 10) {
                auto* label = new QLabel(QString("  %1").arg((e + 1) % 10), col);
                grid->addWidget(label, row, 0);
            }
            grid->addWidget(sw, row, 1);
            ++row;
        }
        columns->addWidget(col);
    }
    auto* edit = new QPushButton(QStringLiteral("Edit Palette"), this);
    edit->setObjectName("btnEditPalette");
    connect(edit, &QPushButton::clicked, this, [this] {
        if (OnEditPalette)
            OnEditPalette();
    });
    outer->addWidget(edit);
    FBlack = new QRadioButton(QStringLiteral("Black Background"), this);
    FBlack->setObjectName("rbBlackBG");
    FWhite = new QRadioButton(QStringLiteral("White Background"), this);
    FWhite->setObjectName("rbWhiteBG");
    outer->addWidget(FBlack);
    outer->addWidget(FWhite);
    for (QRadioButton* b : {FBlack, FWhite})
        connect(b, &QRadioButton::clicked, this, [this, b] {
            if (OnBackground)
                OnBackground(b == FBlack);
        });
    setBlackBackground(ed.FPaintOptions.BlackBackground);
}

void TPalettePanel::setBlackBackground(bool black) {
    FBlack->setChecked(black);
    FWhite->setChecked(!black);
    repaintSwatches();
}

void TPalettePanel::repaintSwatches() {
    for (TPaletteSwatch* s : FSwatches)
        if (s)
            s->update();
}

// --- layers ---

TLayerPanel::TLayerPanel(TSV_Editor& ed, QMenu* layerMenu, QWidget* parent)
    : QWidget(parent), FEd(ed), FModel(ed) {
    setObjectName("pnlLayers");
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(2, 2, 2, 2);
    auto* head = new QHBoxLayout;
    auto* caption = new QLabel(QStringLiteral("Layer"), this);
    caption->setObjectName("lblLayer");
    head->addWidget(caption, 1);
    auto* add = new QToolButton(this);
    add->setObjectName("btnAddLayer");
    add->setText("+");
    add->setToolTip(QStringLiteral("Add a new layer"));
    auto* del = new QToolButton(this);
    del->setObjectName("btnDeleteLayer");
    del->setText("-");
    del->setToolTip(QStringLiteral("Delete the current layer"));
    head->addWidget(add);
    head->addWidget(del);
    box->addLayout(head);
    connect(add, &QToolButton::clicked, this, [this] {
        if (OnAction)
            OnAction("actLayer_AddNewLayer");
    });
    connect(del, &QToolButton::clicked, this, [this] {
        if (OnAction)
            OnAction("actLayer_DeleteLayer");
    });

    FList = new QListWidget(this);
    FList->setObjectName("lbLayers");
    FList->setContextMenuPolicy(Qt::CustomContextMenu);
    FList->viewport()->installEventFilter(this);
    box->addWidget(FList, 1);
    connect(FList, &QListWidget::customContextMenuRequested, this, [this, layerMenu](QPoint at) {
        if (layerMenu)
            layerMenu->popup(FList->viewport()->mapToGlobal(at));
    });
    connect(FList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (FModel.FUpdating)
            return;
        // The list is rebuilt after the widget has finished with its own signal.
        if (FModel.selectionChanged(row))
            QMetaObject::invokeMethod(
                this, [this] { refresh(); }, Qt::QueuedConnection);
    });
    connect(FList, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (FModel.FUpdating)
            return;
        FModel.checkChanged(FList->row(item), item->checkState() == Qt::Checked);
        QMetaObject::invokeMethod(
            this, [this] { refresh(); }, Qt::QueuedConnection);
    });
    connect(FList, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) {
        FModel.doubleClicked();
        QMetaObject::invokeMethod(
            this, [this] { refresh(); }, Qt::QueuedConnection);
    });

    FHighlight = new QCheckBox(QStringLiteral("No layer highlight"), this);
    FHighlight->setObjectName("chkHighlightActiveLayer");
    connect(FHighlight, &QCheckBox::toggled, this, [this](bool on) {
        FEd.FLayerHighlightOff = on;
        FEd.view().repaintCanvas();
    });
    box->addWidget(FHighlight);
}

bool TLayerPanel::eventFilter(QObject* watched, QEvent* event) {
    // A press on a row's text is a row click; a press on its check box is not, so that
    // ticking a box leaves the active layer alone.
    if (watched == FList->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(event);
        QPoint pos = me->position().toPoint();
        if (QListWidgetItem* item = FList->itemAt(pos)) {
            QStyleOptionViewItem opt;
            opt.initFrom(FList);
            opt.rect = FList->visualItemRect(item);
            opt.features = QStyleOptionViewItem::HasCheckIndicator;
            QRect check =
                FList->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, FList);
            if (!check.contains(pos))
                FModel.rowClicked();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TLayerPanel::refresh() {
    FModel.refresh();
    FModel.FUpdating = true;
    FList->clear();
    for (const TLayerRow& r : FModel.rows()) {
        auto* item = new QListWidgetItem(QString::fromStdString(r.Text), FList);
        item->setData(Qt::UserRole, r.LayerId);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(r.Checked ? Qt::Checked : Qt::Unchecked);
        if (r.Independent)
            item->setForeground(QColor(Qt::red));
    }
    FList->setCurrentRow(FModel.selectedRow());
    FHighlight->setChecked(FEd.FLayerHighlightOff);
    FModel.FUpdating = false;
    if (OnCommandStates)
        OnCommandStates(FModel.commandStates());
}
