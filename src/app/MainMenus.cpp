// The menu bar of the main window: one Qt action per command, named by the command's
// action name so the translation table and the shortcut table find it, and the commands
// the window runs itself (view, units, language).
#include "app/CanvasWidget.h"
#include "app/IronTree.h"
#include "app/Menus.h"
#include "app/SidePanels.h"
#include "app/ToolOptionTabs.h"
#include "app/dlgHotKeys.h"
#include "app/frmRepository.h"
#include "app/frmSorvik.h"

#include "editor/StitchCommands.h"
#include "editor/TextCommands.h"
#include "infra/TranslationImport.h"
#include "infra/Version.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QDesktopServices>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QUrl>

#include "app/DialogControls.h"
#include "app/Icons.h"
#include "app/dlgEditPallet.h"
#include "app/dlgExportOptions.h"
#include "app/dlgFontList.h"
#include "app/dlgOptions.h"

#include <set>

QAction* TfrmSorvik::action(const std::string& name) const {
    auto it = FActions.find(name);
    return it == FActions.end() ? nullptr : it->second;
}

void TfrmSorvik::registerWindowCommands() {
    // The commands that need the window itself; everything else is the session's.
    TCommandTable& t = FEd->actions();
    t.add(kActClose, "Exit", [this] { close(); }).keys({"Alt+F4"});
    t.add(kActBackgroundBlack, "Black Background", [this] {
         setBackground(true);
     }).checkedWhen([this] { return FEd->FPaintOptions.BlackBackground; });
    t.add(kActBackgroundWhite, "White Background", [this] {
         setBackground(false);
     }).checkedWhen([this] { return !FEd->FPaintOptions.BlackBackground; });
    t.add(kActUnitMm, "Millimetres", [this] { setUnitMode(TUnitMode::umMM); }).checkedWhen([this] {
        return options().FUnitMode != TUnitMode::umIN;
    });
    t.add(kActUnitInch, "Inches", [this] { setUnitMode(TUnitMode::umIN); }).checkedWhen([this] {
        return options().FUnitMode == TUnitMode::umIN;
    });
    t.add(kActImportTranslationFile, "Import Translation TSV File...",
          [this] { importTranslationFile(); });
    t.add(kActEditPalette, "Edit Palette", [this] { editPalette(); });
    t.add("actEditFontList", "Edit Available Font List", [this] { editFontList(); });
    t.add("actOpenDemoProject", "Open demo project", [this] { openDemoProject(true); });
    t.add("actPrint", "Print", [this] { printDrawing(false); }).keys({"Ctrl+P"});
    t.add("actExportAsPDF", "Export As PDF", [this] { printDrawing(true); });
    // Help.
    t.add("actViewHotKeyList", "Hot Keys & Shortcut Keys", [this] {
        TfrmHotKeys dlg(*FEd, this);
        dlg.exec();
    });
    t.add("actShowAbout", "&About Sorvik...", [this] {
        QMessageBox::about(
            this, QString::fromStdString(FEd->text("actShowAbout", "About Sorvik")),
            QString("<b>%1 ver%2</b><p>%3</p>")
                .arg(sv::kProductName, sv::kProductVersion,
                     QString::fromStdString(
                         FEd->text("AboutText", "Leather-goods patterns at true scale: drawing, "
                                                "stitching holes, printing and laser export."))));
    });
    for (const TWebLink& link : kWebLinks)
        t.add(link.Action, link.Caption,
              [url = link.Url] { QDesktopServices::openUrl(QUrl(QString::fromUtf8(url))); });
    // The mandala guide, in Japanese for Japanese and in English otherwise.
    t.add("actHowToUseMandala", "How to use Mandala Mode", [this] {
        QDesktopServices::openUrl(
            QUrl(QString::fromUtf8(FEd->FLangID == "ja" ? kMandalaGuideUrlJa : kMandalaGuideUrl)));
    });
    t.add("actOpenOptions", "Settings...", [this] {
        TfrmOptions dlg(this);
        if (!dlg.run(options()))
            return;
        showOptions();
        if (dlg.unitChanged())
            setUnitMode(options().FUnitMode, true);
        applyUpdateCheckOption();
    });
    t.add("actOpenNewWindow", "Open New Window", [this] { openNewWindow(); });
}

void TfrmSorvik::editFontList() {
    TfrmFontList dlg(FWindowValues.FFontFamilies, FEd->FLangID, this);
    translateDialog(dlg, FEd->FMultiLang, FEd->FLangID);
    if (dlg.exec() != QDialog::Accepted)
        return;
    FWindowValues.FFontFamilies = dlg.families();
    FToolOptionTabs->setFontFamilies(FWindowValues.FFontFamilies);
    // The new list's first family is the one chosen, as if picked from the box.
    TTextCommands& tx = FEd->texts();
    if (!FWindowValues.FFontFamilies.empty() &&
        tx.FSettings.Family != FWindowValues.FFontFamilies.front()) {
        TTextSettings s = tx.FSettings;
        s.Family = FWindowValues.FFontFamilies.front();
        tx.changeSettings(s);
    }
    FToolOptionTabs->refreshText();
    repaintCanvas();
}

bool TfrmSorvik::editExportOptions(TExportOptions& options, TExportFormat format) {
    TfrmExportOptions dlg(this);
    return dlg.run(options, format);
}

QAction* TfrmSorvik::makeAction(const std::string& name) {
    if (QAction* a = action(name))
        return a;
    const TCommand* c = FEd->actions().find(name);
    QString english = QString::fromStdString(c ? c->Caption : name);
    auto* a = new QAction(english, this);
    a->setObjectName(QString::fromStdString(name));
    if (c && !c->Shortcuts.empty()) {
        QList<QKeySequence> keys;
        for (const std::string& k : c->Shortcuts)
            keys << QKeySequence(QString::fromStdString(k), QKeySequence::PortableText);
        a->setShortcuts(keys);
        // The shortcuts work wherever the focus is in the window, not only in the menu.
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    if (c && c->Checked)
        a->setCheckable(true);
    if (QString icon = commandIconFile(name); !icon.isEmpty())
        a->setIcon(colouredIcon(icon, iconColours(palette())));
    FEnglishCaption[name] = english;
    FActions[name] = a;
    connect(a, &QAction::triggered, this, [this, name] { runAction(name); });
    return a;
}

void TfrmSorvik::buildMenus() {
    const TCommandTable& registry = FEd->actions();
    std::set<std::string> placed;
    for (const TMenuLayout& m : menuLayout()) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(m.Caption));
        menu->setObjectName(m.Name);
        FEnglishCaption[m.Name] = QString::fromUtf8(m.Caption);
        FMenus[m.Name] = menu;
        QMenu* target = menu;
        for (const TMenuEntry& e : m.Entries) {
            std::string item = e.Item;
            if (item == "-") {
                target->addSeparator();
            } else if (item == "<") {
                target = menu;
            } else if (item[0] == '+') {
                std::string sub = item.substr(1);
                target = menu->addMenu(subMenuCaption(sub));
                target->setObjectName(QString::fromStdString(sub));
                FEnglishCaption[sub] = subMenuCaption(sub);
                FMenus[sub] = target;
            } else if (registry.has(item)) {
                // A command the session does not offer (yet) gets no menu item: a dead
                // item would only disappoint.
                target->addAction(makeAction(item));
                placed.insert(item);
            }
        }
    }
    // Any command the session registers beyond the layout still gets an action and a
    // place, so nothing that exists is out of the user's reach.
    QMenu* shape = FMenus["miShape"];
    bool first = true;
    for (const std::string& name : registry.names()) {
        if (placed.count(name))
            continue;
        if (first)
            shape->addSeparator();
        first = false;
        shape->addAction(makeAction(name));
    }

    // Radio items: one of each pair is always on; the table says which.
    for (auto pair : {std::pair{kActBackgroundBlack, kActBackgroundWhite},
                      std::pair{kActUnitMm, kActUnitInch}}) {
        auto* group = new QActionGroup(this);
        group->addAction(action(pair.first));
        group->addAction(action(pair.second));
    }

    QMenu* view = FMenus["miView"];
    FLanguageMenu = view->addMenu(subMenuCaption(kMenuLanguage));
    FLanguageMenu->setObjectName(kMenuLanguage);
    FEnglishCaption[kMenuLanguage] = subMenuCaption(kMenuLanguage);
    FMenus[kMenuLanguage] = FLanguageMenu;
    makeAction(kActImportTranslationFile);
}

void TfrmSorvik::rebuildLanguageMenu() {
    if (!FLanguageMenu)
        return;
    FLanguageMenu->clear();
    delete FLanguageGroup;
    FLanguageGroup = new QActionGroup(this);
    for (const TLanguageMenuEntry& e : buildLanguageMenu(FEd->FMultiLang, FEd->FLangID)) {
        QAction* a = FLanguageMenu->addAction(QString::fromStdString(e.caption));
        a->setObjectName(QString::fromStdString("miLang_" + e.code));
        a->setData(QString::fromStdString(e.code));
        a->setCheckable(true);
        a->setChecked(e.checked);
        FLanguageGroup->addAction(a);
        std::string code = e.code;
        connect(a, &QAction::triggered, this, [this, code] { applyLanguage(code); });
    }
    QAction* sep = FLanguageMenu->addSeparator();
    sep->setObjectName(QString::fromLatin1(kLanguageMenuTail[0].data()));
    QAction* invite = FLanguageMenu->addAction(QString::fromStdString(FEd->text(
        std::string(kLanguageMenuTail[1]), "Become a translator and help translate Sorvik")));
    invite->setObjectName(QString::fromLatin1(kLanguageMenuTail[1].data()));
    invite->setEnabled(false);
    QAction* import = action(kActImportTranslationFile);
    FLanguageMenu->addAction(import);
}

void TfrmSorvik::applyLanguage(const std::string& langId) {
    if (!FEd->FMultiLang.isSupported(langId))
        return;
    FEd->FLangID = langId;
    FEd->PathList.setLanguage(&FEd->FMultiLang, langId);
    FEd->FPrickingIronGroups.renameIronsForLanguage(langId);
    if (FIronTree)
        FIronTree->refreshTexts();
    retranslate();
    rebuildLanguageMenu();
    if (FRepositoryWindow)
        FRepositoryWindow->translate();
    refreshLayerPanel();
    repaintCanvas();
}

void TfrmSorvik::retranslate() {
    // Every caption starts again from English, so switching back from a language that
    // translates more keys than the next one leaves no stale caption behind.
    TFormTexts form;
    form.name = objectName().toStdString();
    form.caption = windowTitle().toStdString();
    std::vector<QObject*> objects;
    for (const auto& [name, english] : FEnglishCaption) {
        QObject* obj = nullptr;
        if (QAction* a = action(name))
            obj = a;
        else if (auto it = FMenus.find(name); it != FMenus.end())
            obj = it->second;
        if (!obj)
            continue;
        TComponentText c;
        c.name = name;
        c.caption = english.toStdString();
        form.components.push_back(c);
        objects.push_back(obj);
    }
    translateForm(FEd->FMultiLang, FEd->FLangID, options().FUnitMode == TUnitMode::umIN, form,
                  FUnitLabels);
    for (size_t i = 0; i < objects.size(); ++i) {
        QString caption = QString::fromStdString(form.components[i].caption);
        if (auto* a = qobject_cast<QAction*>(objects[i]))
            a->setText(caption);
        else if (auto* m = qobject_cast<QMenu*>(objects[i]))
            m->setTitle(caption);
    }
    if (FToolOptionTabs)
        FToolOptionTabs->retranslate(FEd->FMultiLang, FEd->FLangID,
                                     options().FUnitMode == TUnitMode::umIN);
    updateToolTips();
    retranslateWidgets();
}

void TfrmSorvik::retranslateWidgets() {
    // Every named button, box, panel and dock of the window takes its text from the table
    // under its object name, as the menus do; the English text it was built with is kept
    // on the widget, so a key the language lacks shows English, never the key.
    static const char* const kEnglish = "sorvikEnglishText";
    const std::string& lang = FEd->FLangID;
    for (QWidget* w : findChildren<QWidget*>()) {
        const QString name = w->objectName();
        if (name.isEmpty() || name.startsWith("qt_") || FEnglishCaption.count(name.toStdString()))
            continue;
        // Labels carry changing values (status fields, sizes) unless the table names them.
        auto* label = qobject_cast<QLabel*>(w);
        if (label && w->property(kEnglish).isNull() &&
            FEd->FMultiLang.getTranslation(lang, name.toStdString()).empty())
            continue;
        QString current;
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            current = b->text();
        else if (label)
            current = label->text();
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            current = g->title();
        else if (auto* d = qobject_cast<QDockWidget*>(w))
            current = d->windowTitle();
        else
            continue;
        QVariant english = w->property(kEnglish);
        if (english.isNull()) {
            // Symbols ("+", "-") and empty captions are not words to translate.
            if (current.size() < 2)
                continue;
            w->setProperty(kEnglish, current);
            english = current;
        }
        const QString text =
            QString::fromStdString(FEd->text(name.toStdString(), english.toString().toStdString()));
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            b->setText(text);
        else if (label)
            label->setText(text);
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            g->setTitle(text);
        else if (auto* d = qobject_cast<QDockWidget*>(w))
            d->setWindowTitle(text);
    }
}

void TfrmSorvik::runAction(const std::string& name) {
    FEd->actions().execute(name);
    repaintCanvas();
    FEd->commandStatesChanged();
    updateCoordinateInfo();
}

void TfrmSorvik::setBackground(bool black) {
    FEd->FPaintOptions.BlackBackground = black;
    FEd->FPallet.setBackgroundMode(black);
    if (FPalettePanel)
        FPalettePanel->setBlackBackground(black);
    repaintPalettePanels();
    repaintCanvas();
}

void TfrmSorvik::editPalette() {
    TfrmEditPallet dlg(this);
    translateDialog(dlg, FEd->FMultiLang, FEd->FLangID);
    if (dlg.run(FEd->FPallet) == TLineTypeEditor::TResult::Cancel)
        return;
    // The palette already gives new shapes the values of the current line type; the
    // swatches and the canvas show the new colours and patterns. Shapes keep the values
    // they store, so the document is not changed and no undo step is taken.
    repaintPalettePanels();
    repaintCanvas();
}

void TfrmSorvik::importTranslationFile() {
    std::optional<std::string> path =
        FEd->prompts().openFileName(std::string(kTranslationFileFilter), "tsv", std::string());
    if (!path)
        return;
    TTranslationImportResult r = importTSV(FEd->FMultiLang, *path);
    if (!r.ok) {
        FEd->prompts().showError("", r.error);
        return;
    }
    std::string lang =
        FEd->FMultiLang.isSupported(FEd->FLangID) ? FEd->FLangID : std::string(kFallbackLanguage);
    applyLanguage(lang);
}

void TfrmSorvik::updateCommandStates() {
    // The states the session worked out from the command table, once per change.
    for (const auto& [name, state] : FEd->commandStates()) {
        QAction* a = action(name);
        if (!a)
            continue;
        a->setEnabled(state.Enabled);
        if (state.Checked && a->isChecked() != *state.Checked)
            a->setChecked(*state.Checked);
    }
    statusChanged();
}
