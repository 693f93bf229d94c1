#include "AppFixture.h"
#include "app/DialogControls.h"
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
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// One caption of a window: where it is shown and what it says (without accelerators).
struct TCaption {
    QWidget* Widget = nullptr; // nullptr for actions, menus and tabs: they size to their text
    std::string Text;
};

std::string plain(const QString& caption) {
    QString t = caption;
    t.remove(QRegularExpression("\\(&.\\)"));
    t.remove('&');
    return t.trimmed().toStdString();
}

// The words a window shows, by the name they are looked up under: every action and menu,
// and every named button, group box, tab, dock and label that shows a word (not a value
// or symbol).
std::map<std::string, TCaption> captions(QWidget& root) {
    std::map<std::string, TCaption> out;
    auto add = [&](const QString& name, QWidget* w, const QString& text) {
        if (name.isEmpty() || name.startsWith("qt_") || text.trimmed().size() < 2)
            return;
        out.emplace(name.toStdString(), TCaption{w, plain(text)});
    };
    for (QAction* a : root.findChildren<QAction*>())
        if (!a->isSeparator() && !a->objectName().startsWith("miLang_"))
            add(a->objectName(), nullptr, a->text());
    for (QMenu* m : root.findChildren<QMenu*>())
        add(m->objectName(), nullptr, m->title());
    for (QAbstractButton* b : root.findChildren<QAbstractButton*>())
        add(b->objectName(), b, b->text());
    for (QGroupBox* g : root.findChildren<QGroupBox*>())
        add(g->objectName(), g, g->title());
    for (QDockWidget* d : root.findChildren<QDockWidget*>())
        add(d->objectName(), nullptr, d->windowTitle());
    for (QTabWidget* t : root.findChildren<QTabWidget*>())
        for (int i = 0; i < t->count(); ++i)
            add(t->widget(i)->objectName(), nullptr, t->tabText(i));
    // Labels named "lbl..." are captions, except the status read-outs, which show values.
    static const QStringList kValueLabels = {"lblStatus", "lblDPI", "lblActiveDPI"};
    for (QLabel* l : root.findChildren<QLabel*>())
        if (l->objectName().startsWith("lbl") && !kValueLabels.contains(l->objectName()))
            add(l->objectName(), l->wordWrap() ? nullptr : l, l->text());
    return out;
}

std::map<std::string, std::string> textsOf(const std::map<std::string, TCaption>& shown) {
    std::map<std::string, std::string> out;
    for (const auto& [name, c] : shown)
        out[name] = c.Text;
    return out;
}

std::map<std::string, std::string> captionedNames(QWidget& root) {
    return textsOf(captions(root));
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

// Captions whose widget, laid out at the window's default size, is narrower than its text
// needs: they show cut off.
std::string cutOff(const std::map<std::string, TCaption>& shown) {
    std::string out;
    for (const auto& [name, c] : shown) {
        if (!c.Widget || !c.Widget->isVisible())
            continue;
        const int need = c.Widget->minimumSizeHint().width();
        if (c.Widget->width() + 1 < need)
            out += "\n  " + name + " \"" + c.Text + "\": " + std::to_string(c.Widget->width()) +
                   " px of " + std::to_string(need);
    }
    return out;
}

// Captions still in English where the language has a text of its own.
std::string stillEnglish(const std::map<std::string, TCaption>& shown,
                         const std::map<std::string, TCaption>& english, const TMultiLang& ml,
                         const std::string& lang) {
    std::string out;
    const TIndividualLang* texts = ml.language(lang);
    for (const auto& [name, c] : shown) {
        auto it = texts->find(name);
        auto en = english.find(name);
        if (it == texts->end() || en == english.end())
            continue;
        const std::string own = plain(QString::fromStdString(it->second));
        if (own != en->second.Text && c.Text == en->second.Text)
            out += "\n  " + name + " \"" + c.Text + "\"";
    }
    return out;
}

struct Fixture {
    QTemporaryDir dir;
    TScriptedPrompts prompts;
};

// Every dialog and tool window of the program, made as the window makes them.
struct TAllDialogs {
    TAllDialogs(TfrmSorvik& w, Fixture& f)
        : hotKeys(w.editor()), preview(w.editor(), settings), model(w.editor().FPrickingIronGroups),
          irons(model, TToolboxPrompts{}), fontList({"Serif"}, "en"),
          letterStamps(f.dir.path().toStdString(), f.prompts), catalogItem(f.prompts),
          repository(w.editor(), nullptr) {}
    std::vector<QWidget*> list() {
        return {&options,     &exportOptions, &moveOrCopy, &shapeSize,   &lengthAdjust, &palette,
                &hotKeys,     &preview,       &irons,      &fontList,    &boxJoint,     &jigsaw,
                &watchWizard, &letterStamps,  &diceCup,    &catalogItem, &repository};
    }
    TfrmOptions options;
    TfrmExportOptions exportOptions;
    TfrmMoveOrCopy moveOrCopy;
    TfrmChangeShapeSize shapeSize;
    TfrmLengthAdjustDialog lengthAdjust;
    TfrmEditPallet palette;
    TfrmHotKeys hotKeys;
    TPrintSettings settings;
    TfrmPreview preview;
    TPrickingIronToolbox model;
    TfrmChangeStitchingHoleType irons;
    TfrmFontList fontList;
    TfrmBoxJoint boxJoint;
    TfrmJigsaw jigsaw;
    TfrmWatchWizard watchWizard;
    TfrmLetterStampSimulator letterStamps;
    TfrmDiceCup diceCup;
    TfrmCatalogItem catalogItem;
    TfrmRepository repository;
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

    TAllDialogs dialogs(w, f);
    for (QWidget* d : dialogs.list())
        EXPECT_EQ(missingFromTable(captionedNames(*d)), "") << d->objectName().toStdString();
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

// The program in each of its languages: the main window and the dialogs show the
// language's texts, nothing cut off at their default sizes, and switching back to English
// brings every English caption back.
TEST(Languages, EveryWindowInEveryLanguage) {
    testApp();
    Fixture f;
    TfrmSorvik w(privateStartup(f.dir, f.prompts));
    w.show();
    QApplication::processEvents();
    TMultiLang ml;
    ASSERT_TRUE(loadBuiltinTranslations(ml));

    TAllDialogs all(w, f);
    const std::vector<QWidget*> dialogs = all.list();

    const auto englishWindow = captions(w);
    std::vector<std::map<std::string, TCaption>> englishDialogs;
    for (QWidget* d : dialogs) {
        translateDialog(*d, ml, "en");
        englishDialogs.push_back(captions(*d));
    }

    for (const TBuiltinLanguage& l : builtinLanguages()) {
        const std::string lang(l.code);
        if (lang == "en")
            continue;
        SCOPED_TRACE(lang);
        w.applyLanguage(lang);
        QApplication::processEvents();
        const auto shown = captions(w);
        EXPECT_EQ(stillEnglish(shown, englishWindow, ml, lang), "") << "main window";
        EXPECT_EQ(cutOff(shown), "") << "main window";
        for (size_t i = 0; i < dialogs.size(); ++i) {
            QWidget& d = *dialogs[i];
            translateDialog(d, ml, lang);
            // As the dialog opens: laid out anew for its texts, at the size it asks for.
            d.show();
            QApplication::processEvents();
            d.adjustSize();
            QApplication::processEvents();
            const auto inDialog = captions(d);
            EXPECT_EQ(stillEnglish(inDialog, englishDialogs[i], ml, lang), "")
                << d.objectName().toStdString();
            EXPECT_EQ(cutOff(inDialog), "") << d.objectName().toStdString();
            d.hide();
        }
    }
    w.applyLanguage("en");
    EXPECT_EQ(textsOf(captions(w)), textsOf(englishWindow));
    for (size_t i = 0; i < dialogs.size(); ++i) {
        translateDialog(*dialogs[i], ml, "en");
        EXPECT_EQ(textsOf(captions(*dialogs[i])), textsOf(englishDialogs[i]));
    }
}
