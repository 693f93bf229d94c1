#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QComboBox;
class QPlainTextEdit;

// The fonts the Text tab offers: one family per line, edited as text. The preview box
// shows sample lines in the family chosen under "Preview:", which lists the lines of the
// list as they are typed. "Reset" puts the installed families back.
class TfrmFontList : public QDialog {
public:
    TfrmFontList(const std::vector<std::string>& families, const std::string& langId,
                 QWidget* parent = nullptr);

    // The list's non-blank lines, trimmed, in their order.
    std::vector<std::string> families() const;
    // The sample lines the preview starts with: capitals, small letters, digits and
    // decimal separators, punctuation, and a Japanese line for "ja".
    static QString sampleText(const std::string& langId);

private:
    void listEdited();
    void showPreviewFont();

    QPlainTextEdit* FList;
    QComboBox* FPreviewFamily;
    QPlainTextEdit* FPreview;
};
