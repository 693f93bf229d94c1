#pragma once

#include "editor/TracingCommands.h"

#include <QSizeF>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QPdfDocument;

// The session's picture reader over Qt: PNG and JPEG files through Qt's image readers,
// PDF pages through Qt Pdf. Every picture reaches the session as PNG bytes. The window
// and sorvik-cli share it; the window adds the page choice and the password question.
class TQtPictureReader : public TPictureReader {
public:
    // The pages to take of an opened PDF (numbers from 1), nullopt when the user
    // cancelled. Unset: the pages checked by default, or every page of a longer file.
    std::function<std::optional<std::vector<int>>(QPdfDocument&, const std::string& path)>
        FChoosePages;
    // The password of a protected PDF, nullopt when the user cancelled. Unset: a protected
    // file cannot be opened.
    std::function<std::optional<std::string>()> FAskPassword;

    std::optional<TEncodedPicture> read(const std::string& path, std::string& error) override;
    std::optional<TPdfPages> pdfPages(const std::string& path, std::string& error) override;

    // Pages are rendered at 300 DPI unless the picture would pass these limits (an A0
    // page at 300 DPI is some 530 MB of pixels); then at the DPI that just fits.
    static constexpr int kMaxSidePx = 8000;
    static constexpr double kMaxPixels = 16.0 * 1024 * 1024; // 64 MB at 4 bytes a pixel
    static double renderDpi(QSizeF pagePoints);
};
