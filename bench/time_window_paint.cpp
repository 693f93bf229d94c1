// Times one repaint of the whole drawing as the window paints it, for
// bench/large_drawing.sh:
//
//   time_window_paint IN.svk [WIDTH HEIGHT]
//
// opens the project as the window does, frames it with View All in a canvas of WIDTH x
// HEIGHT pixels (1920 x 1080 unless given; black background, grid on, as the window
// starts) and paints it the way the canvas widget paints its backing store (an
// antialiased painter on a premultiplied ARGB picture). Prints "paint SECONDS SHAPES":
// the fastest of five repaints after a first one.

#include "app/QtCanvas.h"
#include "cli/OffscreenApp.h"
#include "editor/Painting.h"
#include "editor/Prompts.h"
#include "editor/SV_Editor.h"
#include "editor/View.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2 && argc != 4) {
        std::cerr << "usage: time_window_paint IN.svk [WIDTH HEIGHT]\n";
        return 2;
    }
    const int width = argc == 4 ? std::stoi(argv[2]) : 1920;
    const int height = argc == 4 ? std::stoi(argv[3]) : 1080;
    sv::cli::TOffscreenApp app;
    TScriptedPrompts prompts;
    prompts.Answers.push_back(TPromptAnswer::No); // keep duplicates as they are
    TSV_Editor ed(prompts);
    if (!ed.loadProject(argv[1])) {
        std::cerr << "time_window_paint: " << argv[1] << " cannot be read\n";
        return 1;
    }
    TViewState view;
    view.FCanvasSize = {float(width), float(height)};
    view.FShowGrid = true;
    view.viewAll(ed.PathList);
    TPaintOptions options;
    options.BlackBackground = true;

    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    auto paintOnce = [&] {
        const auto t0 = std::chrono::steady_clock::now();
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        TQtCanvas canvas(painter, width, height);
        paintCanvas(ed, view, canvas, options);
        painter.end();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    paintOnce();
    double best = 1e9;
    for (int i = 0; i < 5; ++i)
        best = std::min(best, paintOnce());
    std::printf("paint %.3f %zu\n", best, ed.PathList.count());
    return 0;
}
