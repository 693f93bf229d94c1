// The letter stamp simulator: the sets in the data folder's file, a text checked against
// one of them, the frame handed back, and every change to the sets written at once.
#include "AppFixture.h"
#include "app/dlgLetterStamps.h"
#include "editor/GeneratorCommands.h"
#include "editor/Prompts.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>

#include <string>

namespace {

// Looks up a descendant by object name and type; a miss is recorded as a non-fatal failure that
// carries the name, and nullptr goes back to the caller.
template <class T> T* child(QWidget& w, const char* name) {
    T* found = w.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

QPushButton* button(QWidget& w, const char* name) {
    return child<QPushButton>(w, name);
}

// A data folder of its own with a small file: "Basic" (A 4 mm x5, B 5 mm x1, the space
// 3 mm) and "Other", stamp height 6 and line gap 1.5.
struct StampFolder {
    // The temporary directory goes away with the fixture, so each test starts from the two-set
    // file the constructor writes and shares nothing on disk with the others.
    QTemporaryDir dir;
    // Scripted answers: tests queue Inputs, Answers and FileNames before the click that asks for
    // them, and Shown keeps every prompt that appeared, which shownOf filters by kind.
    TScriptedPrompts prompts;

    // The file is written before any dialog exists, because the dialog reads it while being
    // constructed; the unreadable case counts its error prompt right after construction.
    StampFolder() {
        TLetterStampFile file;
        file.LetterHeight = 6;
        file.Gap = 1.5f;
        file.Sets.push_back({"Basic", "Serif", {{"A", 4, 5}, {"B", 5, 1}, {" ", 3, 5}}});
        file.Sets.push_back({"Other", "Arial", {{"A", 6, 2}}});
        writeLetterStampFile(path(), file);
    }
    std::string folder() const { return dir.path().toStdString(); }
    // The dialog is given only the folder, so it has to find the file under this fixed name.
    std::string path() const { return folder() + "/" + kLetterStampFileName; }
    TLetterStampFile onDisk() const { return readLetterStampFile(path()); }
    // Raw bytes let a test tell that the file was not rewritten at all, not just that it parses
    // the same; a missing file reads as an empty array.
    QByteArray bytes() const {
        QFile in(QString::fromStdString(path()));
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
};

// Page 0 lists the sets and page 1 edits one: Edit and Add switch to 1, Close and Save come back
// to 0.
int page(QWidget& dlg) {
    return dlg.findChild<QStackedWidget*>()->currentIndex();
}

// Counts exact name matches, so a refused Save As can be shown not to have added a second set with
// a taken name.
int setsNamed(const TLetterStampFile& file, const std::string& name) {
    int n = 0;
    for (const TLetterStampSet& s : file.Sets)
        n += s.Name == name ? 1 : 0;
    return n;
}

} // namespace

TEST(LetterStampDialog, CheckReportsTheLinesAndCreateFrameHandsBackTheFrame) {
    testApp();
    StampFolder f;
    TfrmLetterStampSimulator dlg(f.folder(), f.prompts);
    // The boxes show the file's numbers without trailing zeros: 6 as "6", 1.5 as "1.5".
    EXPECT_EQ(child<QLineEdit>(dlg, "nbLS_StampHeight")->text(), QStringLiteral("6"));
    EXPECT_EQ(child<QLineEdit>(dlg, "nbLS_GapBetweenLines")->text(), QStringLiteral("1.5"));
    QComboBox* sets = child<QComboBox>(dlg, "cbLS_FontSet");
    ASSERT_EQ(sets->count(), 2);
    EXPECT_EQ(sets->currentText(), QStringLiteral("Basic"));
    QPlainTextEdit* text = child<QPlainTextEdit>(dlg, "memLS_StampText");
    EXPECT_EQ(text->font().family(), QStringLiteral("Serif"));
    QPushButton* create = button(dlg, "btnLS_MakePlaceholder");
    // Nothing is checked yet, so no frame can be created.
    EXPECT_FALSE(create->isEnabled());

    // A frame belongs to the text it was checked with.
    text->setPlainText(QStringLiteral("AB"));
    button(dlg, "btnLS_Calc")->click();
    EXPECT_TRUE(create->isEnabled());
    // Editing the text after a check disables Create again, so a frame never comes from a text
    // other than the one checked.
    text->setPlainText(QStringLiteral("ABBA\nA"));
    EXPECT_FALSE(create->isEnabled());

    QString report;
    // run() is modal and blocks, so the clicks are queued to fire inside its event loop; Create
    // ends the loop and hands back the frame.
    QTimer::singleShot(0, &dlg, [&] {
        button(dlg, "btnLS_Calc")->click();
        report = child<QPlainTextEdit>(dlg, "memLS_Report")->toPlainText();
        create->click();
    });
    const std::optional<TPointF> frame = dlg.run();
    // Worked from the Basic set: "ABBA" is 4+5+5+4 = 18 mm and "A" is 4 mm, so the widest line
    // gives 18.00; two lines of 6 mm plus one 1.5 mm gap give 13.50; B is used twice with one
    // stamp, hence 2 and -1.
    for (const char* line : {"Total: 18.00mm", "Size: 18.00mm x 13.50mm", "[B]=2 (-1)"})
        EXPECT_TRUE(report.split('\n').contains(QString::fromLatin1(line))) << line << "\n"
                                                                            << report.toStdString();
    ASSERT_TRUE(frame.has_value());
    // The frame is the reported size: the widest line across, the stamp heights and gaps down.
    EXPECT_FLOAT_EQ(frame->X, 18.0f);
    EXPECT_FLOAT_EQ(frame->Y, 2 * 6.0f + 1.5f);
    EXPECT_TRUE(f.prompts.Shown.empty());
}

// Without sets there is nothing to edit, delete, rename or check; a file that cannot be
// read says why and stays on disk as it was.
TEST(LetterStampDialog, NoSetsFromAMissingOrUnreadableFile) {
    testApp();
    struct TCase {
        const char* Name;
        const char* Content; // nullptr: no file
    };
    // One case with no file and one whose text is cut short, so it cannot be parsed.
    for (const TCase& c : {TCase{"missing", nullptr}, TCase{"unreadable", "{\"font_sets\": 3"}}) {
        StampFolder f;
        // The fixture's file is removed first, so the missing case truly has none and the
        // unreadable case holds only the given bytes.
        QFile::remove(QString::fromStdString(f.path()));
        if (c.Content) {
            QFile out(QString::fromStdString(f.path()));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.Content);
        }
        {
            // The inner scope destroys the dialog before the disk is checked, so a write made on
            // closing would show up below.
            TfrmLetterStampSimulator dlg(f.folder(), f.prompts);
            // Only the unreadable file is reported; a missing one is silent.
            EXPECT_EQ(f.prompts.shownOf("error").size(), c.Content ? 1u : 0u) << c.Name;
            EXPECT_EQ(child<QComboBox>(dlg, "cbLS_FontSet")->count(), 0) << c.Name;
            for (const char* name :
                 {"btnLS_EditFont", "btnLS_DeleteFont", "btnLS_Rename", "btnLS_Calc"})
                EXPECT_FALSE(button(dlg, name)->isEnabled()) << c.Name << " " << name;
            EXPECT_TRUE(button(dlg, "btnLS_AddFont")->isEnabled()) << c.Name;
            // A typed height followed by reject must not write a file: the unreadable one keeps
            // its bytes and the missing one is not created.
            child<QLineEdit>(dlg, "nbLS_StampHeight")->setText("9");
            dlg.reject();
        }
        EXPECT_EQ(f.bytes(), QByteArray(c.Content ? c.Content : "")) << c.Name;
        EXPECT_EQ(QFile::exists(QString::fromStdString(f.path())), c.Content != nullptr);
    }
}

TEST(LetterStampDialog, ANameInUseIsRefusedBySaveAsAndRename) {
    testApp();
    StampFolder f;
    const QByteArray before = f.bytes();
    TfrmLetterStampSimulator dlg(f.folder(), f.prompts);
    button(dlg, "btnLS_EditFont")->click();
    ASSERT_EQ(page(dlg), 1);
    // The padded name still clashes with "Other", so the name is trimmed before the check.
    f.prompts.Inputs.push_back(" Other ");
    button(dlg, "btnLS_SaveAs")->click();
    ASSERT_EQ(f.prompts.shownOf("error").size(), 1u);
    // The refusal leaves the editor open on page 1 and the file byte for byte as before.
    EXPECT_EQ(page(dlg), 1);
    EXPECT_EQ(f.bytes(), before);
    EXPECT_EQ(setsNamed(f.onDisk(), "Other"), 1);

    // No question is asked because nothing in the set was edited.
    button(dlg, "btnLS_Close")->click(); // nothing changed: no question
    EXPECT_EQ(page(dlg), 0);
    // Index 1 is "Other"; renaming it to "Basic" clashes just as Save As did.
    child<QComboBox>(dlg, "cbLS_FontSet")->setCurrentIndex(1);
    f.prompts.Inputs.push_back("Basic");
    button(dlg, "btnLS_Rename")->click();
    EXPECT_EQ(f.prompts.shownOf("error").size(), 2u);
    EXPECT_EQ(f.bytes(), before);

    // A free name is taken and written at once, the combo follows it, and no question is asked.
    f.prompts.Inputs.push_back("Third");
    button(dlg, "btnLS_Rename")->click();
    const TLetterStampFile disk = f.onDisk();
    ASSERT_EQ(disk.Sets.size(), 2u);
    EXPECT_EQ(disk.Sets[1].Name, "Third");
    EXPECT_EQ(child<QComboBox>(dlg, "cbLS_FontSet")->currentText(), QStringLiteral("Third"));
    EXPECT_TRUE(f.prompts.shownOf("question").empty());
}

TEST(LetterStampDialog, ANewSetKeepsTheFirstRowOfALetterAndClosingAsksAboutChanges) {
    testApp();
    StampFolder f;
    TfrmLetterStampSimulator dlg(f.folder(), f.prompts);
    button(dlg, "btnLS_AddFont")->click();
    ASSERT_EQ(page(dlg), 1);
    QTableWidget* grid = child<QTableWidget>(dlg, "grdLS_Stamps");
    // A new set opens with 94 grid rows; columns are letter, count, then width.
    ASSERT_EQ(grid->rowCount(), 94);
    EXPECT_EQ(grid->horizontalHeaderItem(2)->text(), QStringLiteral("Width (mm)"));
    // Both rows name A; only the first (count 2, width 4.5) is kept, and since the first two rows
    // are overwritten no row names B any more.
    const char* const rows[2][3] = {{"A", "2", "4.5"}, {"A", "9", "9"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            grid->item(r, c)->setText(QString::fromLatin1(rows[r][c]));
    child<QLineEdit>(dlg, "edLS_FontFace")->setText("Courier");

    // Answering No to the close question keeps the unsaved set on page 1.
    f.prompts.Answers.push_back(TPromptAnswer::No);
    button(dlg, "btnLS_Close")->click();
    ASSERT_EQ(f.prompts.shownOf("question").size(), 1u);
    EXPECT_EQ(f.prompts.shownOf("question")[0].Key, "LS_ok2close");
    EXPECT_EQ(page(dlg), 1);

    // Saving a new set asks for its name, writes the file and returns to the list with the new set
    // chosen.
    f.prompts.Inputs.push_back("New");
    button(dlg, "btnLS_Save")->click();
    EXPECT_EQ(page(dlg), 0);
    EXPECT_EQ(child<QComboBox>(dlg, "cbLS_FontSet")->currentText(), QStringLiteral("New"));
    TLetterStampFile disk = f.onDisk();
    const TLetterStampSet* set = disk.find("New");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->FontFace, "Courier");
    // 93 is the 94 grid rows less the second A row.
    EXPECT_EQ(set->Stamps.size(), 93u);
    ASSERT_NE(set->find("A"), nullptr);
    EXPECT_EQ(*set->find("A"), (TLetterStamp{"A", 4.5f, 2}));
    EXPECT_EQ(set->find("B"), nullptr);
    // Basic and Other stay, so the file now holds three sets.
    EXPECT_EQ(disk.Sets.size(), 3u);
}

// Export writes the sets with the boxes' sizes; importing that file back adds no set
// (all their names are taken) but brings its sizes; a damaged file changes nothing.
TEST(LetterStampDialog, ExportAndImport) {
    testApp();
    StampFolder f;
    TfrmLetterStampSimulator dlg(f.folder(), f.prompts);
    QLineEdit* height = child<QLineEdit>(dlg, "nbLS_StampHeight");
    QLineEdit* gap = child<QLineEdit>(dlg, "nbLS_GapBetweenLines");
    // The typed height and gap go into the exported file only.
    height->setText("7.5");
    gap->setText("2");
    const std::string exported = f.folder() + "/out.svls";
    f.prompts.FileNames.push_back(exported);
    button(dlg, "btnLS_Export")->click();
    const TLetterStampFile out = readLetterStampFile(exported);
    EXPECT_EQ(out.Sets, f.onDisk().Sets);
    EXPECT_EQ(out.LetterHeight, 7.5f);
    EXPECT_EQ(out.Gap, 2.0f);
    EXPECT_EQ(f.onDisk().LetterHeight, 6.0f); // an export leaves the sets' own file alone

    height->setText("3");
    gap->setText("0");
    const std::string damaged = f.folder() + "/damaged.svls";
    {
        QFile bad(QString::fromStdString(damaged));
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write("not stamps");
    }
    const QByteArray before = f.bytes();
    // A damaged file and a nonexistent one each give one error and change neither the sets' file
    // nor the boxes.
    for (const std::string& missing : {damaged, f.folder() + "/none.svls"}) {
        f.prompts.FileNames.push_back(missing);
        button(dlg, "btnLS_Import")->click();
    }
    EXPECT_EQ(f.prompts.shownOf("error").size(), 2u);
    EXPECT_EQ(f.bytes(), before);
    EXPECT_EQ(height->text(), QStringLiteral("3"));

    f.prompts.FileNames.push_back(exported);
    // Every imported name is already taken, so no set is added, yet the height and gap come from
    // the imported file and are written with the sets.
    button(dlg, "btnLS_Import")->click();
    ASSERT_EQ(f.prompts.shownOf("information").size(), 1u);
    EXPECT_EQ(f.prompts.shownOf("information")[0].Text, "Font sets added: 0");
    EXPECT_EQ(height->text(), QStringLiteral("7.5"));
    EXPECT_EQ(gap->text(), QStringLiteral("2"));
    const TLetterStampFile disk = f.onDisk();
    EXPECT_EQ(disk.Sets, out.Sets);
    EXPECT_EQ(disk.LetterHeight, 7.5f);
    EXPECT_EQ(disk.Gap, 2.0f);
}

// Deleting asks first; the sizes typed meanwhile go into the file with it.
TEST(LetterStampDialog, DeleteAsksAndWritesTheFile) {
    testApp();
    StampFolder f;
    const QByteArray before = f.bytes();
    TfrmLetterStampSimulator dlg(f.folder(), f.prompts);
    child<QLineEdit>(dlg, "nbLS_StampHeight")->setText("8");
    // The first answer refuses the delete and the second allows it.
    f.prompts.Answers = {TPromptAnswer::No, TPromptAnswer::Yes};
    button(dlg, "btnLS_DeleteFont")->click();
    // A refused delete writes nothing, not even the height typed meanwhile.
    EXPECT_EQ(f.bytes(), before);
    button(dlg, "btnLS_DeleteFont")->click();
    ASSERT_EQ(f.prompts.shownOf("question").size(), 2u);
    EXPECT_EQ(f.prompts.shownOf("question")[1].Key, "LS_ok2delete");
    const TLetterStampFile disk = f.onDisk();
    ASSERT_EQ(disk.Sets.size(), 1u);
    EXPECT_EQ(disk.Sets[0].Name, "Other");
    EXPECT_EQ(disk.LetterHeight, 8.0f);
    // With Basic gone, the combo moves to the remaining set.
    EXPECT_EQ(child<QComboBox>(dlg, "cbLS_FontSet")->currentText(), QStringLiteral("Other"));
}

TEST(LetterStampDialog, TheToolsMenuDrawsTheFrame) {
    testApp();
    StampFolder f;
    TScriptedPrompts prompts;
    TfrmSorvik w(privateStartup(f.dir, prompts));
    // The window's data folder gets the test's file.
    const std::string folder = f.folder() + "/sorvik";
    // The window's data folder is the "sorvik" folder inside the fixture's directory, so the
    // test's sets are copied there.
    writeLetterStampFile(folder + "/" + kLetterStampFileName, f.onDisk());
    QMenu* tools = w.findChild<QMenu*>("miTools");
    ASSERT_NE(tools, nullptr);
    QStringList names;
    for (QAction* a : tools->actions())
        names << a->objectName();
    const qsizetype at = names.indexOf("actSecret_letter_stamp_simulator");
    // Greater than 0 keeps at - 1 in range for the neighbour check.
    ASSERT_GT(at, 0);
    EXPECT_EQ(names[at - 1], QStringLiteral("actSecret_WatchBand"));

    // The action opens the dialog modally, so the clicks are queued to run inside its loop; the
    // created frame ends it.
    QTimer::singleShot(0, [] {
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Letter Stamp Simulator"));
        child<QPlainTextEdit>(*dlg, "memLS_StampText")->setPlainText("AB");
        button(*dlg, "btnLS_Calc")->click();
        button(*dlg, "btnLS_MakePlaceholder")->click();
    });
    tools->actions()[at]->trigger();
    // The frame arrives in the drawing as a shape.
    EXPECT_GT(w.editor().PathList.count(), 0);
    EXPECT_TRUE(prompts.shownOf("error").empty());
}
