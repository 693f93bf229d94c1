#include "app/DialogControls.h"

#include "infra/LengthUnits.h"
#include "infra/MultiLang.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QVariant>

#include <algorithm>
#include <utility>
#include <vector>

TNumberBoxKeys::TNumberBoxKeys(QLineEdit* edit, std::function<void()> commit)
    : QObject(edit), FEdit(edit), FCommit(std::move(commit)) {
    edit->installEventFilter(this);
}

bool TNumberBoxKeys::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            FCommit();
            return true;
        }
    } else if (watched == FEdit && event->type() == QEvent::MouseButtonPress) {
        // Selecting now would be undone by the press placing the cursor.
        QLineEdit* edit = FEdit;
        QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
    }
    return QObject::eventFilter(watched, event);
}

QCheckBox* addCheck(QLayout* layout, const char* name, const char* caption) {
    auto* box = new QCheckBox(QString::fromUtf8(caption));
    box->setObjectName(QString::fromLatin1(name));
    layout->addWidget(box);
    return box;
}

QRadioButton* makeRadio(const char* name, const char* caption) {
    auto* rb = new QRadioButton(QString::fromUtf8(caption));
    rb->setObjectName(QString::fromLatin1(name));
    return rb;
}

QGroupBox* makeGroup(const char* name, const char* caption) {
    auto* gb = new QGroupBox(QString::fromUtf8(caption));
    gb->setObjectName(QString::fromLatin1(name));
    return gb;
}

TDialogNumberBox::TDialogNumberBox(const char* name, double min, double max, int decimals,
                                   bool emptyReadsZero)
    : FEdit(new QLineEdit), FBox(0, min, max, decimals), FEmptyReadsZero(emptyReadsZero) {
    FEdit->setObjectName(QString::fromLatin1(name));
    show();
}

void TDialogNumberBox::setValue(double v) {
    FBox.setValue(v);
    show();
}

void TDialogNumberBox::setLimits(double min, double max, int decimals) {
    // Widen before narrowing, so one limit never collapses the other on the way.
    FBox.setMin(std::min(min, FBox.min()));
    FBox.setMax(max);
    FBox.setMin(min);
    FBox.setDecimalDigits(decimals);
    show();
}

bool TDialogNumberBox::edited() const {
    return FEdit->text() != FShown;
}

std::string TDialogNumberBox::commit() {
    std::string typed = FEdit->text().trimmed().toStdString();
    if (typed.empty() && FEmptyReadsZero)
        typed = "0";
    TBoxEvalResult r = evaluateIntoBox(FBox, typed);
    if (!r.ok)
        return r.error;
    show();
    return {};
}

std::optional<double> TDialogNumberBox::typedValue(std::string* error) const {
    if (!edited())
        return FBox.value();
    std::string typed = FEdit->text().trimmed().toStdString();
    if (typed.empty() && FEmptyReadsZero)
        typed = "0";
    TNumberBoxModel scratch = FBox;
    TBoxEvalResult r = evaluateIntoBox(scratch, typed);
    if (!r.ok) {
        if (error)
            *error = r.error;
        return std::nullopt;
    }
    return r.value;
}

void TDialogNumberBox::show() {
    FShown = QString::fromStdString(FBox.text());
    FEdit->setText(FShown);
}

namespace {
const char* const kNoTranslate = "svNoTranslate";
} // namespace

QLabel* makeErrorLabel() {
    auto* label = new QLabel;
    label->setObjectName(QStringLiteral("lblInputError"));
    // Its text is a message of the moment, not a caption.
    label->setProperty(kNoTranslate, true);
    label->setStyleSheet(QStringLiteral("color: #c00000;"));
    label->setWordWrap(true);
    label->hide();
    return label;
}

void showDialogError(QLabel* label, const std::string& message) {
    label->setText(QString::fromStdString(message));
    label->setVisible(!message.empty());
}

QString lengthUnitLabel(double unitMm) {
    return unitMm == 1 ? QStringLiteral("mm") : QStringLiteral("in");
}

double lengthLimitInUnit(double limitMm, double unitMm) {
    if (unitMm == 1)
        return limitMm;
    return limitMm < 0 ? -mmToNiceInch(-limitMm) : mmToNiceInch(limitMm);
}

int lengthDecimals(double unitMm) {
    // A thousandth of a millimetre, and the six decimals inch boxes show everywhere.
    return unitMm == 1 ? 3 : 6;
}

namespace {
// The English caption of a control, kept on the control itself the first time it is
// translated.
QString englishCaption(QObject* obj, const QString& current) {
    static const char* const kProperty = "svEnglishCaption";
    QVariant kept = obj->property(kProperty);
    if (kept.isValid())
        return kept.toString();
    obj->setProperty(kProperty, current);
    return current;
}
} // namespace

void translateDialog(QWidget& dialog, const TMultiLang& table, const std::string& langId,
                     const char* titleKey) {
    struct TTarget {
        QObject* Obj;
        std::function<void(const QString&)> Set;
    };
    TFormTexts form;
    form.name = titleKey ? std::string(titleKey) : dialog.objectName().toStdString();
    form.caption = englishCaption(&dialog, dialog.windowTitle()).toStdString();
    std::vector<TTarget> targets;
    auto add = [&](QObject* obj, const QString& name, const QString& caption,
                   std::function<void(const QString&)> set) {
        if (name.isEmpty() || obj->property(kNoTranslate).toBool())
            return;
        TComponentText c;
        c.name = name.toStdString();
        c.caption = englishCaption(obj, caption).toStdString();
        form.components.push_back(c);
        targets.push_back({obj, std::move(set)});
    };
    for (QLabel* l : dialog.findChildren<QLabel*>())
        add(l, l->objectName(), l->text(), [l](const QString& t) { l->setText(t); });
    for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>())
        add(b, b->objectName(), b->text(), [b](const QString& t) { b->setText(t); });
    for (QGroupBox* g : dialog.findChildren<QGroupBox*>())
        add(g, g->objectName(), g->title(), [g](const QString& t) { g->setTitle(t); });
    for (QTabWidget* tabs : dialog.findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i) {
            QWidget* page = tabs->widget(i);
            add(page, page->objectName(), tabs->tabText(i),
                [tabs, page](const QString& t) { tabs->setTabText(tabs->indexOf(page), t); });
        }
    // Units are written by the dialogs themselves; the language alone is applied here.
    TUnitLabelMemory noUnits;
    translateForm(table, langId, false, form, noUnits);
    dialog.setWindowTitle(QString::fromStdString(form.caption));
    for (size_t i = 0; i < targets.size(); ++i)
        targets[i].Set(QString::fromStdString(form.components[i].caption));
}

QLabel* namedLabel(const char* name, const char* caption) {
    auto* label = new QLabel(QString::fromUtf8(caption));
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

TPaintBox::TPaintBox(const char* name, std::function<void(QPainter&, int, int)> paint)
    : FPaint(std::move(paint)) {
    setObjectName(QString::fromLatin1(name));
}

void TPaintBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    FPaint(p, width(), height());
}

QDialogButtonBox* makeOkCancel(QDialog& dialog, const char* okCaption) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QString::fromUtf8(okCaption));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

QString trimmedNumberText(double v, int decimals) {
    std::string s = formatFixed(v, decimals);
    if (s.find('.') != std::string::npos) {
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.')
            s.pop_back();
    }
    return QString::fromStdString(s);
}
