#include "AppFixture.h"
#include "app/DialogControls.h"
#include "app/dlgEditPallet.h"
#include "app/dlgExportOptions.h"
#include "app/dlgMoveOrCopy.h"
#include "app/dlgOptions.h"
#include "app/dlgShapeSize.h"
#include "app/dlgStretchCompensation.h"
#include "infra/BuiltinTranslations.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// One caption of a window: where it is shown and what it says.
struct TCaption {
    QWidget* Widget = nullptr; // nullptr for actions and menus (their menus size to them)
    std::string Text;
};

std::string plain(const QString& caption) {
    QString t = caption;
    t.remove(QRegularExpression("\\(&.\\)"));
    t.remove('&');
    return t.trimmed().toStdString();
}

// The captions of a window by the name they are looked up under.
std::map<std::string, TCaption> captions(QWidget& root) {
    std::map<std::string, TCaption> out;
    auto add = [&](const QString& name, QWidget* w, const QString& text) {
        if (name.isEmpty() || name.startsWith("qt_") || plain(text).size() < 2)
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
    for (QLabel* l : root.findChildren<QLabel*>())
        if (l->objectName().startsWith("lbl") && !l->wordWrap())
            add(l->objectName(), l, l->text());
    return out;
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

std::map<std::string, std::string> textsOf(const std::map<std::string, TCaption>& c) {
    std::map<std::string, std::string> out;
    for (const auto& [name, caption] : c)
        out[name] = caption.Text;
    return out;
}

} // namespace

// The program in each of its languages: the main window and the dialogs show the
// language's texts, nothing cut off at their default sizes, and switching back to English
// brings every English caption back.
TEST(Languages, EveryWindowInEveryLanguage) {
    testApp();
    QTemporaryDir dir;
    TScriptedPrompts prompts;
    TfrmSorvik w(privateStartup(dir, prompts));
    w.show();
    QApplication::processEvents();
    TMultiLang ml;
    ASSERT_TRUE(loadBuiltinTranslations(ml));

    TfrmOptions options;
    TfrmExportOptions exportOptions;
    TfrmMoveOrCopy moveOrCopy;
    TfrmChangeShapeSize shapeSize;
    TfrmLengthAdjustDialog lengthAdjust;
    TfrmEditPallet palette;
    std::vector<QDialog*> dialogs = {&options, &exportOptions, &moveOrCopy, &shapeSize,
                                     &lengthAdjust, &palette};

    const auto englishWindow = captions(w);
    std::vector<std::map<std::string, TCaption>> englishDialogs;
    for (QDialog* d : dialogs)
        englishDialogs.push_back(captions(*d));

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
            QDialog& d = *dialogs[i];
            translateDialog(d, ml, lang);
            d.show();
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
