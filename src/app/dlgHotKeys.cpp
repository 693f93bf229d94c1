/*
 * Builds the hot-key list once, at construction: a row for each key of each command in the
 * editor's command table, then the fixed canvas keys, all sorted and shown in a read-only
 * two-column table with a Close button. Captions, headers and the title come from ed.text, which
 * is given a text key and an English fallback. Nothing is kept afterwards, so the table does not
 * follow later changes to the commands.
 */
#include "app/dlgHotKeys.h"

#include "editor/SV_Editor.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Keys the canvas reads that are not commands of the table.
struct TFixedKey {
    // Key is shown as written; TextKey is looked up through ed.text, with English as the fallback.
    const char* Key;
    const char* TextKey;
    const char* English;
};
constexpr TFixedKey kCanvasKeys[] = {
    {"Ctrl+Arrow", "hkMove1", "Move the selected shapes by 1 mm"},
    {"Ctrl+Shift+Arrow", "hkMove01", "Move the selected shapes by 0.1 mm"},
    {"Ctrl+Alt+Arrow", "hkMove001", "Move the selected shapes by 0.01 mm"},
    {"Arrow", "hkPan", "Move the view"},
    {"Space + drag", "hkSpacePan", "Move the view with the mouse"},
    {"Escape", "hkEscape", "Step back: clicked points, then the selection, then the tool"},
    {"Delete", "hkDelete", "Delete the selected shapes"},
    {"1 - 0", "hkLineTypes", "Choose line types 1 to 10 (Ctrl: hide or show it)"},
};

} // namespace

TfrmHotKeys::TfrmHotKeys(TSV_Editor& ed, QWidget* parent) : QDialog(parent) {
    setObjectName("frmHotKeys");
    setWindowTitle(
        QString::fromStdString(ed.text("actViewHotKeyList", "Hot Keys & Shortcut Keys")));
    struct TRow {
        std::string Key, Command;
    };
    std::vector<TRow> rows;
    for (const TCommand* c : ed.actions().commands()) {
        // Shortcuts come first, then each hot key not already among them, so a key in both lists
        // gives one row; a command with three keys gives three rows with the same caption.
        std::vector<std::string> keys = c->Shortcuts;
        for (const std::string& k : c->HotKeys)
            if (std::find(keys.begin(), keys.end(), k) == keys.end())
                keys.push_back(k);
        const std::string caption = ed.text(c->Name, c->Caption);
        for (const std::string& k : keys)
            rows.push_back({k, caption});
    }
    for (const TFixedKey& k : kCanvasKeys)
        rows.push_back({k.Key, ed.text(k.TextKey, k.English)});
    // Single keys first, then by modifier, each alphabetically: the way a maker looks one up.
    std::stable_sort(rows.begin(), rows.end(), [](const TRow& a, const TRow& b) {
        // The weight is the number of '+' signs: "Delete" is 0, "Ctrl+Arrow" 1, "Ctrl+Shift+Arrow"
        // 2. Ties compare bytes, so "1 - 0" comes before "Arrow", which comes before "Delete";
        // stable_sort keeps identical keys in table order.
        auto weight = [](const std::string& k) { return std::count(k.begin(), k.end(), '+'); };
        if (weight(a.Key) != weight(b.Key))
            return weight(a.Key) < weight(b.Key);
        return a.Key < b.Key;
    });

    auto* table = new QTableWidget(int(rows.size()), 2, this);
    table->setObjectName("tblHotKeys");
    table->setHorizontalHeaderLabels({QString::fromStdString(ed.text("hkKey", "Key")),
                                      QString::fromStdString(ed.text("hkCommand", "Command"))});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int i = 0; i < int(rows.size()); ++i) {
        table->setItem(i, 0, new QTableWidgetItem(QString::fromStdString(rows[size_t(i)].Key)));
        table->setItem(i, 1, new QTableWidgetItem(QString::fromStdString(rows[size_t(i)].Command)));
    }
    // Columns are fitted to their text first; the last one then takes any width left over.
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so it closes the dialog through reject.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(560, 640);
}
