#include "app/QtTextLayout.h"

#include "files/OptionsFile.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainterPath>

namespace {

// Outlines are taken at this many pixels per em and scaled down: hinting and integer
// metrics at the size itself would distort small texts.
constexpr int kLayoutPx = 1000;

// The Japanese families drawings name come from another system; the CJK fonts of this
// one stand in for them, so Japanese texts get Japanese glyphs rather than boxes.
void addSubstitutions() {
    static const bool done = [] {
        const QStringList cjk = {QStringLiteral("Noto Sans CJK JP"),
                                 QStringLiteral("Noto Sans JP")};
        for (const char* name :
             {"Yu Gothic UI", "Yu Gothic", "Meiryo", "Meiryo UI",
              "\xE3\x83\xA1\xE3\x82\xA4\xE3\x83\xAA\xE3\x82\xAA", "MS Gothic", "MS UI Gothic"})
            QFont::insertSubstitutions(QString::fromUtf8(name), cjk);
        return true;
    }();
    (void)done;
}

QFont layoutFont(std::string_view family) {
    addSubstitutions();
    QFont font(QString::fromUtf8(family.data(), qsizetype(family.size())));
    font.setPixelSize(kLayoutPx);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

QString qtext(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

TPointF TQtTextLayout::measure(std::string_view family, float sizeMm, std::string_view text) const {
    const QFontMetricsF m(layoutFont(family));
    const double k = double(sizeMm) / kLayoutPx;
    return TPointF::fromDouble(m.horizontalAdvance(qtext(text)) * k, m.height() * k);
}

TPathData TQtTextLayout::outline(std::string_view family, float sizeMm,
                                 std::string_view text) const {
    const QFont font = layoutFont(family);
    const QFontMetricsF m(font);
    QPainterPath path;
    // The baseline sits one ascent below the layout box's top.
    path.addText(0, m.ascent(), font, qtext(text));
    const double k = double(sizeMm) / kLayoutPx;
    auto mm = [k](double x, double y) { return TPointF::fromDouble(x * k, y * k); };
    TPathData out;
    bool open = false;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            if (open)
                out.closePath();
            out.moveTo(mm(e.x, e.y));
            open = true;
            break;
        case QPainterPath::LineToElement:
            out.lineTo(mm(e.x, e.y));
            break;
        case QPainterPath::CurveToElement: {
            const QPainterPath::Element c2 = path.elementAt(i + 1);
            const QPainterPath::Element to = path.elementAt(i + 2);
            out.curveTo(mm(e.x, e.y), mm(c2.x, c2.y), mm(to.x, to.y));
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    if (open)
        out.closePath();
    return out;
}

float TQtTextLayout::ascent(std::string_view family, float sizeMm) const {
    const QFontMetricsF m(layoutFont(family));
    return float(m.ascent() * double(sizeMm) / kLayoutPx);
}

std::vector<std::string> TQtTextLayout::families() const {
    return systemFontFamilies();
}

std::vector<std::string> systemFontFamilies() {
    std::vector<std::string> families;
    for (const QString& f : QFontDatabase::families())
        families.push_back(f.toStdString());
    return normalizeFontFamilies(std::move(families));
}
