#include "AppFixture.h"
#include "app/dlgBoxJoint.h"
#include "app/dlgCatalogItem.h"
#include "app/dlgDiceCup.h"
#include "app/dlgEditPallet.h"
#include "app/dlgExportOptions.h"
#include "app/dlgFontList.h"
#include "app/dlgHotKeys.h"
#include "app/dlgJigsaw.h"
#include "app/dlgLetterStamps.h"
#include "app/dlgMoveOrCopy.h"
#include "app/dlgOptions.h"
#include "app/dlgPrickingIronToolbox.h"
#include "app/dlgShapeSize.h"
#include "app/dlgStretchCompensation.h"
#include "app/dlgWatchWizard.h"
#include "app/frmPreview.h"
#include "app/frmRepository.h"
#include "app/frmSorvik.h"
#include "infra/BuiltinTranslations.h"
#include "output/PrintLayout.h"
#include "stitching/IronToolbox.h"

#include <QAbstractButton>
#include <QAction>
#include <QDockWidget>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// The names under which a window's words are looked up: every action and menu, and every
// named button, group box, tab, dock and label that shows a word (not a value or symbol).
std::map<std::string, std::string> captionedNames(QWidget& root) {
    std::map<std::string, std::string> names;
    auto add = [&](const QString& name, const QString& text) {
        if (name.isEmpty() || name.startsWith("qt_") || text.trimmed().size() < 2)
            return;
        names.emplace(name.toStdString(), text.toStdString());
    };
    for (QAction* a : root.findChildren<QAction*>())
        if (!a->isSeparator() && !a->objectName().startsWith("miLang_"))
            add(a->objectName(), a->text());
    for (QMenu* m : root.findChildren<QMenu*>())
        add(m->objectName(), m->title());
    for (QAbstractButton* b : root.findChildren<QAbstractButton*>())
        add(b->objectName(), b->text());
    for (QGroupBox* g : root.findChildren<QGroupBox*>())
        add(g->objectName(), g->title());
    for (QDockWidget* d : root.findChildren<QDockWidget*>())
        add(d->objectName(), d->windowTitle());
    for (QTabWidget* t : root.findChildren<QTabWidget*>())
        for (int i = 0; i < t->count(); ++i)
            add(t->widget(i)->objectName(), t->tabText(i));
    // Labels named "lbl..." are captions, except the status read-outs, which show values.
    static const QStringList kValueLabels = {"lblStatus", "lblDPI", "lblActiveDPI"};
    for (QLabel* l : root.findChildren<QLabel*>())
        if (l->objectName().startsWith("lbl") && !kValueLabels.contains(l->objectName()))
            add(l->objectName(), l->text());
    return names;
}

std::string missingFromTable(const std::map<std::string, std::string>& names) {
    TMultiLang ml;
    loadBuiltinTranslations(ml);
    std::string missing;
    for (const auto& [name, text] : names)
        if (ml.getTranslation("en", name).empty())
            missing += "\n" + name + "\t" + text;
    return missing;
}

struct Fixture {
    QTemporaryDir dir;
    TScriptedPrompts prompts;
};

} // namespace

// Every word the window and its dialogs show is looked up in the translation table, so an
// imported language reaches all of them; a name the English table lacks would stay
// English in every language.
TEST(TranslationCoverage, EveryCaptionOfTheWindowAndItsDialogsHasAKey) {
    testApp();
    Fixture f;
    TfrmSorvik w(privateStartup(f.dir, f.prompts));
    EXPECT_EQ(missingFromTable(captionedNames(w)), "") << "main window";

    TfrmOptions options;
    TfrmExportOptions exportOptions;
    TfrmMoveOrCopy moveOrCopy;
    TfrmChangeShapeSize shapeSize;
    TfrmLengthAdjustDialog lengthAdjust;
    TfrmEditPallet palette;
    TfrmHotKeys hotKeys(w.editor());
    TPrintSettings settings;
    TfrmPreview preview(w.editor(), settings);
    TPrickingIronToolbox model(w.editor().FPrickingIronGroups);
    TfrmChangeStitchingHoleType irons(model, TToolboxPrompts{});
    TfrmFontList fontList({"Serif"}, "en");
    TfrmBoxJoint boxJoint;
    TfrmJigsaw jigsaw;
    TfrmWatchWizard watchWizard;
    TfrmLetterStampSimulator letterStamps(f.dir.path().toStdString(), f.prompts);
    TfrmDiceCup diceCup;
    TfrmCatalogItem catalogItem(f.prompts);
    for (QDialog* d : std::initializer_list<QDialog*>{
             &options, &exportOptions, &moveOrCopy, &shapeSize, &lengthAdjust, &palette, &hotKeys,
             &preview, &irons, &fontList, &boxJoint, &jigsaw, &watchWizard, &letterStamps, &diceCup,
             &catalogItem})
        EXPECT_EQ(missingFromTable(captionedNames(*d)), "") << d->objectName().toStdString();
    TfrmRepository repository(w.editor(), nullptr);
    EXPECT_EQ(missingFromTable(captionedNames(repository)), "") << "repository window";
}

// A translation file that covers a few keys: the language it brings changes the tool
// buttons, menus and side bar it names; every other caption stays English, never a key.
TEST(TranslationCoverage, APartialImportedTableLeavesEnglishForTheRest) {
    testApp();
    Fixture f;
    TfrmSorvik w(privateStartup(f.dir, f.prompts));
    const QString file = f.dir.path() + "/partial.tsv";
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("// two languages, four keys\n"
                  "\ttwo-letter-codes\ten\tfr\n"
                  "\tLanguageName\tEnglish\tFran\xC3\xA7"
                  "ais\n"
                  "\tsbLine\tLine\tLigne\n"
                  "\tmiFile\tFile\tFichier\n"
                  "\tbtnEditPalette\tEdit Palette\tModifier la palette\n");
    }
    f.prompts.FileNames.push_back(file.toStdString());
    w.findChild<QAction*>("actImportTranslationFile")->trigger();
    w.applyLanguage("fr");

    QAction* line = w.findChild<QAction*>("sbLine");
    EXPECT_EQ(line->text(), "Ligne");
    int lineButtons = 0;
    for (QToolButton* b : w.findChildren<QToolButton*>())
        if (b->defaultAction() == line) {
            ++lineButtons;
            EXPECT_EQ(b->text(), "Ligne");
        }
    EXPECT_EQ(lineButtons, 1); // the tool column
    EXPECT_EQ(w.findChild<QMenu*>("miFile")->title(), "Fichier");
    EXPECT_EQ(w.findChild<QPushButton*>("btnEditPalette")->text(), "Modifier la palette");
    EXPECT_EQ(w.findChild<QAction*>("actClearAll")->text(), "Clear All");
    EXPECT_EQ(w.findChild<QMenu*>("miEdit")->title(), "Edit");
    for (const auto& [name, text] : captionedNames(w))
        EXPECT_NE(text, name) << "a caption shows its key";
}
