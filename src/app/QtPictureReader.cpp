#include "app/QtPictureReader.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QMetaEnum>
#include <QPainter>
#include <QPdfDocument>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPointsPerInch = 72;
constexpr double kPageDpi = 300;

std::optional<TEncodedPicture> asPng(const QImage& img, std::string& error) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!img.save(&buffer, "PNG")) {
        error = "the picture could not be encoded";
        return std::nullopt;
    }
    return TEncodedPicture::make(std::string(bytes.constData(), size_t(bytes.size())), img.width(),
                                 img.height());
}

std::string pdfErrorText(QPdfDocument::Error e) {
    switch (e) {
    case QPdfDocument::Error::FileNotFound:
        return "The PDF file was not found.";
    case QPdfDocument::Error::InvalidFileFormat:
        return "The file is damaged or is not a PDF (InvalidFileFormat).";
    case QPdfDocument::Error::IncorrectPassword:
        return "Password required or incorrect password";
    case QPdfDocument::Error::UnsupportedSecurityScheme:
        return "The PDF file is protected in a way that cannot be opened "
               "(UnsupportedSecurityScheme).";
    default:
        break;
    }
    const char* key = QMetaEnum::fromType<QPdfDocument::Error>().valueToKey(int(e));
    return std::string("The PDF file could not be opened (") + (key ? key : "Unknown") + ").";
}

} // namespace

double TQtPictureReader::renderDpi(QSizeF pagePoints) {
    const double w = pagePoints.width() / kPointsPerInch, h = pagePoints.height() / kPointsPerInch;
    if (!(w > 0) || !(h > 0))
        return kPageDpi;
    double dpi = kPageDpi;
    dpi = std::min(dpi, kMaxSidePx / std::max(w, h));
    dpi = std::min(dpi, std::sqrt(kMaxPixels / (w * h)));
    return dpi;
}

std::optional<TEncodedPicture> TQtPictureReader::read(const std::string& path, std::string& error) {
    QImageReader reader(QString::fromStdString(path));
    reader.setAutoTransform(true);
    // A photograph larger than a page at the limit is refused rather than exhausting memory.
    const QSize size = reader.size();
    if (size.isValid() && double(size.width()) * size.height() > 4 * kMaxPixels) {
        error = "the picture is too large";
        return std::nullopt;
    }
    QImage img = reader.read();
    if (img.isNull()) {
        error = reader.errorString().toStdString();
        return std::nullopt;
    }
    return asPng(img, error);
}

std::optional<TPdfPages> TQtPictureReader::pdfPages(const std::string& path, std::string& error) {
    QPdfDocument doc;
    QPdfDocument::Error e = doc.load(QString::fromStdString(path));
    if (e == QPdfDocument::Error::IncorrectPassword && FAskPassword) {
        std::optional<std::string> password = FAskPassword();
        if (!password)
            return std::nullopt;
        doc.setPassword(QString::fromStdString(*password));
        e = doc.load(QString::fromStdString(path));
    }
    if (e != QPdfDocument::Error::None) {
        error = pdfErrorText(e);
        return std::nullopt;
    }
    const int count = doc.pageCount();
    std::vector<int> pages;
    if (FChoosePages) {
        std::optional<std::vector<int>> chosen = FChoosePages(doc, path);
        if (!chosen)
            return std::nullopt;
        pages = *chosen;
    } else {
        for (int i = 1; i <= count; ++i)
            pages.push_back(i);
    }
    std::sort(pages.begin(), pages.end());
    TPdfPages out;
    out.PageCount = count;
    for (int n : pages) {
        if (n < 1 || n > count)
            continue;
        const QSizeF pt = doc.pagePointSize(n - 1);
        const double dpi = renderDpi(pt);
        const QSize px(std::max(1, int(std::lround(pt.width() * dpi / kPointsPerInch))),
                       std::max(1, int(std::lround(pt.height() * dpi / kPointsPerInch))));
        QImage img = doc.render(n - 1, px);
        if (img.isNull()) {
            error = "Page " + std::to_string(n) + " could not be rendered.";
            return std::nullopt;
        }
        // Paper is white where the page draws nothing.
        if (img.hasAlphaChannel()) {
            QImage white(img.size(), QImage::Format_RGB32);
            white.fill(Qt::white);
            QPainter(&white).drawImage(0, 0, img);
            img = white;
        }
        std::optional<TEncodedPicture> png = asPng(img, error);
        if (!png)
            return std::nullopt;
        TPdfPage page;
        page.Number = n;
        page.Picture = std::move(*png);
        // The resolution the pixels really have, so the page keeps its size in mm.
        page.Dpi = float(px.width() * kPointsPerInch / pt.width());
        out.Pages.push_back(std::move(page));
    }
    return out;
}
