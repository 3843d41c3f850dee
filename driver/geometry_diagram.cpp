#include "geometry_diagram.h"

#include "twips.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace duxel::driver {

QRect hotSpotPlace(int n) {
    // Left, top, width, height in twips, over the labelled quantities of the drawing.
    static const QRect places[hotSpotCount] = {
        {4380, 2376, 528, 492},   // Image1  R2
        {4416, 960, 480, 720},    // Image2  h (at the second duxel)
        {4404, 2952, 552, 420},   // Image3  L
        {5388, 504, 1128, 840},   // Image4  zo (detail of load #2)
        {2868, 3804, 468, 480},   // Image5  R1
        {3972, 4320, 372, 336},   // Image6  sigma
        {-24, 2580, 2076, 1128},  // Image7  the incident waveform
        {3804, 2856, 540, 600},   // Image8  h (under the line)
        {4464, 4308, 336, 348},   // Image9  eps
        {2244, 3912, 432, 492},   // Image10 psi
        {2400, 4392, 552, 348},   // Image11 phi
        {3324, 2292, 936, 492},   // Image12 a
        {1476, 816, 504, 420},    // Image13 alpha
    };
    return places[n - 1];
}

HotSpot::HotSpot(int number, QWidget* parent) : QWidget(parent), m_number(number) {
    setAttribute(Qt::WA_NoSystemBackground);
    setCursor(Qt::PointingHandCursor);
}

void HotSpot::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked(m_number);
}

GeometryDiagram::GeometryDiagram(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::ClickFocus);
    setAutoFillBackground(false);
    for (int n = 1; n <= hotSpotCount; ++n) {
        m_hotSpots[n - 1] = forms::placed(new HotSpot(n, this), QStringLiteral("Image%1").arg(n), hotSpotPlace(n));
        connect(m_hotSpots[n - 1], &HotSpot::clicked, this, &GeometryDiagram::hotSpotClicked);
    }
}

HotSpot* GeometryDiagram::hotSpot(int n) const { return m_hotSpots[n - 1]; }

void GeometryDiagram::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    emit emptyAreaClicked();
}

// ---- the drawing, in twips ----
namespace {

using Vec = QPointF;

const QColor ink(0x1c, 0x1c, 0x1c);
const QColor dimension(0x55, 0x5b, 0x66);
const QColor wave(0x1f, 0x5f, 0xbf);
const QColor field(0xc0, 0x39, 0x2b);
const QColor earthFill(0xee, 0xe3, 0xcc);
const QColor earthLine(0x9c, 0x84, 0x5c);

// Points of the construction. The line axis recedes up and to the right.
const Vec axis(0.6903, -0.7234);  // unit vector along the line, on the page
const Vec foot1(2990, 4330);      // foot of duxel #1, the origin of the angles
const Vec foot2 = foot1 + 2115 * axis;
const double duxelHeight = 1900;
const Vec top1 = foot1 - Vec(0, duxelHeight);
const Vec top2 = foot2 - Vec(0, duxelHeight);
const Vec toSource(-0.5, -0.866);  // from the origin towards the wave's source

double length(Vec v) { return std::hypot(v.x(), v.y()); }
Vec unit(Vec v) { return v / length(v); }
// Turned counter-clockwise on the page by `degrees`.
Vec turned(Vec v, double degrees) {
    const double t = degrees * std::numbers::pi / 180;
    return {v.x() * std::cos(t) + v.y() * std::sin(t), -v.x() * std::sin(t) + v.y() * std::cos(t)};
}
// The page angle of a direction, counter-clockwise from the right, in degrees.
double pageAngle(Vec v) { return std::atan2(-v.y(), v.x()) * 180 / std::numbers::pi; }

QPen pen(const QColor& color, double width, Qt::PenStyle style = Qt::SolidLine) {
    QPen p(color, width, style, Qt::RoundCap, Qt::RoundJoin);
    if (style != Qt::SolidLine) p.setCapStyle(Qt::FlatCap);
    return p;
}

void arrowHead(QPainter& p, Vec tip, Vec direction, double size, const QColor& color) {
    const Vec d = unit(direction), n(-d.y(), d.x());
    QPolygonF head{tip, tip - size * d + 0.35 * size * n, tip - size * d - 0.35 * size * n};
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(head);
    p.restore();
}

void arrow(QPainter& p, Vec from, Vec to, const QColor& color, double width, double head = 110) {
    p.setPen(pen(color, width));
    p.drawLine(from, to - 0.6 * head * unit(to - from));
    arrowHead(p, to, to - from, head, color);
}

// A dimension line with arrows at both ends.
void dimensionLine(QPainter& p, Vec a, Vec b) {
    p.setPen(pen(dimension, 12));
    p.drawLine(a + 50 * unit(b - a), b - 50 * unit(b - a));
    arrowHead(p, a, a - b, 85, dimension);
    arrowHead(p, b, b - a, 85, dimension);
}

// An italic label with an optional subscript and a plain tail, centred on `centre`.
void label(QPainter& p, Vec centre, const QString& base, const QString& sub = {}, const QColor& color = ink,
           const QString& tail = {}) {
    QFont main(QStringLiteral("Times New Roman"));
    main.setStyleHint(QFont::Serif);
    main.setItalic(true);
    main.setPixelSize(205);
    QFont small = main;
    small.setPixelSize(140);
    small.setItalic(false);
    const QFontMetricsF mMain(main), mSmall(small);
    const double subWidth = sub.isEmpty() ? 0 : mSmall.horizontalAdvance(sub) + 8;
    const double width = mMain.horizontalAdvance(base) + subWidth + mMain.horizontalAdvance(tail);
    const double baseline = centre.y() + mMain.capHeight() / 2;
    double x = centre.x() - width / 2;
    p.setPen(color);
    p.setFont(main);
    p.drawText(Vec(x, baseline), base);
    if (!sub.isEmpty()) {
        p.setFont(small);
        p.drawText(Vec(x + mMain.horizontalAdvance(base) + 8, baseline + 45), sub);
    }
    if (!tail.isEmpty()) {
        p.setFont(main);
        p.drawText(Vec(x + mMain.horizontalAdvance(base) + subWidth + 10, baseline), tail);
    }
}

void caption(QPainter& p, Vec topLeft, const QString& text, int pixels = 120, bool bold = false) {
    QFont f(QStringLiteral("Helvetica"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixels);
    f.setBold(bold);
    p.setFont(f);
    p.setPen(dimension);
    p.drawText(Vec(topLeft.x(), topLeft.y() + QFontMetricsF(f).ascent()), text);
}

// A vertical resistor between y0 and y1 at x: lead, zigzag, lead.
void resistor(QPainter& p, double x, double y0, double y1) {
    const double lead = (y1 - y0) * 0.18, zig = (y1 - y0 - 2 * lead) / 6;
    QPainterPath path(Vec(x, y0));
    path.lineTo(x, y0 + lead);
    for (int i = 0; i < 6; ++i) path.lineTo(x + (i % 2 ? -55 : 55), y0 + lead + zig * (i + 0.5));
    path.lineTo(x, y1 - lead);
    path.lineTo(x, y1);
    p.setPen(pen(ink, 22));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void hatchedGround(QPainter& p, double x0, double x1, double y) {
    p.setPen(pen(earthLine, 16));
    p.drawLine(Vec(x0, y), Vec(x1, y));
    p.setPen(pen(earthLine, 10));
    for (double x = x0 + 40; x < x1; x += 90) p.drawLine(Vec(x, y + 10), Vec(x - 80, y + 110));
}

void drawEarth(QPainter& p) {
    const Vec frontLeft(1800, 4760), frontRight(4750, 4760);
    const double depth = (frontLeft.y() - 2550) / -axis.y();
    QPolygonF surface{frontLeft, frontRight, frontRight + depth * axis, frontLeft + depth * axis};
    p.setPen(pen(earthLine, 14));
    p.setBrush(earthFill);
    p.drawPolygon(surface);
    // The front face of the earth, hatched.
    p.setBrush(earthFill.darker(108));
    p.drawRect(QRectF(frontLeft.x(), frontLeft.y(), frontRight.x() - frontLeft.x(), 88));
    p.setPen(pen(earthLine, 9));
    for (double x = frontLeft.x() + 60; x < frontRight.x(); x += 90)
        p.drawLine(Vec(x, frontLeft.y() + 10), Vec(x - 70, frontLeft.y() + 80));
    label(p, Vec(4158, 4488), QStringLiteral("σ"));
    label(p, Vec(4632, 4482), QStringLiteral("ε"), QStringLiteral("r"));
    caption(p, Vec(3330, 4560), QStringLiteral("lossy earth"));
}

void drawLine(QPainter& p) {
    // The line's trace on the earth and the drop that shows its height.
    p.setPen(pen(dimension, 10, Qt::DashLine));
    p.drawLine(foot1, foot2);
    const double t = (4000 - foot1.x()) / axis.x();
    dimensionLine(p, top1 + t * axis, foot1 + t * axis);
    label(p, Vec(3890, 3150), QStringLiteral("h"));

    // Duxels with their loads, and the wire.
    p.setPen(pen(ink, 34));
    p.drawLine(top1, foot1 - Vec(0, 460));
    p.drawLine(top2, foot2 - Vec(0, 420));
    resistor(p, foot1.x(), foot1.y() - 460, foot1.y());
    resistor(p, foot2.x(), foot2.y() - 420, foot2.y());
    p.setPen(pen(ink, 46));
    p.drawLine(top1, top2);
    p.setBrush(ink);
    p.setPen(Qt::NoPen);
    for (Vec f : {foot1, foot2}) p.drawEllipse(f, 30, 30);
    label(p, Vec(3200, 4050), QStringLiteral("R"), QStringLiteral("1"));
    label(p, Vec(4660, 2610), QStringLiteral("R"), QStringLiteral("2"));

    // Height at the second duxel.
    const double x = foot2.x() + 385;
    p.setPen(pen(dimension, 10));
    p.drawLine(top2 + Vec(60, 0), Vec(x + 60, top2.y()));
    p.drawLine(foot2 + Vec(60, 0), Vec(x + 60, foot2.y()));
    dimensionLine(p, Vec(x, top2.y()), Vec(x, foot2.y()));
    label(p, Vec(4680, 1320), QStringLiteral("h"));

    // Length, on the earth beside the line.
    const Vec side(450, 0);
    p.setPen(pen(dimension, 10));
    p.drawLine(foot1 + Vec(60, 0), foot1 + side + Vec(60, 0));
    p.drawLine(foot2 + Vec(60, 0), foot2 + side + Vec(140, 0));
    dimensionLine(p, foot1 + side, foot2 + side);
    label(p, Vec(4700, 3162), QStringLiteral("L"));

    // Wire radius: a cross-section tied to the wire by a leader.
    const Vec section(3590, 2538), onWire = top1 + ((3590 - foot1.x()) / axis.x()) * axis;
    p.setPen(pen(dimension, 10, Qt::DotLine));
    p.drawLine(onWire + Vec(0, 40), section - Vec(0, 95));
    p.setPen(pen(ink, 14));
    p.setBrush(QColor(0x9a, 0x9a, 0x9a));
    p.drawEllipse(section, 80, 80);
    p.setPen(pen(ink, 10));
    p.drawLine(section, section + Vec(80, 0));
    label(p, Vec(3790, 2538), QStringLiteral("a"));
}

void drawAngles(QPainter& p) {
    // Axis of the line behind the first duxel, the source direction and its trace on the earth.
    p.setPen(pen(dimension, 10, Qt::DashLine));
    p.drawLine(foot1, foot1 - 560 * axis);
    p.drawLine(foot1, foot1 - Vec(760, 0));
    p.drawLine(foot1, foot1 + 2300 * toSource);
    const Vec drop = foot1 + 1000 * toSource;
    p.setPen(pen(dimension, 8, Qt::DotLine));
    p.drawLine(drop, Vec(drop.x(), foot1.y()));

    p.setPen(pen(wave, 14));
    p.setBrush(Qt::NoBrush);
    const double r1 = 430, r2 = 300;
    p.drawArc(QRectF(foot1 - Vec(r1, r1), QSizeF(2 * r1, 2 * r1)), 120 * 16, 60 * 16);
    p.drawArc(QRectF(foot1 - Vec(r2, r2), QSizeF(2 * r2, 2 * r2)), 180 * 16, 46 * 16);
    label(p, Vec(2460, 4158), QStringLiteral("ψ"), {}, wave);
    label(p, Vec(2676, 4566), QStringLiteral("φ"), {}, wave);
}

void drawWave(QPainter& p) {
    // Plane wave fronts crossing the ray, the propagation arrow and the field vector.
    const Vec n = turned(toSource, -90);  // in the front, up and to the right
    p.setPen(pen(wave, 14));
    for (double s : {3300.0, 3550.0, 3800.0}) {
        const Vec c = foot1 + s * toSource;
        p.drawLine(c - 430 * n, c + 430 * n);
    }
    arrow(p, foot1 + 3900 * toSource, foot1 + 2300 * toSource, wave, 30, 150);
    label(p, foot1 + 2700 * toSource + Vec(150, 40), QStringLiteral("k"), {}, wave);

    const Vec centre = foot1 + 3550 * toSource;
    const Vec towardsLabel = unit(Vec(1728, 1026) - centre);
    const Vec reference = turned(towardsLabel, -16), e = turned(towardsLabel, 24);
    p.setPen(pen(dimension, 10, Qt::DashLine));
    p.drawLine(centre, centre + 640 * reference);
    arrow(p, centre, centre + 700 * e, field, 26, 130);
    label(p, centre + 820 * e, QStringLiteral("E"), QStringLiteral("inc"), field);
    p.setPen(pen(field, 12));
    const double r = 420;
    p.drawArc(QRectF(centre - Vec(r, r), QSizeF(2 * r, 2 * r)), qRound(pageAngle(reference) * 16), 40 * 16);
    label(p, Vec(1728, 1026), QStringLiteral("α"), {}, field);
}

void drawWaveform(QPainter& p) {
    // The incident waveform, a double exponential pulse, in a small frame.
    const QRectF frame(110, 2720, 1760, 900);
    p.setPen(pen(dimension, 10));
    p.setBrush(QColor(0xf6, 0xf8, 0xfc));
    p.drawRoundedRect(frame, 60, 60);
    const Vec origin(frame.left() + 200, frame.bottom() - 150);
    const double w = frame.width() - 340, h = frame.height() - 330;
    arrow(p, origin, origin + Vec(w + 60, 0), dimension, 10, 70);
    arrow(p, origin, origin - Vec(0, h + 60), dimension, 10, 70);
    QPainterPath pulse(origin);
    for (int i = 1; i <= 80; ++i) {
        const double t = i / 80.0 * 6;  // in units of the decay time
        const double v = (std::exp(-0.45 * t) - std::exp(-4 * t)) / 0.6;
        pulse.lineTo(origin + Vec(t / 6 * w, -v * h));
    }
    p.setPen(pen(wave, 20));
    p.setBrush(Qt::NoBrush);
    p.drawPath(pulse);
    label(p, origin + Vec(w - 20, 110), QStringLiteral("t"));
    label(p, origin + Vec(600, -h + 10), QStringLiteral("E"), QStringLiteral("inc"), wave, QStringLiteral("(t)"));
}

void drawLoadDetail(QPainter& p) {
    const QRectF frame(5250, 200, 1630, 2220);
    p.setPen(pen(dimension, 10));
    p.setBrush(QColor(0xfb, 0xfb, 0xf8));
    p.drawRoundedRect(frame, 60, 60);
    caption(p, frame.topLeft() + Vec(90, 60), QStringLiteral("Load #2"), 125, true);

    const double x = 5650, ground = 2150, r0 = 1580, r1 = 2040, zo = 924;
    hatchedGround(p, frame.left() + 80, frame.right() - 80, ground);
    p.setPen(pen(ink, 34));
    p.drawLine(Vec(x, frame.top() + 260), Vec(x, r0));
    p.drawLine(Vec(x, r1), Vec(x, ground));
    resistor(p, x, r0, r1);
    label(p, Vec(5440, 1810), QStringLiteral("R"), QStringLiteral("2"));

    // Load current, load voltage and the duxel current at the observation point.
    arrow(p, Vec(x + 110, 1330), Vec(x + 110, 1550), field, 16, 90);
    label(p, Vec(x + 290, 1440), QStringLiteral("I"), QStringLiteral("L"), field);
    label(p, Vec(x + 150, r0 + 60), QStringLiteral("+"), {}, field);
    label(p, Vec(x + 150, r1 - 40), QStringLiteral("−"), {}, field);
    label(p, Vec(x + 400, (r0 + r1) / 2), QStringLiteral("V"), QStringLiteral("L"), field);

    p.setPen(pen(ink, 12));
    p.setBrush(Qt::white);
    p.drawEllipse(Vec(x, zo), 55, 55);
    arrow(p, Vec(x - 120, zo - 180), Vec(x - 120, zo + 150), field, 16, 90);
    label(p, Vec(x + 290, zo - 150), QStringLiteral("I(z"), QStringLiteral("o"), field, QStringLiteral(")"));

    const double dim = 6330;
    p.setPen(pen(dimension, 10));
    p.drawLine(Vec(x + 70, zo), Vec(dim + 70, zo));
    dimensionLine(p, Vec(dim, zo), Vec(dim, ground));
    label(p, Vec(dim - 160, 1110), QStringLiteral("z"), QStringLiteral("o"));

    // Where the detail belongs in the drawing.
    p.setPen(pen(dimension, 10, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    const Vec load = foot2 - Vec(0, 210);
    p.drawEllipse(load, 170, 260);
    p.drawLine(load + Vec(120, -185), frame.bottomLeft() + Vec(0, -420));
}

}  // namespace

void GeometryDiagram::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.fillRect(rect(), Qt::white);
    p.setWindow(0, 0, diagramWidth, diagramHeight);
    drawEarth(p);
    drawAngles(p);
    drawLine(p);
    drawWaveform(p);
    drawWave(p);
    drawLoadDetail(p);
    p.setPen(pen(dimension, 15));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(8, 8, diagramWidth - 16, diagramHeight - 16));
}

}  // namespace duxel::driver
