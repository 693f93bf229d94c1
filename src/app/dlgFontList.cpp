/*
 * Implements the font list dialog: a plain-text list of families, one per line, a preview family
 * combo and a sample-text box. Every edit of the list runs listEdited, which rebuilds the combo
 * from the list's trimmed non-blank lines and then restyles the preview through showPreviewFont; a
 * choice in the combo restyles it as well. Reset only replaces the text with systemFontFamilies,
 * and the same textChanged path does the rest. families() rereads the text each time, so no
 * separate list has to be kept in step.
 */
#include "app/dlgFontList.h"

#include "app/DialogControls.h"
#include "app/QtTextLayout.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
// Splits on '\n' only, trims each line and drops those left empty; " Arial \n\n Courier" gives
// {"Arial", "Courier"}. Duplicate lines are kept.
std::vector<std::string> nonBlankLines(const QString& text) {
    std::vector<std::string> out;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            out.push_back(trimmed.toStdString());
    }
    return out;
}

// One entry per line with no trailing newline; an empty vector gives empty text.
QString joinedLines(const std::vector<std::string>& lines) {
    QStringList out;
    for (const std::string& l : lines)
        out << QString::fromStdString(l);
    return out.join(QLatin1Char('\n'));
}
} // namespace

TfrmFontList::TfrmFontList(const std::vector<std::string>& families, const std::string& langId,
                           QWidget* parent)
    : QDialog(parent), FList(new QPlainTextEdit), FPreviewFamily(new QComboBox),
      FPreview(new QPlainTextEdit) {
    setObjectName(QStringLiteral("frmFontList"));
    setWindowTitle(QStringLiteral("Font List"));
    FList->setObjectName(QStringLiteral("memoFontList"));
    FList->setLineWrapMode(QPlainTextEdit::NoWrap);
    FPreviewFamily->setObjectName(QStringLiteral("cmbFontList"));
    FPreview->setObjectName(QStringLiteral("memoPreviewText"));
    FPreview->setMinimumWidth(380);

    auto* rows = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(namedLabel("lblFontList", "Font List:"));
    left->addWidget(FList, 1);
    auto* right = new QVBoxLayout;
    auto* choose = new QHBoxLayout;
    choose->addWidget(namedLabel("lblFontPreview", "Preview:"));
    choose->addWidget(FPreviewFamily, 1);
    right->addLayout(choose);
    right->addWidget(FPreview, 1);
    body->addLayout(left, 1);
    body->addLayout(right, 2);
    rows->addLayout(body, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setText(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("btnFontListOK"));
    QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
    cancel->setText(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("btnFontListCancel"));
    QPushButton* reset = buttons->addButton(QStringLiteral("Reset"), QDialogButtonBox::ResetRole);
    reset->setObjectName(QStringLiteral("btnFontListReset"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(reset, &QPushButton::clicked, this,
            [this] { FList->setPlainText(joinedLines(systemFontFamilies())); });
    rows->addWidget(buttons);

    // Connected before the list is filled, so setting the starting text already goes through
    // listEdited.
    connect(FList, &QPlainTextEdit::textChanged, this, [this] { listEdited(); });
    connect(FPreviewFamily, &QComboBox::currentIndexChanged, this, [this] { showPreviewFont(); });
    FList->setPlainText(joinedLines(families));
    // The samples, and again as the empty box's hint once the user cleared it.
    FPreview->setPlainText(sampleText(langId));
    FPreview->setPlaceholderText(sampleText(langId));
    listEdited();
    resize(720, 480);
}

std::vector<std::string> TfrmFontList::families() const {
    return nonBlankLines(FList->toPlainText());
}

QString TfrmFontList::sampleText(const std::string& langId) {
    QStringList lines = {QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"),
                         QStringLiteral("abcdefghijklmnopqrstuvwxyz"),
                         QStringLiteral("0123456789 3.14 3,14"),
                         QStringLiteral("!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~")};
    // Only the exact id "ja" adds the Japanese line; any other id gets the four common lines.
    if (langId == "ja")
        lines << QStringLiteral("これは日本語です。あいうえおかきくけこ。");
    return lines.join(QLatin1Char('\n'));
}

void TfrmFontList::listEdited() {
    // The preview offers exactly the list's lines; the family chosen stays chosen while it
    // is still there, otherwise the first one is.
    const QString chosen = FPreviewFamily->currentText();
    {
        // Blocks currentIndexChanged while the items are cleared and re-added, so the preview is
        // restyled once, after the block ends, not once for each item.
        QSignalBlocker block(FPreviewFamily);
        FPreviewFamily->clear();
        for (const std::string& f : families())
            FPreviewFamily->addItem(QString::fromStdString(f));
        const int keep = FPreviewFamily->findText(chosen);
        // If "Arial" was chosen and the list is now {"Courier"}, index 0 is chosen; an empty list
        // gives -1, which showPreviewFont treats as no choice.
        FPreviewFamily->setCurrentIndex(keep >= 0 ? keep : (FPreviewFamily->count() > 0 ? 0 : -1));
    }
    showPreviewFont();
}

void TfrmFontList::showPreviewFont() {
    // Black on white in the chosen family; grey in the dialog's own font when the list
    // is empty, so the samples say there is nothing to choose.
    const bool chosen = FPreviewFamily->currentIndex() >= 0;
    // Starts from the dialog's font so that only the family and the 14 point size differ from it.
    QFont font = this->font();
    if (chosen)
        font.setFamilies({FPreviewFamily->currentText()});
    font.setPointSize(14);
    FPreview->setFont(font);
    QPalette p = FPreview->palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, chosen ? QColor(Qt::black) : QColor(0x80, 0x80, 0x80));
    FPreview->setPalette(p);
}
