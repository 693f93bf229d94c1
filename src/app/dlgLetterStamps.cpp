#include "app/dlgLetterStamps.h"

#include "editor/Prompts.h"
#include "infra/MultiLang.h"
#include "infra/NumberText.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <stdexcept>

namespace {
QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

QPushButton* makeButton(const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption));
    b->setObjectName(QString::fromLatin1(name));
    // Enter in the text or a box must not press a button of the dialog.
    b->setAutoDefault(false);
    return b;
}

// The stamped text is shown this large, so the typeface can be judged.
constexpr int kTextPointSize = 16;
} // namespace

TfrmLetterStampSimulator::TfrmLetterStampSimulator(const std::string& dataFolder,
                                                   TSV_Prompts& prompts, QWidget* parent)
    : QDialog(parent),
      FPath(dataFolder.empty() ? std::string() : dataFolder + "/" + kLetterStampFileName),
      FPrompts(prompts) {
    setObjectName(QStringLiteral("frmLetterStampSimulator"));
    setWindowTitle(QStringLiteral("Letter Stamp Simulator"));
    auto* main = new QVBoxLayout(this);
    FPages = new QStackedWidget;
    FPages->addWidget(makeMainPage());
    FPages->addWidget(makeEditPage());
    main->addWidget(FPages);

    if (!FPath.empty()) {
        try {
            FFile = readLetterStampFile(FPath);
        } catch (const std::exception& e) {
            // Starts without sets; the file is only written again when the user saves
            // a change.
            FPrompts.showError("", e.what());
            FFile = TLetterStampFile{};
        }
    }
    FHeight->setValue(double(FFile.LetterHeight));
    FGap->setValue(double(FFile.Gap));
    fillSets(FFile.Sets.empty() ? std::string() : FFile.Sets.front().Name);
    resize(720, 560);
}

TfrmLetterStampSimulator::~TfrmLetterStampSimulator() = default;

QWidget* TfrmLetterStampSimulator::makeMainPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsLS_Main"));
    auto* layout = new QVBoxLayout(page);

    layout->addWidget(namedLabel("lblLS_StampText", "Stamp Text:"));
    FText = new QPlainTextEdit;
    FText->setObjectName(QStringLiteral("memLS_StampText"));
    FText->setMinimumHeight(120);
    layout->addWidget(FText, 2);

    auto* form = new QFormLayout;
    layout->addLayout(form);
    FHeight = std::make_unique<TDialogNumberBox>("nbLS_StampHeight", 0.1, 1000, 2);
    FGap = std::make_unique<TDialogNumberBox>("nbLS_GapBetweenLines", 0, 1000, 2, true);
    struct TRow {
        TDialogNumberBox* Box;
        const char* Label;
        const char* Caption;
    };
    for (const TRow& r : {TRow{FHeight.get(), "lblLS_StampHeight", "Stamp Height:"},
                          TRow{FGap.get(), "lblLS_GapBetweenLines", "Line Spacing:"}}) {
        auto* row = new QHBoxLayout;
        r.Box->edit()->setMaximumWidth(110);
        row->addWidget(r.Box->edit());
        row->addWidget(new QLabel(QStringLiteral("mm")));
        row->addStretch();
        form->addRow(namedLabel(r.Label, r.Caption), row);
        TDialogNumberBox* box = r.Box;
        new TNumberBoxKeys(box->edit(), [this, box] {
            showDialogError(FError, box->commit());
            dropFrame();
        });
        connect(box->edit(), &QLineEdit::textEdited, this, [this] { dropFrame(); });
    }
    FSets = new QComboBox;
    FSets->setObjectName(QStringLiteral("cbLS_FontSet"));
    FSets->setMinimumWidth(200);
    form->addRow(namedLabel("lblLS_FontSet", "Stamp Set:"), FSets);

    auto* setButtons = new QHBoxLayout;
    auto* add = makeButton("btnLS_AddFont", "Add Set");
    FEdit = makeButton("btnLS_EditFont", "Edit Set");
    FDelete = makeButton("btnLS_DeleteFont", "Delete Set");
    FRename = makeButton("btnLS_Rename", "Rename");
    auto* exportButton = makeButton("btnLS_Export", "Export...");
    auto* importButton = makeButton("btnLS_Import", "Import...");
    for (QPushButton* b : {add, FEdit, FDelete, FRename, exportButton, importButton})
        setButtons->addWidget(b);
    setButtons->addStretch();
    layout->addLayout(setButtons);

    FError = makeErrorLabel();
    layout->addWidget(FError);
    auto* checkButtons = new QHBoxLayout;
    FCheck = makeButton("btnLS_Calc", "Check");
    FCreateFrame = makeButton("btnLS_MakePlaceholder", "Create Frame");
    checkButtons->addWidget(FCheck);
    checkButtons->addWidget(FCreateFrame);
    checkButtons->addStretch();
    layout->addLayout(checkButtons);

    FReport = new QPlainTextEdit;
    FReport->setObjectName(QStringLiteral("memLS_Report"));
    FReport->setReadOnly(true);
    FReport->setMinimumHeight(120);
    layout->addWidget(FReport, 2);

    connect(FText, &QPlainTextEdit::textChanged, this, [this] { dropFrame(); });
    connect(FSets, &QComboBox::currentIndexChanged, this, [this] {
        if (FLoading)
            return;
        showTypeface();
        dropFrame();
        updateEnabled();
    });
    connect(add, &QPushButton::clicked, this, [this] { addSet(); });
    connect(FEdit, &QPushButton::clicked, this, [this] { editSet(); });
    connect(FDelete, &QPushButton::clicked, this, [this] { deleteSet(); });
    connect(FRename, &QPushButton::clicked, this, [this] { renameSet(); });
    connect(exportButton, &QPushButton::clicked, this, [this] { exportFile(); });
    connect(importButton, &QPushButton::clicked, this, [this] { importFile(); });
    connect(FCheck, &QPushButton::clicked, this, [this] { check(); });
    connect(FCreateFrame, &QPushButton::clicked, this, [this] {
        if (FFrame)
            accept();
    });
    return page;
}

QWidget* TfrmLetterStampSimulator::makeEditPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsLS_Edit"));
    auto* layout = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    FFace = new QLineEdit;
    FFace->setObjectName(QStringLiteral("edLS_FontFace"));
    form->addRow(namedLabel("lblLS_FontFace", "Font Name:"), FFace);
    layout->addLayout(form);

    FGrid = new QTableWidget(0, 3);
    FGrid->setObjectName(QStringLiteral("grdLS_Stamps"));
    FGrid->verticalHeader()->setVisible(false);
    FGrid->horizontalHeader()->setStretchLastSection(true);
    setHeaders();
    layout->addWidget(FGrid, 1);

    auto* buttons = new QHBoxLayout;
    auto* save = makeButton("btnLS_Save", "Save");
    auto* saveAs = makeButton("btnLS_SaveAs", "Save As...");
    auto* close = makeButton("btnLS_Close", "Close");
    buttons->addStretch();
    for (QPushButton* b : {save, saveAs, close})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    connect(FGrid, &QTableWidget::itemChanged, this, [this] {
        if (!FLoading)
            FEdited = true;
    });
    connect(FFace, &QLineEdit::textEdited, this, [this] { FEdited = true; });
    connect(save, &QPushButton::clicked, this, [this] { saveSet(false); });
    connect(saveAs, &QPushButton::clicked, this, [this] { saveSet(true); });
    connect(close, &QPushButton::clicked, this, [this] { closeEditor(); });
    return page;
}

std::optional<TPointF> TfrmLetterStampSimulator::run() {
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return FFrame;
}

void TfrmLetterStampSimulator::translate(const TMultiLang& table, const std::string& langId) {
    FTable = &table;
    FLangId = langId;
    translateDialog(*this, table, langId);
    setHeaders();
}

std::string TfrmLetterStampSimulator::text(const char* key, const char* english) const {
    return FTable ? FTable->textOr(FLangId, key, english) : std::string(english);
}

void TfrmLetterStampSimulator::setHeaders() {
    FGrid->setHorizontalHeaderLabels({qs(text("LS_GridLetter", "Letter")),
                                      qs(text("LS_GridQuantity", "Qty.")),
                                      qs(text("LS_GridWidth", "Width (mm)"))});
}

const TLetterStampSet* TfrmLetterStampSimulator::selectedSet() const {
    const int i = FSets->currentIndex();
    if (i < 0 || size_t(i) >= FFile.Sets.size())
        return nullptr;
    return &FFile.Sets[size_t(i)];
}

void TfrmLetterStampSimulator::fillSets(const std::string& name) {
    FLoading = true;
    FSets->clear();
    int chosen = FFile.Sets.empty() ? -1 : 0;
    for (size_t i = 0; i < FFile.Sets.size(); ++i) {
        FSets->addItem(qs(FFile.Sets[i].Name));
        if (FFile.Sets[i].Name == name)
            chosen = int(i);
    }
    FSets->setCurrentIndex(chosen);
    FLoading = false;
    showTypeface();
    dropFrame();
    updateEnabled();
}

void TfrmLetterStampSimulator::updateEnabled() {
    const bool any = selectedSet() != nullptr;
    for (QPushButton* b : {FEdit, FDelete, FRename, FCheck})
        b->setEnabled(any);
    FCreateFrame->setEnabled(FFrame.has_value());
}

void TfrmLetterStampSimulator::showTypeface() {
    QFont font = FText->font();
    if (const TLetterStampSet* set = selectedSet(); set && !set->FontFace.empty())
        font.setFamily(qs(set->FontFace));
    else
        font = QFont();
    font.setPointSize(kTextPointSize);
    FText->setFont(font);
}

void TfrmLetterStampSimulator::dropFrame() {
    // A frame belongs to the text, set and sizes it was checked with.
    FFrame.reset();
    FCreateFrame->setEnabled(false);
}

bool TfrmLetterStampSimulator::commitSizes() {
    for (TDialogNumberBox* box : {FHeight.get(), FGap.get()}) {
        const std::string error = box->commit();
        if (!error.empty()) {
            showDialogError(FError, error);
            box->edit()->setFocus();
            return false;
        }
    }
    showDialogError(FError, {});
    return true;
}

bool TfrmLetterStampSimulator::store(TLetterStampFile next, bool withBoxes) {
    if (withBoxes) {
        if (!commitSizes())
            return false;
        next.LetterHeight = float(FHeight->value());
        next.Gap = float(FGap->value());
    }
    if (!FPath.empty()) {
        try {
            writeLetterStampFile(FPath, next);
        } catch (const std::exception& e) {
            FPrompts.showError("", e.what());
            return false;
        }
    }
    FFile = std::move(next);
    return true;
}

std::optional<std::string> TfrmLetterStampSimulator::askName(const std::string& initial,
                                                             const TLetterStampSet* renaming) {
    const std::optional<std::string> answer =
        FPrompts.inputBox(text("LS_FontsetNameCaption", "Font set name"),
                          text("LS_FontsetNameQ", "Please input the font set name:"), initial);
    if (!answer)
        return std::nullopt;
    const std::string name(sv::trimBlanks(*answer));
    if (name.empty())
        return std::nullopt;
    if (std::optional<std::string> problem = letterStampSetNameProblem(FFile, name, renaming)) {
        FPrompts.showError("", *problem);
        return std::nullopt;
    }
    return name;
}

void TfrmLetterStampSimulator::check() {
    const TLetterStampSet* set = selectedSet();
    if (!set || !commitSizes())
        return;
    const TStampCheck result =
        checkStampText(*set, FText->toPlainText().toStdString(), FHeight->value(), FGap->value());
    QStringList lines;
    for (const std::string& line : result.reportLines())
        lines << qs(line);
    FReport->setPlainText(lines.join(QLatin1Char('\n')));
    if (result.hasFrame())
        FFrame = TPointF{float(result.Width), float(result.Height)};
    else
        FFrame.reset();
    updateEnabled();
}

void TfrmLetterStampSimulator::showGrid(const std::vector<TStampGridRow>& rows) {
    FLoading = true;
    FGrid->setRowCount(int(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r) {
        const std::string* cells[3] = {&rows[r].Letter, &rows[r].Quantity, &rows[r].Width};
        for (int c = 0; c < 3; ++c)
            FGrid->setItem(int(r), c, new QTableWidgetItem(qs(*cells[c])));
    }
    FLoading = false;
    FEdited = false;
    FPages->setCurrentIndex(1);
    FGrid->setFocus();
}

std::vector<TStampGridRow> TfrmLetterStampSimulator::gridRows() const {
    auto cell = [this](int r, int c) {
        const QTableWidgetItem* item = FGrid->item(r, c);
        return item ? item->text().toStdString() : std::string();
    };
    std::vector<TStampGridRow> rows;
    for (int r = 0; r < FGrid->rowCount(); ++r)
        rows.push_back({cell(r, 0), cell(r, 1), cell(r, 2)});
    return rows;
}

void TfrmLetterStampSimulator::addSet() {
    FEditing.reset();
    FFace->setText(QStringLiteral("Arial"));
    showGrid(defaultStampGrid());
}

void TfrmLetterStampSimulator::editSet() {
    const TLetterStampSet* set = selectedSet();
    if (!set)
        return;
    FEditing = set->Name;
    FFace->setText(qs(set->FontFace));
    showGrid(stampGrid(*set));
}

void TfrmLetterStampSimulator::saveSet(bool asNew) {
    TLetterStampFile next = FFile;
    TLetterStampSet* edited = FEditing && !asNew ? next.find(*FEditing) : nullptr;
    TLetterStampSet set;
    if (edited) {
        set.Name = edited->Name;
    } else {
        const std::optional<std::string> name = askName("", nullptr);
        if (!name)
            return;
        set.Name = *name;
    }
    set.FontFace = FFace->text().trimmed().toStdString();
    set.Stamps = stampsFromGrid(gridRows());
    if (edited)
        *edited = set;
    else
        next.Sets.push_back(set);
    if (!store(std::move(next)))
        return;
    FEdited = false;
    FEditing.reset();
    fillSets(set.Name);
    FPages->setCurrentIndex(0);
}

bool TfrmLetterStampSimulator::mayLeaveEditor() {
    return !FEdited ||
           FPrompts.ask("LS_ok2close",
                        text("LS_ok2close", "Font set is changed. Do you want to leave without "
                                            "saving the changes?"),
                        false) == TPromptAnswer::Yes;
}

void TfrmLetterStampSimulator::closeEditor() {
    if (!mayLeaveEditor())
        return;
    FEdited = false;
    FEditing.reset();
    FPages->setCurrentIndex(0);
}

void TfrmLetterStampSimulator::reject() {
    if (FPages->currentIndex() == 1 && !mayLeaveEditor())
        return;
    FEdited = false;
    QDialog::reject();
}

void TfrmLetterStampSimulator::deleteSet() {
    const TLetterStampSet* set = selectedSet();
    if (!set ||
        FPrompts.ask("LS_ok2delete", text("LS_ok2delete", "Do you want to delete this font set?"),
                     false) != TPromptAnswer::Yes)
        return;
    const int at = FSets->currentIndex();
    TLetterStampFile next = FFile;
    next.Sets.erase(next.Sets.begin() + at);
    if (!store(std::move(next)))
        return;
    // The set that took its place, or the last one.
    const size_t keep = std::min(size_t(at), FFile.Sets.size());
    fillSets(keep < FFile.Sets.size() ? FFile.Sets[keep].Name
             : FFile.Sets.empty()     ? std::string()
                                      : FFile.Sets.back().Name);
}

void TfrmLetterStampSimulator::renameSet() {
    const TLetterStampSet* set = selectedSet();
    if (!set)
        return;
    const std::optional<std::string> name = askName(set->Name, set);
    if (!name || *name == set->Name)
        return;
    TLetterStampFile next = FFile;
    next.Sets[size_t(FSets->currentIndex())].Name = *name;
    if (store(std::move(next)))
        fillSets(*name);
}

void TfrmLetterStampSimulator::exportFile() {
    if (!commitSizes())
        return;
    const std::optional<std::string> path =
        FPrompts.saveFileName(kLetterStampFilter, "svls", "", text("btnLS_Export", "Export"));
    if (!path)
        return;
    TLetterStampFile out = FFile;
    out.LetterHeight = float(FHeight->value());
    out.Gap = float(FGap->value());
    try {
        writeLetterStampFile(*path, out);
    } catch (const std::exception& e) {
        FPrompts.showError("", e.what());
    }
}

void TfrmLetterStampSimulator::importFile() {
    const std::optional<std::string> path = FPrompts.openFileName(kLetterStampFilter, "svls", "");
    if (!path)
        return;
    TLetterStampFile from;
    try {
        // Reading a missing file gives no sets; an import of one is a mistake to say.
        if (!std::filesystem::exists(std::filesystem::path(*path)))
            throw std::runtime_error(text("FileNotFound", "File not found: ") + *path);
        from = readLetterStampFile(*path);
    } catch (const std::exception& e) {
        FPrompts.showError("", e.what());
        return;
    }
    TLetterStampFile next = FFile;
    const int added = mergeLetterStampFile(next, from);
    const std::string selected = selectedSet() ? selectedSet()->Name : std::string();
    if (!store(std::move(next), false))
        return;
    FHeight->setValue(double(FFile.LetterHeight));
    FGap->setValue(double(FFile.Gap));
    showDialogError(FError, {});
    fillSets(selected);
    FPrompts.showInformation("LS_SetsImported", text("LS_SetsImported", "Font sets added:") + " " +
                                                    std::to_string(added));
}
