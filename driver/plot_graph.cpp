/*
 * Draws curves with axes, titles and legend into a painter, for screen or paper, and translates
 * between widget positions and data values. Each drawing or geometry query first has makeFrame
 * divide the target rectangle into a Frame, whose fonts, areas and scales the drawing helpers then
 * share. The setters store a property, recompute the axis ranges when curves or scale kind change,
 * and drop the cached pixmap, which the next paint event renders again. The cross-hair is kept out
 * of that pixmap, so moving it leaves the finished picture untouched.
 */
#include "plot_graph.h"

#include <QAction>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QToolBar>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace duxel::driver {
namespace {

// ---- scales and ticks ----

struct Scale {
    // The ends are in data units on a log axis too. They must differ, because fraction divides by
    // their distance, and on a log axis both must be above 0.
    AxisRange range;
    bool log = false;

    double lowerEnd() const { return log ? std::log10(range.lower) : range.lower; }
    double upperEnd() const { return log ? std::log10(range.upper) : range.upper; }
    // 0 at the lower end of the axis, 1 at the upper.
    double fraction(double v) const { return ((log ? std::log10(v) : v) - lowerEnd()) / (upperEnd() - lowerEnd()); }
    // The inverse of fraction: on a log axis from 1 to 100, f = 0.5 gives u = 1 and so the value
    // 10. An f outside 0 to 1 is not clamped but extrapolated.
    double value(double f) const {
        const double u = lowerEnd() + f * (upperEnd() - lowerEnd());
        return log ? std::pow(10.0, u) : u;
    }
};

// 1, 2 or 5 times a power of ten, the first not below `rough`.
double niceStep(double rough) {
    // `rough` must be above 0 for the logarithm. For 0.3 the decade is 0.1; 0.1 and 0.2 are too
    // small, so the step becomes 0.5.
    const double decade = std::pow(10.0, std::floor(std::log10(rough)));
    // The slack of 1e-9 lets a `rough` that is a nice step but for rounding keep that step instead
    // of jumping to the next.
    for (double m : {1.0, 2.0, 5.0})
        if (m * decade >= rough * (1 - 1e-9)) return m * decade;
    // Reached when `rough` lies above 5 decades: 7 gives 10.
    return 10 * decade;
}

// A flat curve gets a band around its value; `nice` widens the ends to whole steps.
AxisRange linearRange(double lo, double hi, bool nice) {
    // Keeps the ends apart, which the scale needs: a curve flat at 4 gets 2 to 6, one flat at 0
    // gets -1 to 1.
    if (!(hi > lo)) {
        const double half = lo == 0 ? 1.0 : std::abs(lo) / 2;
        lo -= half;
        hi += half;
    }
    if (!nice) return {lo, hi};
    // About five steps to the range: 0.3 to 9.2 gives 1.78, hence step 2 and the range 0 to 10.
    const double step = niceStep((hi - lo) / 5);
    return {std::floor(lo / step) * step, std::ceil(hi / step) * step};
}

// Whole decades around the positive values; at least one decade.
AxisRange logRange(double lo, double hi) {
    if (!(lo > 0)) return {1, 10};
    // Values from 3 to 450 give exponents 0 and 3, the axis 1 to 1000.
    const double a = std::floor(std::log10(lo));
    double b = std::ceil(std::log10(hi));
    // When all values are the same power of ten, floor and ceiling agree: 100 alone would give 100
    // to 100, and becomes 100 to 1000.
    if (b <= a) b = a + 1;
    return {std::pow(10.0, a), std::pow(10.0, b)};
}

struct Tick {
    // In data units, on a log axis as well; Scale takes the logarithm when the tick is placed.
    double value;
    bool major;  // major ticks carry a label and a grid line
};

struct Axis {
    Scale scale;
    QVector<Tick> ticks;
    double step = 1;        // linear axes: the distance of the ticks
    double resolution = 1;  // linear axes: the power of ten to which the labels are given
};

// The coarsest power of ten, not above `start`, of which `v` is a whole multiple.
double resolutionOf(double v, double start) {
    // For v = 0.25 and start 1, the tries 1 and 0.1 leave a remainder, and 0.01 fits 25 times.
    double p = start;
    // The tolerance accepts multiples that are whole but for rounding; the cap of 12 ends the
    // search for a value such as 1/3 that never fits.
    for (int i = 0; i < 12 && std::abs(v / p - std::round(v / p)) > 1e-6; ++i) p /= 10;
    return p;
}

// Both ends of a linear axis carry a label, however few steps fit between
// them: with a single label the scale cannot be read. An inner label closer
// than `gap` pixels to an end gives way to it and keeps its tick.
void labelTheEnds(Axis& axis, double pixels, double gap) {
    const AxisRange r = axis.scale.range;
    const double perUnit = pixels / (r.upper - r.lower);
    QVector<Tick> ticks{{r.lower, true}};
    for (const Tick& t : axis.ticks) {
        const double fromEnds = std::min(t.value - r.lower, r.upper - t.value);
        if (fromEnds < axis.step * 1e-6) continue;  // the end itself
        // At 10 pixels to a unit and a gap of 14, a tick one unit from an end loses its label, and
        // with it its grid line, while one two units away keeps both.
        ticks.append({t.value, fromEnds * perUnit >= gap});
    }
    ticks.append({r.upper, true});
    axis.ticks = ticks;
    // The ends need not be multiples of the step. With -0.5 to 2 and step 2 the resolution is 1,
    // but the end -0.5 lowers it to 0.1, so that every label of the axis shows one decimal.
    for (double end : {r.lower, r.upper})
        axis.resolution = std::min(axis.resolution, resolutionOf(end, axis.resolution));
}

// Ticks about `spacing` pixels apart along `pixels`; `labelEnds`: a linear
// axis labels both its ends, the inner labels keeping `gap` pixels from them.
Axis makeAxis(AxisRange range, bool log, double pixels, double spacing, bool labelEnds = false, double gap = 0) {
    Axis axis{{range, log}, {}, 1, 1};
    // A very small target can leave a length near or below 0; raising it to one spacing keeps the
    // divisions below positive.
    pixels = std::max(pixels, spacing);
    if (!log) {
        // At least two steps are aimed at. A range of 10 over 300 pixels at spacing 50 gives six
        // parts of 1.67, hence step 2.
        axis.step = niceStep((range.upper - range.lower) / std::max(2.0, std::floor(pixels / spacing)));
        // The decade of the step: 0.2 gives 0.1. The small addend keeps a step that is itself a
        // power of ten from falling into the decade below through rounding.
        axis.resolution = std::pow(10.0, std::floor(std::log10(axis.step) + 1e-9));
        // Ticks are whole multiples of the step, counted by k, so that rounding errors do not add
        // up along the axis. The slack at both limits keeps a tick that lies on an end.
        for (double k = std::ceil(range.lower / axis.step - 1e-9); k * axis.step <= range.upper + axis.step * 1e-9; ++k)
            axis.ticks.append({k * axis.step, true});
        if (labelEnds) labelTheEnds(axis, pixels, gap);
        return axis;
    }
    // logRange delivers whole decades, so the rounding only removes the residue of the logarithm.
    // `labelEnds` and `gap` have no effect on a log axis.
    const int a = int(std::lround(std::log10(range.lower))), b = int(std::lround(std::log10(range.upper)));
    const double perDecade = pixels / std::max(1, b - a);
    // Labels thin out when decades are narrow: at 20 pixels a decade and spacing 50, every third
    // decade is labelled; the others keep an unlabelled tick.
    const int every = std::max(1, int(std::ceil(spacing / perDecade)));
    for (int n = a; n <= b; ++n) {
        axis.ticks.append({std::pow(10.0, n), (n - a) % every == 0});
        // The ticks at 2 to 9 times a decade appear only where decades are wide enough, and not
        // after the last decade, where they would lie beyond the axis.
        if (n < b && perDecade >= 2.5 * spacing)
            for (int m = 2; m <= 9; ++m) axis.ticks.append({m * std::pow(10.0, n), false});
    }
    return axis;
}

// A tick label: the number, or "10" with a raised exponent.
struct Label {
    QString base;
    QString exponent;
};

Label tickLabel(const Axis& axis, double v) {
    if (axis.scale.log) {
        const int n = int(std::lround(std::log10(v)));
        // Exponents -3 to 5 are written out with just the decimals needed, so -2 gives "0.01"; an
        // exponent of 6 becomes "10" with a raised 6.
        if (n >= -3 && n <= 5) return {QString::number(std::pow(10.0, n), 'f', std::max(0, -n)), {}};
        return {QStringLiteral("10"), QString::number(n)};
    }
    if (std::abs(v) < axis.step * 1e-6) v = 0;  // k * step leaves a rounding residue at zero
    const double biggest = std::max(std::abs(axis.scale.range.lower), std::abs(axis.scale.range.upper));
    // The power of the last digit shown: resolution 0.01 gives -2.
    const int stepDigit = int(std::floor(std::log10(axis.resolution) + 1e-9));
    if (biggest >= 1e6 || axis.resolution < 1e-4) {
        // Enough digits to tell neighbouring labels apart: with a largest value of 2.5e6 and
        // resolution 1e5, 6 - 5 = 1 digit gives "2.5E+06". The clamp limits them to 0 to 6.
        const int digits = std::clamp(int(std::floor(std::log10(biggest))) - stepDigit, 0, 6);
        return {QString::number(v, 'E', digits), {}};
    }
    // Resolution 0.1 gives one decimal; a resolution of 1 or more gives none.
    return {QString::number(v, 'f', std::max(0, -stepDigit)), {}};
}

// ---- frame: where each part of the graph goes in a target rectangle ----

struct Frame {
    double unit = 1;  // device pixels to a screen pixel
    QFont font, small, bold;
    // A rectangle left empty means that the part is absent or has no room; the drawing code tests
    // for this before using it.
    QRectF title, legend, leftTitle, bottomTitle, plot;
    Axis x, y;
};

// Measured for the device painted on, and used both to reserve room in makeFrame and to align in
// drawLabel, so the two agree.
double labelWidth(const Frame& f, const QPaintDevice* device, const Label& label) {
    return QFontMetricsF(f.font, device).horizontalAdvance(label.base) +
           (label.exponent.isEmpty() ? 0 : QFontMetricsF(f.small, device).horizontalAdvance(label.exponent));
}

void drawLabel(QPainter& p, const Frame& f, const Label& label, const QRectF& box, Qt::Alignment align) {
    const double width = labelWidth(f, p.device(), label);
    const QFontMetricsF fm(f.font, p.device());
    double left = box.left();
    if (align & Qt::AlignRight) left = box.right() - width;
    if (align & Qt::AlignHCenter) left = box.center().x() - width / 2;
    // Centres the text's height, ascent plus descent, on the middle of the box.
    const double baseline = box.center().y() + (fm.ascent() - fm.descent()) / 2;
    p.setFont(f.font);
    p.drawText(QPointF(left, baseline), label.base);
    if (label.exponent.isEmpty()) return;
    p.setFont(f.small);
    p.drawText(QPointF(left + fm.horizontalAdvance(label.base), baseline - 0.45 * fm.ascent()), label.exponent);
}

// Raised frame of the screen look: light edges top and left, dark bottom and right.
void drawRaised(QPainter& p, const QRectF& r, double unit) {
    if (r.isEmpty()) return;
    p.setPen(QPen(Qt::white, unit));
    p.drawLine(r.bottomLeft(), r.topLeft());
    p.drawLine(r.topLeft(), r.topRight());
    p.setPen(QPen(QColor(96, 96, 96), unit));
    p.drawLine(r.topRight(), r.bottomRight());
    p.drawLine(r.bottomRight(), r.bottomLeft());
}

QPen curvePen(int index, PlotLook look, double unit) {
    if (look == PlotLook::Paper) {
        constexpr std::array<Qt::PenStyle, 5> styles{Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                                     Qt::DashDotDotLine};
        // Paper curves are all black, so the line style tells them apart. The five styles, like
        // the five colours below, match maximumCurveCount; a higher index starts over.
        return QPen(Qt::black, 1.5 * unit, styles[index % styles.size()]);
    }
    // Red, blue, green for the first three curves, then further colours.
    static const std::array<QColor, 5> colours{QColor(220, 0, 0), QColor(0, 0, 220), QColor(0, 150, 0),
                                               QColor(160, 0, 160), QColor(0, 130, 130)};
    return QPen(colours[index % colours.size()], 1.5 * unit);
}

}  // namespace

// ---- the frame of one picture ----

static Frame makeFrame(const PlotGraph& g, const QRectF& target, const QPaintDevice* device) {
    // Room is taken from the outside inward: margins, title, legend, axis titles, labels. What
    // remains is the plot. The order matters, since each part is placed by the edges that the
    // earlier ones moved.
    Frame f;
    // A 600 dpi printer gives 6.25, so that lines and fonts keep about their screen size; without
    // a device the unit is 1.
    f.unit = device ? device->logicalDpiY() / 96.0 : 1.0;
    // A thirtieth of the height, held between 8 and 13 screen pixels: a target 300 screen pixels
    // high gets 10.
    const double fontPixels = std::clamp(target.height() / f.unit / 30, 8.0, 13.0) * f.unit;
    f.font.setPixelSize(std::max(1, int(std::lround(fontPixels))));
    f.small.setPixelSize(std::max(1, int(std::lround(fontPixels * 0.75))));
    f.bold.setPixelSize(std::max(1, int(std::lround(fontPixels * 1.15))));
    f.bold.setBold(true);
    const double fh = QFontMetricsF(f.font, device).height();
    const double tickLength = 0.45 * fh;
    const double margin = 0.6 * fh;

    double top = target.top() + margin, bottom = target.bottom() - margin;
    double left = target.left() + margin, right = target.right() - margin;
    if (!g.graphTitle().isEmpty()) {
        const double h = 1.5 * QFontMetricsF(f.bold, device).height();
        f.title = QRectF(left, top, right - left, h);
        top += h + 0.3 * fh;
    }
    // One curve with a legend text is enough for the row; drawLegend then shows a line sample for
    // the curves without text too.
    const bool anyLegend = std::any_of(g.curves().begin(), g.curves().end(),
                                       [](const PlotCurve& c) { return !c.legend.isEmpty(); });
    if (anyLegend) {
        f.legend = QRectF(left, top, right - left, 1.4 * fh);
        top += 1.6 * fh;
    }
    top += 0.5 * fh;  // half a label above the top tick
    if (!g.bottomTitle().isEmpty()) {
        f.bottomTitle = QRectF(left, bottom - 1.4 * fh, right - left, 1.4 * fh);
        bottom -= 1.5 * fh;
    }
    bottom -= 1.3 * fh + tickLength;
    if (!g.leftTitle().isEmpty()) {
        f.leftTitle = QRectF(left, top, 1.4 * fh, bottom - top);
        left += 1.6 * fh;
    }
    // The y axis comes before the x axis: the width of its labels fixes the left edge of the plot,
    // and so the length the x axis has for its ticks.
    f.y = makeAxis(g.yRange(), g.isLogLog(), bottom - top, 2.5 * fh, true, 1.4 * fh);
    double widest = 0;
    for (const Tick& t : f.y.ticks)
        if (t.major) widest = std::max(widest, labelWidth(f, device, tickLabel(f.y, t.value)));
    left += widest + tickLength + 0.3 * fh;
    right -= 2.0 * fh;  // half of the last x label
    f.x = makeAxis(g.xRange(), g.isLogLog(), right - left, 6.0 * fh);
    f.plot = QRectF(QPointF(left, top), QPointF(right, bottom));
    // A target too small for a plot gets an empty one, which render, valueAt and axisLabels take
    // as the sign to leave curves and scales alone.
    if (f.plot.width() < 2 || f.plot.height() < 2) f.plot = QRectF();
    return f;
}

// Pixel rows count downward, so y is measured up from the bottom edge. Values beyond the range
// land outside the plot; drawCurves clips them.
static QPointF toPixels(const Frame& f, double x, double y) {
    return {f.plot.left() + f.x.scale.fraction(x) * f.plot.width(),
            f.plot.bottom() - f.y.scale.fraction(y) * f.plot.height()};
}

static void drawCurves(QPainter& p, const Frame& f, const QVector<PlotCurve>& curves, bool log, PlotLook look) {
    p.save();
    // One unit wider than the plot, so that a curve running along the border is not cut to half
    // its thickness.
    p.setClipRect(f.plot.adjusted(-f.unit, -f.unit, f.unit, f.unit));
    p.setRenderHint(QPainter::Antialiasing, true);
    for (int c = 0; c < curves.size(); ++c) {
        p.setPen(curvePen(c, look, f.unit));
        QPolygonF run;
        // Ends the current stretch of line. A single point, which a polyline would not show, is
        // drawn as a dot; an empty stretch draws nothing.
        auto flush = [&] {
            if (run.size() == 1) p.drawPoint(run.front());
            else if (run.size() > 1) p.drawPolyline(run);
            run.clear();
        };
        // A log axis has no place for 0 or less: the line breaks there.
        for (const PlotPoint& pt : curves[c].points) {
            // On log axes the y values 5, 0, 7, 8 give a dot at 5 and a line from 7 to 8.
            if (log && !(pt.x > 0 && pt.y > 0)) flush();
            else run.append(toPixels(f, pt.x, pt.y));
        }
        flush();
    }
    p.restore();
}

static void drawAxes(QPainter& p, const Frame& f, bool grid, bool origin, PlotLook look) {
    const double fh = QFontMetricsF(f.font, p.device()).height();
    const QColor ink = look == PlotLook::Paper ? Qt::black : QColor(64, 64, 64);
    if (grid) {
        p.setPen(QPen(look == PlotLook::Paper ? Qt::black : QColor(128, 128, 128), f.unit, Qt::DotLine));
        for (const Tick& t : f.x.ticks)
            if (t.major)
                p.drawLine(toPixels(f, t.value, f.y.scale.range.lower), toPixels(f, t.value, f.y.scale.range.upper));
        for (const Tick& t : f.y.ticks)
            if (t.major)
                p.drawLine(toPixels(f, f.x.scale.range.lower, t.value), toPixels(f, f.x.scale.range.upper, t.value));
    }
    // The axes cross at the data origin: a line through 0 where the range holds it.
    if (origin) {
        p.setPen(QPen(ink, f.unit));
        const AxisRange xr = f.x.scale.range, yr = f.y.scale.range;
        // The comparisons are strict because a 0 at the end of a range falls on the plot's border,
        // which is drawn anyway.
        if (yr.lower < 0 && yr.upper > 0) p.drawLine(toPixels(f, xr.lower, 0), toPixels(f, xr.upper, 0));
        if (xr.lower < 0 && xr.upper > 0) p.drawLine(toPixels(f, 0, yr.lower), toPixels(f, 0, yr.upper));
    }
    p.setPen(QPen(Qt::black, f.unit));
    p.setBrush(Qt::NoBrush);
    p.drawRect(f.plot);
    for (const Tick& t : f.x.ticks) {
        const QPointF at = toPixels(f, t.value, f.y.scale.range.lower);
        // Ticks point into the plot: upward here, to the right on the y axis.
        p.drawLine(at, at - QPointF(0, (t.major ? 0.45 : 0.25) * fh));
        if (t.major)
            drawLabel(p, f, tickLabel(f.x, t.value), QRectF(at.x() - 4 * fh, at.y() + 0.2 * fh, 8 * fh, 1.2 * fh),
                      Qt::AlignHCenter);
    }
    // The label box ends 0.3 font heights left of the axis (-20 + 19.7), the same gap that
    // makeFrame adds to the widest label. Change the two together.
    for (const Tick& t : f.y.ticks) {
        const QPointF at = toPixels(f, f.x.scale.range.lower, t.value);
        p.drawLine(at, at + QPointF((t.major ? 0.45 : 0.25) * fh, 0));
        if (t.major)
            drawLabel(p, f, tickLabel(f.y, t.value), QRectF(at.x() - 20 * fh, at.y() - 0.6 * fh, 19.7 * fh, 1.2 * fh),
                      Qt::AlignRight);
    }
}

static void drawTitles(QPainter& p, const Frame& f, const PlotGraph& g, PlotLook look) {
    const bool screen = look == PlotLook::Screen;
    const QFontMetricsF fm(f.font, p.device());
    auto framed = [&](const QRectF& area, double textWidth) {
        if (screen)
            drawRaised(p,
                       QRectF(area.center().x() - textWidth / 2 - 0.5 * fm.height(), area.top(),
                              textWidth + fm.height(), area.height()),
                       f.unit);
        // drawRaised leaves a grey pen behind, so black is set again for the text that follows.
        p.setPen(Qt::black);
    };
    if (!f.title.isEmpty()) {
        framed(f.title, QFontMetricsF(f.bold, p.device()).horizontalAdvance(g.graphTitle()));
        p.setFont(f.bold);
        p.drawText(f.title, Qt::AlignCenter, g.graphTitle());
    }
    if (!f.bottomTitle.isEmpty()) {
        // Centred under the plot, not under the whole target, whose left part holds the y labels.
        const QRectF area(f.plot.left(), f.bottomTitle.top(), f.plot.width(), f.bottomTitle.height());
        framed(area, fm.horizontalAdvance(g.bottomTitle()));
        p.setFont(f.font);
        p.drawText(area, Qt::AlignCenter, g.bottomTitle());
    }
    if (!f.leftTitle.isEmpty()) {
        // Drawn turned a quarter to the left, reading upward.
        p.save();
        // After the shift and the turn, x runs up along the plot and y to the right, so the area
        // is as wide as the plot is high.
        p.translate(f.leftTitle.left(), f.plot.bottom());
        p.rotate(-90);
        const QRectF area(0, 0, f.plot.height(), f.leftTitle.width());
        framed(area, fm.horizontalAdvance(g.leftTitle()));
        p.setFont(f.font);
        p.drawText(area, Qt::AlignCenter, g.leftTitle());
        p.restore();
    }
}

static void drawLegend(QPainter& p, const Frame& f, const QVector<PlotCurve>& curves, PlotLook look) {
    if (f.legend.isEmpty()) return;
    const QFontMetricsF fm(f.font, p.device());
    const double sample = 2.5 * fm.height(), gap = fm.height();
    double width = 0;
    // The same advances as in the drawing loop below; if they differ, the row is no longer centred
    // or overruns its frame.
    for (const PlotCurve& c : curves) width += sample + 0.4 * gap + fm.horizontalAdvance(c.legend) + gap;
    double x = f.legend.center().x() - width / 2;
    // The width includes a gap after the last entry. Starting the frame half a gap early splits it
    // into equal margins on both sides.
    if (look == PlotLook::Screen)
        drawRaised(p, QRectF(x - 0.5 * gap, f.legend.top(), width, f.legend.height()), f.unit);
    p.setFont(f.font);
    for (int i = 0; i < curves.size(); ++i) {
        const double y = f.legend.center().y();
        p.setPen(curvePen(i, look, f.unit));
        p.drawLine(QPointF(x, y), QPointF(x + sample, y));
        x += sample + 0.4 * gap;
        p.setPen(Qt::black);
        p.drawText(QRectF(x, f.legend.top(), fm.horizontalAdvance(curves[i].legend) + 1, f.legend.height()),
                   Qt::AlignVCenter, curves[i].legend);
        x += fm.horizontalAdvance(curves[i].legend) + gap;
    }
}

// ---- the control ----

PlotGraph::PlotGraph(QWidget* parent) : QWidget(parent) {
    // Without tracking, Qt reports mouse moves only while a button is held, and mouseMoved would
    // stay silent on a plain hover.
    setMouseTracking(true);
    // paintEvent covers the whole widget with the pixmap, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("Graph1Toolbar"));
    m_gridAction = m_toolbar->addAction(tr("Grid"));
    m_gridAction->setObjectName(QStringLiteral("Graph1Grid"));
    m_gridAction->setCheckable(true);
    connect(m_gridAction, &QAction::toggled, this, [this](bool on) { setGridStyle(on ? FullGrid : NoGrid); });
    m_toolbar->addAction(tr("Copy"), this, &PlotGraph::copyRequested)->setObjectName(QStringLiteral("Graph1Copy"));
    m_toolbar->addAction(tr("Print"), this, &PlotGraph::printRequested)->setObjectName(QStringLiteral("Graph1Print"));
    m_toolbar->hide();
}

void PlotGraph::setCurves(const QVector<PlotCurve>& curves) {
    m_curves = curves;
    computeRanges();
    changed();
}

// The ranges depend on the scale kind as well as the curves, so both setters recompute them.
void PlotGraph::setLogLog(bool on) {
    m_logLog = on;
    computeRanges();
    changed();
}

void PlotGraph::setGraphTitle(const QString& title) {
    m_title = title;
    changed();
}
void PlotGraph::setBottomTitle(const QString& title) {
    m_bottomTitle = title;
    changed();
}
void PlotGraph::setLeftTitle(const QString& title) {
    m_leftTitle = title;
    changed();
}

void PlotGraph::setGridStyle(int style) {
    m_gridStyle = style;
    // Without the blocker, setChecked would fire toggled and call this method again, which would
    // replace a style other than NoGrid by FullGrid.
    const QSignalBlocker quiet(m_gridAction);
    m_gridAction->setChecked(style != NoGrid);
    changed();
}

void PlotGraph::setToolbarShown(bool shown) {
    m_toolbar->setVisible(shown);
    // Showing or hiding the toolbar moves the top of graphRect, so the cached picture no longer
    // fits.
    changed();
}

// isHidden rather than isVisible: the latter is also false while the parent window is not yet
// shown.
bool PlotGraph::toolbarShown() const { return !m_toolbar->isHidden(); }

void PlotGraph::computeRanges() {
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Starting from opposite infinities, the first point sets both ends; without points the low
    // end stays above the high one, which the linear branch tests for.
    double xlo = inf, xhi = -inf, ylo = inf, yhi = -inf;
    for (const PlotCurve& c : m_curves)
        for (const PlotPoint& p : c.points) {
            // Leaves out the points that drawCurves cannot place, so that they do not stretch the
            // axes.
            if (m_logLog && !(p.x > 0 && p.y > 0)) continue;
            xlo = std::min(xlo, double(p.x)), xhi = std::max(xhi, double(p.x));
            ylo = std::min(ylo, double(p.y)), yhi = std::max(yhi, double(p.y));
        }
    if (m_logLog) {
        m_xRange = logRange(xlo, xhi);
        m_yRange = logRange(ylo, yhi);
    } else if (xlo > xhi) {
        m_xRange = m_yRange = {0, 1};
    } else {
        m_xRange = linearRange(xlo, xhi, false);  // time axes run from the first sample to the last
        m_yRange = linearRange(ylo, yhi, true);
    }
}

QRectF PlotGraph::graphRect() const {
    const double top = toolbarShown() ? m_toolbar->height() : 0;
    return QRectF(0, top, width(), std::max(0.0, height() - top));
}

QRectF PlotGraph::plotArea() const { return makeFrame(*this, graphRect(), this).plot; }

std::optional<QPointF> PlotGraph::valueAt(QPointF position) const {
    const Frame f = makeFrame(*this, graphRect(), this);
    if (f.plot.isEmpty()) return std::nullopt;
    // A position outside the plot is extrapolated, not refused. On a log axis from 1 to 10000 the
    // middle reads 100.
    return QPointF(f.x.scale.value((position.x() - f.plot.left()) / f.plot.width()),
                   f.y.scale.value((f.plot.bottom() - position.y()) / f.plot.height()));
}

QVector<AxisLabel> PlotGraph::axisLabels(Qt::Orientation orientation) const {
    const Frame f = makeFrame(*this, graphRect(), this);
    QVector<AxisLabel> labels;
    if (f.plot.isEmpty()) return labels;
    const Axis& axis = orientation == Qt::Horizontal ? f.x : f.y;
    for (const Tick& t : axis.ticks) {
        if (!t.major) continue;
        const Label label = tickLabel(axis, t.value);
        const QPointF at = orientation == Qt::Horizontal ? toPixels(f, t.value, f.y.scale.range.lower)
                                                         : toPixels(f, f.x.scale.range.lower, t.value);
        // A raised exponent is given as text with a caret, "10^6".
        labels.append({label.exponent.isEmpty() ? label.base : label.base + u'^' + label.exponent, at});
    }
    return labels;
}

void PlotGraph::setCrossHair(std::optional<QPointF> position) {
    m_crossHair = position;
    // Only a repaint, not changed(): the cached picture stays valid while the cross-hair moves.
    update();
}

bool PlotGraph::crossHairDrawn() const { return m_crossHair && plotArea().contains(*m_crossHair); }

void PlotGraph::render(QPainter& p, const QRectF& target, PlotLook look) const {
    p.save();
    const Frame f = makeFrame(*this, target, p.device());
    p.fillRect(target, look == PlotLook::Paper ? QColor(Qt::white) : QColor(192, 192, 192));
    if (!f.plot.isEmpty()) {
        p.fillRect(f.plot, Qt::white);
        if (look == PlotLook::Screen)
            drawRaised(p, f.plot.adjusted(-3 * f.unit, -3 * f.unit, 3 * f.unit, 3 * f.unit), f.unit);
        // Grid and axes go first so that the curves lie on top. The lines through 0 are asked for
        // on linear axes only, since a log scale has no 0.
        drawAxes(p, f, m_gridStyle != NoGrid, !m_logLog, look);
        drawCurves(p, f, m_curves, m_logLog, look);
    }
    drawTitles(p, f, *this, look);
    drawLegend(p, f, m_curves, look);
    p.restore();
}

void PlotGraph::changed() {
    // A null pixmap marks the picture as out of date. Several setters in a row thus cost one
    // rendering, at the next paint event.
    m_picture = QPixmap();
    update();
}

void PlotGraph::paintEvent(QPaintEvent*) {
    const qreal ratio = devicePixelRatioF();
    // Comparing in device pixels also catches a move to a screen with another pixel ratio, where
    // the widget's own size stays the same.
    if (m_picture.isNull() || m_picture.size() != size() * ratio) {
        m_picture = QPixmap(size() * ratio);
        // With the ratio set, the painter works in widget coordinates, so graphRect can be passed
        // unchanged.
        m_picture.setDevicePixelRatio(ratio);
        // render fills only graphRect; this also gives the strip behind the toolbar a colour.
        m_picture.fill(QColor(192, 192, 192));
        QPainter painter(&m_picture);
        render(painter, graphRect(), PlotLook::Screen);
    }
    QPainter p(this);
    p.drawPixmap(0, 0, m_picture);
    // The cross-hair is drawn over the finished picture and goes with the next repaint.
    if (!crossHairDrawn()) return;
    const QRectF area = plotArea();
    p.setPen(QPen(QColor(0, 0, 128), 1));
    p.drawLine(QPointF(area.left(), m_crossHair->y()), QPointF(area.right(), m_crossHair->y()));
    p.drawLine(QPointF(m_crossHair->x(), area.top()), QPointF(m_crossHair->x(), area.bottom()));
}

void PlotGraph::resizeEvent(QResizeEvent*) {
    m_toolbar->setGeometry(0, 0, width(), m_toolbar->sizeHint().height());
    changed();
}

// The position is in widget coordinates, the ones valueAt and setCrossHair take. The cross-hair
// does not follow by itself; a receiver of the signal has to set it.
void PlotGraph::mouseMoveEvent(QMouseEvent* event) { emit mouseMoved(event->position()); }

}  // namespace duxel::driver
