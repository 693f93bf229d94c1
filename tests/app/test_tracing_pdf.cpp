#include "app/QtCanvas.h"
#include "app/QtPictureReader.h"
#include "app/frmPDFViewer.h"

#include "AppFixture.h"
#include "editor/Prompts.h"
#include "editor/SV_Editor.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QInputDialog>
#include <QListWidget>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A PDF of `pages` pages of the given size, each with a black square in its corner.
QString writePdf(const QTemporaryDir& dir, const char* name, int pages,
                 QPageSize size = QPageSize(QPageSize::A4)) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    QPdfWriter w(path);
    w.setPageSize(size);
    w.setPageMargins(QMarginsF());
    QPainter p(&w);
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            w.newPage();
        p.fillRect(QRect(0, 0, 500, 500), Qt::black);
    }
    return path;
}

TEST(TracingPdf, PagesAreChosenByDefaultOnlyInShortFiles) {
    testApp();
    QTemporaryDir dir;
    struct Case {
        int Pages;
        std::vector<int> Checked;
    };
    const Case cases[] = {{1, {1}}, {2, {1, 2}}, {5, {}}};
    for (const Case& c : cases) {
        QPdfDocument doc;
        ASSERT_EQ(doc.load(writePdf(dir, "plan.pdf", c.Pages)), QPdfDocument::Error::None);
        TfrmPDFViewer dlg(doc);
        EXPECT_EQ(dlg.pageList()->count(), c.Pages);
        EXPECT_EQ(dlg.checkedPages(), c.Checked) << c.Pages;
        EXPECT_EQ(dlg.importButton()->isEnabled(), !c.Checked.empty()) << c.Pages;
        if (c.Pages == 5) {
            dlg.pageList()->item(2)->setCheckState(Qt::Checked);
            EXPECT_TRUE(dlg.importButton()->isEnabled());
            dlg.pageList()->setCurrentRow(2);
            EXPECT_EQ(dlg.previewPage(), 3);
            dlg.pageList()->item(2)->setCheckState(Qt::Unchecked);
            EXPECT_FALSE(dlg.importButton()->isEnabled());
        }
    }
}

// Pages come at 300 DPI unless that would be too large a picture; then at a lower DPI,
// which goes with the page so it still measures what the paper measures.
TEST(TracingPdf, PagesKeepTheirTrueSizeWhateverTheyAreRenderedAt) {
    testApp();
    QTemporaryDir dir;
    struct Case {
        QPageSize::PageSizeId Size;
        double WidthMm;
        bool Capped;
    };
    const Case cases[] = {{QPageSize::A4, 210, false}, {QPageSize::A0, 841, true}};
    for (const Case& c : cases) {
        TQtPictureReader reader;
        std::string error;
        auto pages =
            reader.pdfPages(writePdf(dir, "page.pdf", 1, QPageSize(c.Size)).toStdString(), error);
        ASSERT_TRUE(pages) << error;
        ASSERT_EQ(pages->Pages.size(), 1u);
        const TPdfPage& p = pages->Pages[0];
        EXPECT_NEAR(p.Picture.Width / double(p.Dpi) * 25.4, c.WidthMm, 1.0);
        EXPECT_EQ(p.Dpi < 299, c.Capped);
        EXPECT_LE(std::max(p.Picture.Width, p.Picture.Height), TQtPictureReader::kMaxSidePx);
        EXPECT_LE(double(p.Picture.Width) * p.Picture.Height, TQtPictureReader::kMaxPixels);
    }
}

TEST(TracingPdf, UnreadableFilesSayWhy) {
    testApp();
    QTemporaryDir dir;
    const QString pdf = dir.filePath("broken.pdf"), jpg = dir.filePath("broken.jpg");
    for (const QString& path : {pdf, jpg}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 this is not really anything");
    }
    TQtPictureReader reader;
    std::string error;
    EXPECT_FALSE(reader.pdfPages(pdf.toStdString(), error));
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_FALSE(reader.read(jpg.toStdString(), error));
    EXPECT_FALSE(error.empty());

    // A real picture comes back as PNG bytes of its size.
    QImage img(30, 20, QImage::Format_RGB32);
    img.fill(Qt::red);
    const QString png = dir.filePath("ok.jpg");
    ASSERT_TRUE(img.save(png, "JPEG"));
    auto pic = reader.read(png.toStdString(), error);
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->Width, 30);
    EXPECT_EQ(pic->Height, 20);
    EXPECT_EQ(pic->Bytes->substr(1, 3), "PNG");
}

// The canvas draws the picture where it is asked, and tiles fill a path at their size.
TEST(TracingPdf, TheCanvasDrawsAndTilesPictures) {
    testApp();
    QImage src(2, 2, QImage::Format_RGB32);
    src.fill(Qt::white);
    src.setPixel(0, 0, qRgb(0, 0, 0)); // one black quarter per tile
    QByteArray bytes;
    {
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        src.save(&buf, "PNG");
    }
    const TEncodedPicture pic =
        TEncodedPicture::make(std::string(bytes.constData(), size_t(bytes.size())), 2, 2);
    QImage out(100, 100, QImage::Format_ARGB32);
    out.fill(Qt::white);
    {
        QPainter p(&out);
        TQtCanvas c(p, 100, 100);
        TPathData square;
        square.append(TPathPointKind::MoveTo, {0, 0});
        square.append(TPathPointKind::LineTo, {100, 0});
        square.append(TPathPointKind::LineTo, {100, 100});
        square.append(TPathPointKind::LineTo, {0, 100});
        square.append(TPathPointKind::Close, {0, 0});
        c.fillPathWithPicture(square, pic, {40, 40}, {0, 0}, 0, 1);
    }
    EXPECT_LT(qGray(out.pixel(10, 10)), 60) << "the first tile's black quarter";
    EXPECT_GT(qGray(out.pixel(30, 10)), 200);
    EXPECT_LT(qGray(out.pixel(50, 50)), 60) << "the next tile begins 40 pixels on";
}

// `plain` encrypted with the user password "open-sesame". Qt writes no encrypted PDF, so
// Debian's qpdf (scripts/install-deps.sh installs it for the tests) does it.
QString lockedCopy(const QTemporaryDir& dir, const QString& plain) {
    const QString out = dir.filePath(QStringLiteral("locked.pdf"));
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--encrypt"), QStringLiteral("open-sesame"),
                                        QStringLiteral("owner-secret"), QStringLiteral("256"),
                                        QStringLiteral("--"), plain, out});
    const bool ran = qpdf.waitForFinished(-1) && qpdf.exitStatus() == QProcess::NormalExit &&
                     qpdf.exitCode() == 0;
    if (!ran) {
        ADD_FAILURE() << "qpdf could not encrypt the test PDF (install Debian's qpdf): "
                      << qpdf.errorString().toStdString() << " "
                      << qpdf.readAllStandardError().toStdString();
        return {};
    }
    return out;
}

// Answers the window's modal dialogs in turn as they open: each step gets the next one.
class ModalAnswers {
public:
    explicit ModalAnswers(std::vector<std::function<void(QWidget&)>> steps)
        : FSteps(std::move(steps)) {
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == FLast || FNext >= FSteps.size())
                return;
            FLast = modal;
            FSteps[FNext++](*modal);
        });
        FTimer.start(0);
    }
    size_t answered() const { return FNext; }

private:
    std::vector<std::function<void(QWidget&)>> FSteps;
    size_t FNext = 0;
    QWidget* FLast = nullptr;
    QTimer FTimer;
};

// A protected PDF asks for its password in the window: the right one brings the page
// chooser and the page; a wrong one is refused with the PDF library's words; cancelling
// the question adds nothing. Neither failure leaves an undo step or a changed project.
TEST(TracingPdf, AProtectedPdfAsksForItsPassword) {
    testApp();
    QTemporaryDir dir;
    const QString locked = lockedCopy(dir, writePdf(dir, "plain.pdf", 1));
    ASSERT_FALSE(locked.isEmpty());
    {
        QPdfDocument doc; // really locked: Qt cannot open it without the password
        EXPECT_EQ(doc.load(locked), QPdfDocument::Error::IncorrectPassword);
    }

    TScriptedPrompts prompts;
    TfrmSorvik w(privateStartup(dir, prompts));
    TSV_Editor& ed = w.editor();

    auto password = [](const char* text) {
        return [text](QWidget& modal) {
            auto* ask = qobject_cast<QInputDialog*>(&modal);
            if (!ask) {
                ADD_FAILURE() << "no password question";
                if (auto* d = qobject_cast<QDialog*>(&modal))
                    d->reject();
                return;
            }
            EXPECT_EQ(ask->windowTitle(), QStringLiteral("Enter Password"));
            EXPECT_EQ(ask->labelText(), QStringLiteral("Password: "));
            EXPECT_EQ(ask->textEchoMode(), QLineEdit::Password);
            if (text) {
                ask->setTextValue(QString::fromUtf8(text));
                ask->accept();
            } else {
                ask->reject();
            }
        };
    };
    auto importPages = [](QWidget& modal) {
        auto* viewer = qobject_cast<TfrmPDFViewer*>(&modal);
        if (!viewer) {
            ADD_FAILURE() << "no page chooser";
            if (auto* d = qobject_cast<QDialog*>(&modal))
                d->reject();
            return;
        }
        EXPECT_EQ(viewer->checkedPages(), std::vector<int>{1});
        viewer->accept();
    };

    struct Case {
        const char* What;
        std::vector<std::function<void(QWidget&)>> Steps;
        const char* Error; // nullptr: none shown
        size_t Images;
    };
    const Case cases[] = {
        {"a wrong password", {password("guess")}, "Password required or incorrect password", 0},
        {"the question cancelled", {password(nullptr)}, nullptr, 0},
        {"the right password", {password("open-sesame"), importPages}, nullptr, 1},
    };
    for (const Case& c : cases) {
        const size_t steps = ed.FHistory.undoCount();
        const size_t errors = prompts.shownOf("error").size();
        ModalAnswers answers(c.Steps);
        const TBackdrop* added = ed.tracing().addTracingImage(locked.toStdString());
        EXPECT_EQ(answers.answered(), c.Steps.size()) << c.What;
        const auto shown = prompts.shownOf("error");
        if (c.Error) {
            ASSERT_EQ(shown.size(), errors + 1) << c.What;
            EXPECT_EQ(shown.back().Text, c.Error) << c.What;
        } else {
            EXPECT_EQ(shown.size(), errors) << c.What;
        }
        EXPECT_EQ(ed.tracing().images().size(), c.Images) << c.What;
        if (c.Images == 0) {
            EXPECT_EQ(added, nullptr) << c.What;
            EXPECT_EQ(ed.FHistory.undoCount(), steps) << c.What;
            EXPECT_FALSE(ed.PathList.FIsChanged) << c.What;
        } else {
            ASSERT_NE(added, nullptr) << c.What;
            EXPECT_EQ(added->FFullPath, "locked.");
            EXPECT_NEAR(added->FWidth, 210, 1) << "an A4 page at its true size";
        }
    }
}

} // namespace
