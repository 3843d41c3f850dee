// The plot window shown on the offscreen screen: its compact and full
// layouts, the cross-hair and readout driven by real mouse moves, copy to the
// clipboard and printing through the printer service. Pictures of a time plot
// and a spectrum plot are saved in the build folder for a look.
#include "plot_window.h"
#include "format_patterns.h"
#include "number_text.h"
#include "plot_commands.h"
#include "records.h"
#include "service_fakes.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "twips.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <cmath>
#include <numbers>

using namespace duxel;
using namespace duxel::driver;

namespace {

// A load current ringing down after the pulse: 1024 samples over 256 ns.
constexpr int ringingSamples = 1024;
double ringingTime(int i) { return i * 0.25e-9; }
double ringingValue(double t) {
    return 0.012 * std::exp(-t / 40e-9) * std::sin(2 * std::numbers::pi * 60e6 * t) -
           0.004 * std::exp(-t / 8e-9) * (t > 0);
}
QByteArray ringingCurrent() {
    QByteArray text = " Time domain load#2 current " +
                      QByteArray::fromStdString(duxel::text_field("(Single calculation)", 60)) + "\r\n";
    for (int i = 0; i < ringingSamples; ++i) {
        const double t = ringingTime(i);
        text += QByteArray::fromStdString(duxel::free_form_record(float(t), float(ringingValue(t)))) + "\r\n";
    }
    return text;
}

// Its spectrum: resonances of the line over a falling floor, 512 lines 7.8125 MHz apart.
constexpr int spectrumLines = 512;
double spectrumFrequency(int i) { return i * 7.8125e6; }
double spectrumMagnitude(double f) {
    const double x = f / 60e6;
    return 4e-10 / std::sqrt(std::pow(1 - x * x, 2) + std::pow(x / 6, 2)) / (1 + f / 1e9);
}
QByteArray ringingSpectrum() {
    QByteArray text = "Spectrum of load#2 current " +
                      QByteArray::fromStdString(duxel::text_field("(Single calculation)", 60)) + "\r\n";
    for (int i = 0; i < spectrumLines; ++i) {
        const double f = spectrumFrequency(i), mag = spectrumMagnitude(f), phase = -f / 1e8;
        text += QByteArray::fromStdString(duxel::e13_5(float(f)) + duxel::e13_5(float(mag * std::cos(phase))) +
                                          duxel::e13_5(float(mag * std::sin(phase)))) +
                "\r\n";
    }
    return text;
}

// The points either file puts on the graph, in the axes' units (ns or MHz); the zero frequency is left out.
QVector<QPointF> plottedPoints(bool spectrum) {
    QVector<QPointF> points;
    if (spectrum)
        for (int i = 1; i < spectrumLines; ++i)
            points.append({spectrumFrequency(i) / 1e6, spectrumMagnitude(spectrumFrequency(i))});
    else
        for (int i = 0; i < ringingSamples; ++i) points.append({ringingTime(i) * 1e9, ringingValue(ringingTime(i))});
    return points;
}

// A damped ring of `amplitude` about `offset`: 400 samples over 100 ns.
QByteArray ring(double amplitude, double offset) {
    QByteArray text = "header\r\n";
    for (int i = 0; i < 400; ++i) {
        const double t = i * 0.25e-9;
        const double v = offset + amplitude * std::exp(-t / 30e-9) * std::sin(2 * std::numbers::pi * 50e6 * t);
        text += QByteArray::fromStdString(duxel::free_form_record(float(t), float(v))) + "\r\n";
    }
    return text;
}

bool isGrey(QRgb c) { return qRed(c) == qGreen(c) && qGreen(c) == qBlue(c); }

// True when every pixel of `image` is a shade of grey.
bool monochrome(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!isGrey(image.pixel(x, y))) return false;
    return true;
}

const QColor crossHairColour(0, 0, 128);

// What a widget shows, one pixel to each of its own: drawn at a device pixel
// ratio of 1, whatever the screen's scale, so that points of the widget probe it.
QImage shownPixels(QWidget& widget) {
    QImage picture(widget.size(), QImage::Format_RGB32);
    picture.fill(Qt::magenta);
    widget.render(&picture);
    return picture;
}

// The curve's red on the screen, and its mixtures with the white under it at its edges.
bool curveColoured(QColor c) { return c.red() >= 150 && c.red() - c.green() >= 80 && c.red() - c.blue() >= 80; }

// Where a point in the axes' units lies in the graph's pixels, by the ends of its axes and its plot area.
QPointF pixelOf(const PlotGraph& graph, QPointF point) {
    const auto fraction = [&](double v, AxisRange r) {
        return graph.isLogLog() ? std::log(v / r.lower) / std::log(r.upper / r.lower)
                                : (v - r.lower) / (r.upper - r.lower);
    };
    const QRectF area = graph.plotArea();
    return {area.left() + fraction(point.x(), graph.xRange()) * area.width(),
            area.bottom() - fraction(point.y(), graph.yRange()) * area.height()};
}

// What is wrong with the picture of a graph that shows `points`, independent of
// fonts and style: the curve passes within 2 pixels of every point, in its
// colour, which shows nowhere outside the plot area; the area is white, the
// graph around it light grey.
QStringList pictureFaults(PlotGraph& graph, const QVector<QPointF>& points) {
    const QImage picture = shownPixels(graph);
    const QRect area = graph.plotArea().toAlignedRect();
    const QRect inked = area.adjusted(-3, -3, 3, 3);  // the pen's width past the edges
    QStringList faults;
    int inside = 0, outside = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (curveColoured(picture.pixelColor(x, y))) ++(inked.contains(x, y) ? inside : outside);
    if (outside > 0) faults << QStringLiteral("%1 pixels of the curve's colour outside the plot area").arg(outside);
    if (inside < area.width() / 2) faults << QStringLiteral("only %1 pixels of the curve's colour").arg(inside);
    int missed = 0;
    for (qsizetype i = 0; i < points.size(); i += 16) {
        const QPoint at = pixelOf(graph, points[i]).toPoint();
        bool found = false;
        for (int dy = -2; dy <= 2 && !found; ++dy)
            for (int dx = -2; dx <= 2 && !found; ++dx)
                found = picture.rect().contains(at + QPoint(dx, dy)) &&
                        curveColoured(picture.pixelColor(at + QPoint(dx, dy)));
        if (!found && missed++ < 3)
            faults << QStringLiteral("no curve at (%1, %2), pixel (%3, %4)")
                          .arg(points[i].x())
                          .arg(points[i].y())
                          .arg(at.x())
                          .arg(at.y());
    }
    const QRectF whole = graph.graphRect();
    if (picture.pixelColor(area.right() - 4, area.top() + 4) != QColor(Qt::white))
        faults << QStringLiteral("the plot area is not white");
    for (QPointF corner : {whole.topLeft() + QPointF(2, 2), whole.bottomRight() - QPointF(3, 3)})
        if (picture.pixelColor(corner.toPoint()) != QColor(192, 192, 192))
            faults << QStringLiteral("the graph is not light grey at (%1, %2)").arg(corner.x()).arg(corner.y());
    return faults;
}

}  // namespace

class PlotWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    forms::FakeServices fakes;
    DriverState state;
    QPointer<PlotWindow> window;

    PlotWindow* plot(bool spectrum) {
        const QString file = dir.filePath(spectrum ? QStringLiteral("il.frq") : QStringLiteral("il.tim"));
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly)) return nullptr;
        f.write(spectrum ? ringingSpectrum() : ringingCurrent());
        f.close();
        window = spectrum ? PlotFrequencyFile(spectralPlotRequest(file), SpectralPlot, state, fakes.services())
                          : PlotTimeFile(transientPlotRequest(file), TransientPlot, state, fakes.services());
        if (window && !QTest::qWaitForWindowExposed(window)) return nullptr;
        return window;
    }
    template <class T = QWidget> T* control(const QString& name) { return test::control<T>(window.data(), name); }
    QLabel* label(const char* name) { return control<QLabel>(name); }
    // Until the window fills the screen and has its full layout, on a screen of any size.
    bool maximize() {
        window->showMaximized();
        return QTest::qWaitFor([&] {
            const QSize gap = window->screen()->availableSize() - window->frameGeometry().size();
            return window->isMaximized() && std::abs(gap.width()) <= 2 && std::abs(gap.height()) <= 2 &&
                   window->graph().toolbarShown();
        });
    }
    QSize compactSize() const {
        return {forms::twipsToPixels(PlotWindow::compactWidth), forms::twipsToPixels(PlotWindow::compactHeight)};
    }
    bool inClient(QWidget* w) const { return window->centralWidget()->rect().contains(w->geometry()); }

private slots:
    void init() {
        QVERIFY(dir.isValid());
        state.resetForStart();
        fakes = {};
    }
    void cleanup() { delete window; }

    void timePlotOpensCompactAndMaximizesToTheFullLayout() {
        QVERIFY(plot(false));
        PlotGraph& graph = window->graph();
        QCOMPARE(window->size(), compactSize());
        QCOMPARE(graph.graphTitle(), QString());
        QCOMPARE(graph.gridStyle(), int(PlotGraph::NoGrid));
        QVERIFY(!graph.toolbarShown());
        QVERIFY(!window->readoutOn());
        // In the compact layout the button and labels still exist but lie outside the client area,
        // which is why their position is tested.
        QVERIFY(!inClient(control("Command1")));
        QVERIFY(!inClient(label("Label3")) && !inClient(label("Label5")));

        QVERIFY(maximize());
        QCOMPARE(graph.graphTitle(), QStringLiteral("Plot of transient file il.tim"));
        QCOMPARE(graph.gridStyle(), int(PlotGraph::NoGrid));  // time plots have no grid
        QVERIFY(graph.toolbarShown() && graph.toolbar()->isVisible());
        QVERIFY(window->readoutOn());
        for (const char* name : {"Label3", "Label4", "Label5", "Label6"}) {
            QVERIFY2(label(name)->isVisible() && inClient(label(name)), name);
            // The readout row lies below the graph and must not overlap it.
            QVERIFY2(label(name)->geometry().top() > graph.geometry().bottom(), name);
        }
        QCOMPARE(label("Label3")->text(), QStringLiteral("X-Value"));
        QCOMPARE(label("Label4")->text(), QStringLiteral("Y-Value"));
        auto* shrink = control<QPushButton>("Command1");
        QVERIFY(inClient(shrink));
        QCOMPARE(shrink->text(), QStringLiteral("Shrink"));
        QCOMPARE(shrink->y(), label("Label4")->y());
        // One pixel of difference is allowed for rounding between the two right edges.
        QVERIFY(std::abs(shrink->geometry().right() - graph.geometry().right()) <= 1);

        QTest::mouseClick(shrink, Qt::LeftButton);
        // The click returns before the window has changed its state and size, so these two checks
        // are repeated until they hold or time runs out.
        QTRY_VERIFY(!window->isMaximized());
        QTRY_COMPARE(window->size(), compactSize());
        QCOMPARE(graph.graphTitle(), QString());
        QVERIFY(!graph.toolbarShown());
        QVERIFY(!window->readoutOn());
    }

    void shrinkingBringsTheWindowBackWhereItWas() {
        QVERIFY(plot(false));
        window->move(window->pos() + QPoint(150, 120));
        QTRY_COMPARE(window->frameGeometry().topLeft(), QPoint(150, 120));
        QVERIFY(maximize());
        control<QPushButton>("Command1")->click();
        QTRY_VERIFY(!window->isMaximized());
        QTRY_COMPARE(window->size(), compactSize());
        QCOMPARE(window->frameGeometry().topLeft(), QPoint(150, 120));
    }

    // However small the graph, its y axis shows at least its two ends, each
    // label the value at its tick, in order, and no two labels on each other.
    void yAxisIsLabelledAtBothEnds_data() {
        QTest::addColumn<double>("amplitude");
        QTest::addColumn<double>("offset");
        QTest::newRow("symmetric 5 mA") << 0.0049 << 0.0;
        QTest::newRow("one step wider than the axis") << 0.0039 << -0.0003;
        QTest::newRow("ringing current") << 0.012 << -0.0015;
        QTest::newRow("just above a step") << 0.0101 << 0.0101;
        QTest::newRow("flat at zero") << 0.0 << 0.0;
        QTest::newRow("negative only") << 3.0 << -10.0;
        QTest::newRow("kilovolts") << 2.5e6 << 0.0;
        QTest::newRow("microamperes") << 3e-6 << 1e-6;
    }
    void yAxisIsLabelledAtBothEnds() {
        QFETCH(double, amplitude);
        QFETCH(double, offset);
        const QString file = dir.filePath(QStringLiteral("ring.tim"));
        test::writeFile(file, ring(amplitude, offset));
        window = PlotTimeFile(transientPlotRequest(file), TransientPlot, state, fakes.services());
        QVERIFY(window && QTest::qWaitForWindowExposed(window));
        for (bool full : {false, true}) {
            if (full) QVERIFY(maximize());
            const PlotGraph& graph = window->graph();
            const QVector<AxisLabel> labels = graph.axisLabels(Qt::Vertical);
            QVERIFY2(labels.size() >= 2, qPrintable(labels.isEmpty() ? QString() : labels.front().text));
            const double resolution = (graph.yRange().upper - graph.yRange().lower) * 1e-3;
            QVERIFY(std::abs(forms::textToNumber(labels.front().text) - graph.yRange().lower) <= resolution);
            QVERIFY(std::abs(forms::textToNumber(labels.back().text) - graph.yRange().upper) <= resolution);
            QCOMPARE(labels.front().at.y(), graph.plotArea().bottom());
            QCOMPARE(labels.back().at.y(), graph.plotArea().top());
            for (qsizetype i = 1; i < labels.size(); ++i) {
                QVERIFY2(forms::textToNumber(labels[i].text) > forms::textToNumber(labels[i - 1].text),
                         qPrintable(labels[i].text));
                QVERIFY2(labels[i - 1].at.y() - labels[i].at.y() >= 10, qPrintable(labels[i].text));
            }
        }
    }

    void spectrumWindowHasItsGridButNoReadout() {
        QVERIFY(plot(true));
        PlotGraph& graph = window->graph();
        QCOMPARE(graph.gridStyle(), int(PlotGraph::NoGrid));
        QVERIFY(maximize());
        QCOMPARE(graph.gridStyle(), int(PlotGraph::FullGrid));
        QCOMPARE(graph.graphTitle(), QStringLiteral("Plot of frequency file il.frq"));
        for (const char* name : {"Label3", "Label4", "Label5", "Label6"}) QVERIFY2(!label(name)->isVisible(), name);
        // The centre of the plot area is where a time plot would certainly show its cross-hair.
        QTest::mouseMove(&graph, graph.plotArea().center().toPoint());
        // Something that must not happen cannot be awaited, so the events just get a short time to
        // arrive.
        QTest::qWait(20);
        QVERIFY(!graph.crossHair());
        QCOMPARE(label("Label5")->text(), QStringLiteral(" "));
        // Log axes in whole decades around the data, the zero frequency left out.
        QCOMPARE(graph.xRange(), (AxisRange{1, 10000}));
        // The plotted lines run from 7.8125 MHz to 511 × 7.8125, about 3992 MHz, hence the decades
        // 1 to 10000 above. A logarithmic y axis likewise needs a lower end above 0.
        QVERIFY(graph.yRange().lower > 0);
    }

    void crossHairAndReadoutFollowTheMouse() {
        QVERIFY(plot(false));
        PlotGraph& graph = window->graph();
        QVERIFY(maximize());
        QVERIFY(!graph.crossHair());  // the first move removes nothing
        const QRectF area = graph.plotArea();
        const QPoint middle = area.center().toPoint();
        QTest::mouseMove(&graph, middle);
        QTRY_VERIFY(graph.crossHairDrawn());
        // Where the mouse arrived: on a scaled screen a pixel from where it was sent.
        const QPoint at = graph.crossHair()->toPoint();
        QVERIFY((at - middle).manhattanLength() <= 2);
        const QPointF value = *graph.valueAt(at);
        const double xMiddle = (graph.xRange().lower + graph.xRange().upper) / 2;
        QVERIFY(std::abs(value.x() - xMiddle) <= 2 * (graph.xRange().upper - graph.xRange().lower) / area.width());
        QCOMPARE(label("Label5")->text(), readoutText(value.x()));
        QCOMPARE(label("Label6")->text(), readoutText(value.y()));
        QImage shown = shownPixels(graph);
        const int probeX = at.x() + 40;
        QCOMPARE(shown.pixelColor(probeX, at.y()), crossHairColour);
        QCOMPARE(shown.pixelColor(at.x(), at.y() - 40), crossHairColour);

        // Left of the axes: no cross-hair, and the old one is gone, but the readout goes on.
        const QPoint outside(int(area.left()) - 6, middle.y() - 30);
        QTest::mouseMove(&graph, outside);
        QTRY_VERIFY(!graph.crossHairDrawn());
        const QPointF outsideValue = *graph.valueAt(*graph.crossHair());  // where it arrived, as above
        QVERIFY(outsideValue != value);
        QCOMPARE(label("Label5")->text(), readoutText(outsideValue.x()));
        shown = shownPixels(graph);
        QVERIFY(shown.pixelColor(probeX, at.y()) != crossHairColour);

        // Restored, the readout stops and the cross-hair is forgotten.
        const QString readout = label("Label6")->text();
        window->showNormal();
        QTRY_VERIFY(!window->readoutOn());
        QVERIFY(!graph.crossHair());
        QTest::mouseMove(&graph, QPoint(graph.width() / 2, graph.height() / 2));
        QTest::qWait(20);
        QCOMPARE(label("Label6")->text(), readout);
    }

    void readoutChoosesItsPattern() {
        struct Case {
            double value;
            const char* pattern;
        };
        const Case cases[] = {{999.9, " 0.000"},      {0.01, " 0.000"},        {-1000, " 0.000"},
                              {12.5, " 0.000"},       {1000.5, " 0.000 E-00"}, {0.0099, " 0.000 E-00"},
                              {-2000, " 0.000 E-00"}, {0, " 0.000 E-00"}};
        for (const Case& c : cases)
            QCOMPARE(readoutText(c.value), forms::formatPattern(c.value, QString::fromLatin1(c.pattern)));
        QCOMPARE(readoutText(1000.5), QStringLiteral(" 1.001 E03"));
    }

    void copyPutsAPaperPictureOnTheClipboard() {
        QVERIFY(plot(false));
        QVERIFY(maximize());
        // Without this, a picture left by an earlier copy could pass for the new one.
        QGuiApplication::clipboard()->clear();
        // Despite its name, the action "paste" copies the plot to the clipboard.
        control<QAction>("paste")->trigger();
        const QImage picture = QGuiApplication::clipboard()->image();
        QVERIFY(!picture.isNull());
        QVERIFY(picture.width() >= 960);
        QVERIFY(monochrome(picture));
        QCOMPARE(QColor(picture.pixel(1, 1)), QColor(Qt::white));
        // Copying must leave the window on the screen in its full layout with the readout running.
        QVERIFY(window->isMaximized());
        QVERIFY(window->readoutOn());
        QVERIFY(picture.save(QStringLiteral(DUXEL_BUILD_DIR "/plot_clipboard.png")));
        // A compact window's picture is drawn larger than the window.
        window->showNormal();
        QTRY_COMPARE(window->size(), compactSize());
        control<QAction>("paste")->trigger();
        // 960 pixels is the least width of the picture, so the compact window gets exactly that.
        QCOMPARE(QGuiApplication::clipboard()->image().width(), 960);
    }

    // F10 selects Copy; Right moves to Print and Enter chooses it.
    void theMenuBarFromTheKeyboard() {
        QVERIFY(plot(true));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_F10);
        QCOMPARE(window->menuBar()->activeAction(), control<QAction>("paste"));
        QTest::keyClick(window->menuBar(), Qt::Key_Right);
        QCOMPARE(window->menuBar()->activeAction(), control<QAction>("prt"));
        QTest::keyClick(window->menuBar(), Qt::Key_Return);
        QCOMPARE(fakes.printer.owners, QList<QWidget*>{window.data()});
        QCOMPARE(window->menuBar()->activeAction(), nullptr);
    }

    void printGoesThroughThePrinter() {
        QVERIFY(plot(true));
        control<QAction>("prt")->trigger();
        const forms::RecordingPrinter& printer = fakes.printer;
        QCOMPARE(printer.owners, QList<QWidget*>{window.data()});
        QVERIFY(monochrome(printer.page));
        QCOMPARE(QColor(printer.page.pixel(4, 425)), QColor(Qt::black));  // the border
        QCOMPARE(QColor(printer.page.pixel(1, 1)), QColor(Qt::white));
    }

    // Each picture shows the file's curve where its axes put it, compact and full.
    void picturesOfBothKindsOfPlot() {
        for (bool spectrum : {false, true}) {
            QVERIFY(plot(spectrum));
            QVERIFY(window->grab().save(
                QStringLiteral(DUXEL_BUILD_DIR "/plot_%1_compact.png").arg(spectrum ? "spectrum" : "time")));
            QStringList faults = pictureFaults(window->graph(), plottedPoints(spectrum));
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
            QVERIFY(maximize());
            if (!spectrum)
                QTest::mouseMove(&window->graph(), window->graph().plotArea().center().toPoint() + QPoint(60, -40));
            QTest::qWait(20);
            QVERIFY(window->grab().save(
                QStringLiteral(DUXEL_BUILD_DIR "/plot_%1.png").arg(spectrum ? "spectrum" : "time")));
            faults = pictureFaults(window->graph(), plottedPoints(spectrum));
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
            delete window;
        }
    }
};

DUXEL_REGISTER_TEST(PlotWindowTest);
#include "plot_window_test.moc"
