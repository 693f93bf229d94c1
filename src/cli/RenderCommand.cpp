#include "cli/RenderCommand.h"
#include "cli/CliProject.h"

#include "app/QtCanvas.h"
#include "app/QtPictureReader.h"
#include "cli/OffscreenApp.h"
#include "cli/SorvikCli.h"
#include "cli/TemplatesCommand.h"
#include "editor/CatalogCommands.h"
#include "editor/Painting.h"
#include "editor/Prompts.h"
#include "editor/SV_Editor.h"
#include "editor/TracingCommands.h"
#include "editor/View.h"

#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

namespace sv::cli {

int runRender(const TRenderRequest& request, std::ostream& out, std::ostream& err) {
    if (lowerExtension(request.Out) != ".png") {
        err << "sorvik-cli: render writes PNG pictures; give OUT a .png name\n";
        return kExitUsage;
    }
    // The view's zoom range: beyond it View All could not keep the asked scale.
    if (!std::isfinite(request.Scale) || request.Scale < TViewState::kMinScale ||
        request.Scale > TViewState::kMaxScale) {
        err << "sorvik-cli: --scale must be from " << TViewState::kMinScale << " to "
            << TViewState::kMaxScale << " pixels per mm\n";
        return kExitUsage;
    }

    TScriptedPrompts prompts;
    TSV_Editor ed(prompts);
    ed.FLangID = cliLanguage();
    // Tracing images an older project keeps on disk are read as the window reads them.
    TOffscreenApp app;
    TQtPictureReader pictures;
    ed.tracing().FReader = &pictures;
    // Loading asks whether to delete duplicates; a picture must show the file as it is.
    prompts.Answers.push_back(TPromptAnswer::No);
    if (!ed.loadProject(request.In)) {
        auto errors = prompts.shownOf("error");
        err << "sorvik-cli: " << request.In << ": "
            << (errors.empty() ? std::string("cannot be read") : errors.back().Text) << "\n";
        return kExitFailure;
    }
    // Framed as View All frames the window: the shapes and, unless printed (tracing
    // images are not printed), the tracing images.
    const std::vector<const TBackdrop*> tracings =
        request.Print ? std::vector<const TBackdrop*>() : ed.tracing().shownImages();
    std::optional<TRectF> extent = TViewState::documentExtent(ed.PathList, tracings);
    if (!extent) {
        err << "sorvik-cli: " << request.In << ": There is nothing to draw.\n";
        return kExitFailure;
    }

    // The zoom steps of the view are tenths of a pixel per mm; View All lands on one.
    const float scale = float(std::nearbyint(request.Scale * 10) / 10);
    // The frame View All shows: the drawing with its margin, at least the minimum size.
    const double wMm = std::max(double(extent->Width()) + 2 * TViewState::kViewAllMarginMm,
                                double(TViewState::kViewAllMinSizeMm));
    const double hMm = std::max(double(extent->Height()) + 2 * TViewState::kViewAllMarginMm,
                                double(TViewState::kViewAllMinSizeMm));
    const double wPx = std::round(wMm * scale);
    const double hPx = std::round(hMm * scale);
    if (wPx > kMaxRenderSide || hPx > kMaxRenderSide) {
        err << "sorvik-cli: the picture would be " << wPx << " x " << hPx
            << " pixels; the largest is " << kMaxRenderSide
            << " per side. Use a smaller --scale.\n";
        return kExitFailure;
    }
    const int width = std::max(1, int(wPx));
    const int height = std::max(1, int(hPx));

    TViewState view;
    view.FCanvasSize = {float(width), float(height)};
    view.viewAll(ed.PathList, tracings);
    if (view.FScale.X != scale) {
        // The picture's size was rounded to whole pixels, so View All may pick the next
        // zoom step; the asked scale wins, framed the way View All frames.
        view.FScale = {scale, scale};
        view.FOffset = TPointF(
            float(std::nearbyint(-double(extent->Left - TViewState::kViewAllMarginMm) * scale)) -
                TViewState::kViewAllOffsetInset,
            float(std::nearbyint(-double(extent->Top - TViewState::kViewAllMarginMm) * scale)) -
                TViewState::kViewAllOffsetInset);
    }

    TPaintOptions options = request.Print ? TPaintOptions::printLook() : TPaintOptions();
    if (request.White)
        options.BlackBackground = false;
    // A picture of the drawing, not of a session: every layer at full strength, and the
    // display switches as a new window has them (closed templates filled, leathers shown).
    ed.FLayerHighlightOff = true;
    options.SimulatorOn = ed.FPaintOptions.SimulatorOn;
    options.FillOn = ed.FPaintOptions.FillOn;
    // Shapes given a leather show its photograph, as in the window, when the catalog that
    // has it is at hand; the catalog is only read.
    const auto& shapes = ed.PathList.shapes();
    if (std::any_of(shapes.begin(), shapes.end(),
                    [](const auto& s) { return !s->FCatalogGUID.isEmpty(); })) {
        ed.catalog().open(request.DataFolder.empty() ? windowDataFolder() : request.DataFolder);
        options.LeatherTexture = ed.FPaintOptions.LeatherTexture;
    }

    // Opaque: the canvas is cleared to its background first, and a picture without an
    // alpha channel is written without undoing the premultiplied colours row by row.
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) {
        err << "sorvik-cli: not enough memory for a " << width << " x " << height << " picture\n";
        return kExitFailure;
    }
    {
        QPainter painter(&image);
        TQtCanvas canvas(painter, width, height);
        paintCanvas(ed, view, canvas, options);
    }

    std::error_code ec;
    const bool existed = std::filesystem::exists(request.Out, ec);
    QImageWriter writer(QString::fromStdString(request.Out), "png");
    // zlib's quickest level: the picture of a large drawing is written in a third of the
    // time of the default level, for a file a few per cent larger.
    writer.setCompression(12);
    if (!writer.write(image)) {
        QString reason = writer.errorString();
        // A half-written picture is worse than none.
        if (!existed)
            std::filesystem::remove(request.Out, ec);
        err << "sorvik-cli: " << request.Out << ": cannot be written (" << reason.toStdString()
            << ")\n";
        return kExitFailure;
    }
    out << "Wrote " << width << " x " << height << " pixels at " << scale << " px/mm to "
        << request.Out << "\n";
    return kExitOk;
}

} // namespace sv::cli
