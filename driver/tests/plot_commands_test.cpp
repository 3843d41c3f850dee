// The plot file readers on small files in the engine's own line formats, and
// the Plot menu's commands with scripted dialogs: requests, numbering and
// cascade of the windows, the error and truncation messages.
#include "plot_commands.h"
#include "file_channel.h"
#include "mainmenu.h"
#include "plot_window.h"
#include "records.h"
#include "service_fakes.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "twips.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <string>

using namespace duxel;
using namespace duxel::driver;
using duxel::test::writeFile;

namespace {

// Both headers only fill the first line. The readers don't check its wording, as other tests here
// pass a plain "header" in its place.
const std::string timeHeader = " Time domain load#2 current " + duxel::text_field("(Single calculation)", 60);
const std::string spectrumHeader = "Spectrum of load#2 current " + duxel::text_field("(Single calculation)", 60);

// A file of `lines`, each ended by `lineEnd`.
QByteArray fileText(const std::vector<std::string>& lines, const char* lineEnd = "\r\n") {
    // The last line gets its `lineEnd` too. Tests that need a file ending in the middle of a line
    // spell out their bytes instead.
    QByteArray text;
    for (const std::string& line : lines) text += QByteArray::fromStdString(line) + lineEnd;
    return text;
}

// A time response file as the engine writes it: n samples DT = 1 ns apart.
std::vector<std::string> timeLines(int n) {
    // The header comes first, so the file has n + 1 lines and yields n points. Sample i lies at i
    // ns, with the value sin(0.1 i) worked out in single precision; checks on a value must use the
    // same float expression.
    std::vector<std::string> lines{timeHeader};
    for (int i = 0; i < n; ++i) lines.push_back(duxel::free_form_record(float(i) * 1e-9f, std::sin(0.1f * float(i))));
    return lines;
}

// A spectrum file as the engine writes it: n lines DF = 1 MHz apart, from frequency 0.
std::vector<std::string> spectrumLines(int n) {
    std::vector<std::string> lines{spectrumHeader};
    for (int i = 0; i < n; ++i) {
        const float f = float(i) * 1e6f, re = 3e-9f / float(i + 1), im = -4e-9f / float(i + 1);
        lines.push_back(duxel::e13_5(f) + duxel::e13_5(re) + duxel::e13_5(im));
    }
    return lines;
}

// Qt's list of top-level widgets also holds hidden windows and windows of other classes, the main
// menu among them, hence the cast and the visibility test. The result is a copy, so a caller may
// delete windows while walking through it.
QList<PlotWindow*> plotWindows() {
    QList<PlotWindow*> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<PlotWindow*>(w); p && p->isVisible()) windows.append(p);
    return windows;
}

}  // namespace

// Qt Test calls init() before and cleanup() after each test slot. The folder `dir` is not renewed
// between them: files of earlier tests stay there, so a test that needs an absent file must use a
// name that no test writes.
class PlotCommandsTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Declared before `window` and so destroyed after it, since the window is built on the
    // services these fakes hand out.
    forms::FakeServices fakes;
    std::unique_ptr<Mainmenu> window;

    QString path(const QString& name) const { return dir.filePath(name); }
    // Returns the full path, so that a call can stand directly as a reader's argument or a
    // dialog's answer. Loops reuse one name, and each round replaces the file of the round before.
    QString write(const QString& name, const QByteArray& bytes) {
        writeFile(path(name), bytes);
        return path(name);
    }
    // A plot command run with the dialog answering `answer`; returns the new window, if any.
    PlotWindow* plot(void (Mainmenu::*command)(), const std::optional<QString>& answer) {
        // Windows from earlier commands of the same test are still open, so the new one is found
        // by comparing the lists before and after. No new window, after a cancel or a refused
        // file, gives nullptr.
        const auto before = plotWindows();
        // Replaces the whole script with a single answer, so nothing left from an earlier command
        // can be taken. An empty optional stands for the cancelled dialog.
        fakes.dialogs.answers = {answer};
        (window.get()->*command)();
        for (PlotWindow* w : plotWindows())
            if (!before.contains(w)) return w;
        return nullptr;
    }
    // Expected places are written in twips, the unit the driver's state keeps, and converted only
    // here. Adding up converted steps instead could differ by a pixel through rounding.
    QPoint twipsPosition(int left, int top) const { return {forms::twipsToPixels(left), forms::twipsToPixels(top)}; }

private slots:
    void init() {
        QVERIFY(dir.isValid());
        // The fakes are emptied before the new main window takes its services from them; cleanup()
        // has already destroyed the previous window. Messages and dialog requests are therefore
        // counted from zero in each test.
        fakes = {};
        window = std::make_unique<Mainmenu>(fakes.services(), dir.path());
        window->state().resetForStart();
    }
    void cleanup() {
        // Plot windows are not destroyed by `plot`'s callers. One left open would show up in the
        // next test's plotWindows() and fail its checks for an empty list.
        for (PlotWindow* w : plotWindows()) delete w;
        window.reset();
    }

    // ---- readers ----

    void timeReaderTakesEveryRecordInNanoseconds() {
        for (const char* lineEnd : {"\r\n", "\n"}) {
            const auto reading = readTimeCurve(write(QStringLiteral("il.tim"), fileText(timeLines(512), lineEnd)),
                                               plotPointLimit);
            QVERIFY(reading);
            QCOMPARE(reading->points.size(), 512);
            QVERIFY(!reading->truncated);
            QCOMPARE(reading->points.front(), (PlotPoint{0.f, 0.f}));
            const PlotPoint last = reading->points.back();
            // The expected x takes the same route: the time in seconds is rounded to float, scaled
            // to ns in double precision and rounded once more. QCOMPARE on floats allows a
            // relative difference of about 1 in 100000, so it does not demand equal bits.
            QCOMPARE(last.x, float(double(511 * 1e-9f) * 1e9));
            // QByteArray reads as C does in its own locale, whatever the user's.
            QCOMPARE(last.y,
                     float(QByteArray::fromStdString(duxel::free_form_number(std::sin(0.1f * 511))).toDouble()));
        }
        // A line holding 1.0E-09 and 2.5 is the point (1 ns, 2.5); a last line without its line end counts.
        const auto one = readTimeCurve(write(QStringLiteral("a.tim"), "header\r\n1.0E-09 2.5"), plotPointLimit);
        QVERIFY(one);
        QCOMPARE(one->points, (QVector<PlotPoint>{{1.f, 2.5f}}));
    }

    void spectrumReaderPlotsMagnitudesInMegahertzWithoutTheZeroFrequency() {
        const auto reading = readSpectrumCurve(write(QStringLiteral("vl.frq"), fileText(spectrumLines(256))),
                                               plotPointLimit);
        QVERIFY(reading);
        QCOMPARE(reading->points.size(), 255);  // the line at frequency 0 is left out
        QCOMPARE(reading->points.front().x, 1.f);
        QCOMPARE(reading->points.front().y, 5e-9f / 2);  // |3 - 4i| / 2, each part as its E13.5 text
        // A record at 1.0E+08 Hz lies at 100 MHz; a zero-frequency record at the very end is passed over.
        const QByteArray text = fileText(
            {spectrumHeader, "   .10000E+09   .30000E+01  -.40000E+01", "   .00000E+00   .10000E+01   .00000E+00"},
            "\n");
        const auto ends = readSpectrumCurve(write(QStringLiteral("e.frq"), text), plotPointLimit);
        QVERIFY(ends);
        QCOMPARE(ends->points, (QVector<PlotPoint>{{100.f, 5.f}}));
        // Parts far below 1e-19 keep their magnitude: squaring them in single precision would give 0.
        const auto tiny = readSpectrumCurve(
            write(QStringLiteral("t.frq"),
                  fileText({spectrumHeader, duxel::e13_5(1e6f) + duxel::e13_5(3e-30f) + duxel::e13_5(4e-30f)})),
            plotPointLimit);
        QVERIFY(tiny);
        // In double precision the squares are 9e-60 and 1.6e-59, and the root of their sum is
        // 5e-30, which a float can hold although the squares cannot be held. QCOMPARE's tolerance
        // is relative, so a result of 0 would still fail.
        QCOMPARE(tiny->points.front().y, 5e-30f);
    }

    // The numbers of a record stand apart by blanks, tabs or commas, a comma with
    // blanks about it or none, and one after the last number of a line.
    void readersTakeNumbersApartByBlanksOrCommas() {
        struct Case {
            const char* what;
            // Only the lines after the header, which the loop below puts in front.
            QByteArray records;
            bool spectrum;
            QVector<PlotPoint> points;
        };
        // Points are given in plot units: 1.0E-09 s becomes x = 1 (ns); the spectrum record
        // 1.0E+08, 3, -4 becomes x = 100 (MHz) and y = |3 - 4i| = 5.
        const Case cases[] = {
            {"a comma alone", "1.0E-09,2.5\r\n", false, {{1, 2.5f}}},
            {"a comma, a blank after", "1.0E-09, 2.5\r\n", false, {{1, 2.5f}}},
            {"a comma, a blank before", "1.0E-09 ,2.5\r\n", false, {{1, 2.5f}}},
            {"a comma between blanks", " 1.0E-09  ,  -2.5 \r\n", false, {{1, -2.5f}}},
            {"a comma and a tab", "1.0E-09,\t2.5\n", false, {{1, 2.5f}}},
            {"tabs", "\t1.0E-09\t2.5\t\r\n", false, {{1, 2.5f}}},
            {"a comma at the line end", "1.0E-09,2.5,\r\n2.0E-09, 3.5 ,\r\n", false, {{1, 2.5f}, {2, 3.5f}}},
            {"a comma at the end of the last line", "1.0E-09 2.5\r\n2.0E-09 3.5,", false, {{1, 2.5f}, {2, 3.5f}}},
            {"a spectrum record", "1.0E+08,3,-4\r\n", true, {{100, 5}}},
            {"the engine's fields with commas", "   .10000E+09,   .30000E+01,  -.40000E+01,\r\n", true, {{100, 5}}},
        };
        for (const Case& c : cases) {
            // The comma in the header shows that the first line is passed over whole and not split
            // into numbers.
            const QString file = write(QStringLiteral("commas.dat"), "header, with a comma\r\n" + c.records);
            const auto reading = c.spectrum ? readSpectrumCurve(file, plotPointLimit)
                                            : readTimeCurve(file, plotPointLimit);
            QVERIFY2(reading, c.what);
            // Compared with == inside QVERIFY2 so that a failure prints the name of the case. The
            // check above leaves the test when there is no reading, so the dereference here has a
            // value.
            QVERIFY2(reading->points == c.points, c.what);
        }
    }

    void readersRefuseFilesTheyCannotPlot() {
        struct Case {
            const char* what;
            QByteArray text;
            bool spectrum;
        };
        // One bad record refuses the whole file, even after good ones. 1E39 is above the largest
        // float, about 3.4E38; 1.0E+30 s fits a float, but its 1E39 ns does not. The
        // zero-frequency file is well formed but leaves no point to plot. With the comma as a
        // separator, "1,0E-09 2,5" holds four numbers where a time record has two.
        const Case cases[] = {
            {"empty file", "", false},
            {"header only", "header\r\n", false},
            {"header and blank lines", "header\r\n\r\n  \r\n", true},
            {"not a number", "header\r\n 1.0E-09 abc\r\n", false},
            {"number with trailing text", "header\r\n 1.0E-09 2.5V\r\n", false},
            {"record cut short", "header\r\n 1.0E-09 2.5\r\n 2.0E-09\r\n", false},
            {"spectrum read as time", fileText(spectrumLines(3)), false},
            {"beyond single precision", "header\r\n 1.0E-09 1E39\r\n", false},
            {"a time beyond single precision in ns", "header\r\n 1.0E-09 1\r\n 1.0E+30 2.5\r\n", false},
            {"only the zero frequency", "header\r\n   .00000E+00   .10000E+01   .00000E+00\r\n", true},
            {"a semicolon is no separator", "header\r\n 1.0E-09;2.5\r\n", false},
            {"a decimal comma splits its number", "header\r\n 1,0E-09 2,5\r\n", false},
        };
        for (const Case& c : cases) {
            const QString file = write(QStringLiteral("bad.dat"), c.text);
            const auto reading = c.spectrum ? readSpectrumCurve(file, plotPointLimit)
                                            : readTimeCurve(file, plotPointLimit);
            QVERIFY2(!reading, c.what);
            // The channel is shared by its users, so a refusal must close it as a success does.
            // Left open, it would make the next read fail, as readerLeavesAFileItDidNotOpenAlone
            // shows.
            QVERIFY2(!forms::fileChannel().isOpen(), c.what);
        }
        // A missing file gives the same empty result as a malformed one, so callers have a single
        // failure to handle.
        QVERIFY(!readTimeCurve(path(QStringLiteral("missing.tim")), plotPointLimit));
    }

    void readersFindFilesWhateverTheirLetterCase() {
        write(QStringLiteral("CURLOAD.TIM"), fileText(timeLines(4)));
        // The name differs from the one on disk in letter case and also ends in a blank, which
        // must not count as part of it.
        const auto reading = readTimeCurve(path(QStringLiteral("curload.tim ")), plotPointLimit);
        QVERIFY(reading);
        QCOMPARE(reading->points.size(), 4);
    }

    void readersCutACurveAtItsLimit() {
        struct Case {
            int records;
            int points;
            bool truncated;
        };
        // Exactly 6000 records are not a truncation, and 6001 are. The flag thus means that a
        // further record was left out, not merely that the limit was reached.
        for (const Case c : {Case{6000, 6000, false}, Case{6001, 6000, true}, Case{7000, 6000, true}}) {
            const auto reading = readTimeCurve(write(QStringLiteral("n.tim"), fileText(timeLines(c.records))),
                                               plotPointLimit);
            QVERIFY(reading);
            QCOMPARE(reading->points.size(), c.points);
            QCOMPARE(reading->truncated, c.truncated);
        }
        // Left-out zero frequencies do not count against the limit.
        const auto spectrum = readSpectrumCurve(write(QStringLiteral("n.frq"), fileText(spectrumLines(6001))),
                                                plotPointLimit);
        QVERIFY(spectrum);
        QCOMPARE(spectrum->points.size(), 6000);
        QVERIFY(!spectrum->truncated);
    }

    void readerLeavesAFileItDidNotOpenAlone() {
        const QString other = write(QStringLiteral("other.dat"), "title\r\n");
        forms::fileChannel().open(other, forms::FileChannel::Input);
        // This file is good by itself; it is refused only because the channel is already in use.
        QVERIFY(!readTimeCurve(write(QStringLiteral("il.tim"), fileText(timeLines(3))), plotPointLimit));
        QVERIFY(forms::fileChannel().isOpen());
        // The first line can still be read, so the refused call neither closed the other file nor
        // moved its reading position.
        QCOMPARE(forms::fileChannel().lineInput(), QStringLiteral("title"));
        // The test opened this file, so it closes it as well; cleanup() deals with windows only.
        forms::fileChannel().close();
    }

    // ---- commands ----

    void requestsFollowTheFileTitle() {
        struct Case {
            QString path;
            bool spectrum;
            QString title;
            QString yLabel;
        };
        // Folders may end in either slash, and only the part after the last one goes into the
        // title. In these rows a name beginning with e or h, in either letter case, selects the E
        // or H label, and other names fall back to f(t) or |S(f)|. A path that ends in a slash
        // leaves an empty name and the fallback label.
        const Case cases[] = {
            {QStringLiteral("C:\\RUN\\il.tim"), false, QStringLiteral("Plot of transient file il.tim"),
             QStringLiteral("f(t)")},
            {QStringLiteral("einc.tim"), false, QStringLiteral("Plot of transient file einc.tim"),
             QStringLiteral("E(t)")},
            {QStringLiteral("/home/u/h1.tim"), false, QStringLiteral("Plot of transient file h1.tim"),
             QStringLiteral("H(t)")},
            {QStringLiteral("C:\\RUN\\"), false, QStringLiteral("Plot of transient file "), QStringLiteral("f(t)")},
            {QStringLiteral("/run/EINC.FRQ"), true, QStringLiteral("Plot of frequency file EINC.FRQ"),
             QStringLiteral("|E(f)|")},
            {QStringLiteral("hx.frq"), true, QStringLiteral("Plot of frequency file hx.frq"), QStringLiteral("|H(f)|")},
            {QStringLiteral("vl.frq"), true, QStringLiteral("Plot of frequency file vl.frq"), QStringLiteral("|S(f)|")},
        };
        for (const Case& c : cases) {
            const PlotRequest r = c.spectrum ? spectralPlotRequest(c.path) : transientPlotRequest(c.path);
            QCOMPARE(r.plotTitle, c.title);
            QCOMPARE(r.yAxisLabel, c.yLabel);
            QCOMPARE(r.captionWord, c.spectrum ? QStringLiteral("Spectrum") : QStringLiteral("Waveform"));
            QCOMPARE(r.xAxisLabel, c.spectrum ? QStringLiteral("Frequency (MHz)") : QStringLiteral("Time (ns)"));
            // The title has the bare name, but the file to read keeps its full path as given.
            QCOMPARE(r.plotFiles, QStringList{c.path});
        }
    }

    void commandsAskForAFileToOpen() {
        // Time first, then spectrum: the list of expected filters below is matched to the recorded
        // requests by this order.
        QVERIFY(!plot(&Mainmenu::TransientPlots, std::nullopt));
        QVERIFY(!plot(&Mainmenu::SpectralPlots, std::nullopt));
        QCOMPARE(fakes.dialogs.requests.size(), 2);
        const QString all = QStringLiteral("All Files (*.*)");
        const QList<QList<forms::FilterEntry>> filters{
            {{QStringLiteral("Time Files (*.TIM)"), QStringLiteral("*.TIM")}, {all, QStringLiteral("*.*")}},
            {{QStringLiteral("Frequency Files (*.FRQ)"), QStringLiteral("*.FRQ")}, {all, QStringLiteral("*.*")}}};
        for (int i = 0; i < 2; ++i) {
            const forms::FileDialogRequest& r = fakes.dialogs.requests[i];
            QCOMPARE(r.action, forms::ActionOpen);
            QCOMPARE(r.title, QStringLiteral("Open Data File ..."));
            QCOMPARE(r.flags, int(forms::HideReadOnly));
            QCOMPARE(r.fileName, QString());
            QCOMPARE(r.filters, filters[i]);
        }
        // A cancel changes nothing.
        QVERIFY(fakes.messages.calls.isEmpty());
        // A freshly reset state is what init() left in the window, so equality means that a
        // cancelled dialog used up neither a window number nor a cascade step.
        DriverState start;
        start.resetForStart();
        QCOMPARE(window->state().plotWindows, start.plotWindows);
        QVERIFY(plotWindows().isEmpty());
    }

    void windowsAreNumberedAndCascadedByKind() {
        // The commands alternate time, spectrum, time, so that a count or cascade shared between
        // the two kinds would give the third window the wrong number and place.
        const QString time = write(QStringLiteral("il.tim"), fileText(timeLines(100)));
        const QString spectrum = write(QStringLiteral("il.frq"), fileText(spectrumLines(100)));
        PlotWindow* first = plot(&Mainmenu::TransientPlots, time);
        PlotWindow* spectral = plot(&Mainmenu::SpectralPlots, spectrum);
        PlotWindow* second = plot(&Mainmenu::TransientPlots, time);
        QVERIFY(first && spectral && second);
        QCOMPARE(first->windowTitle(), QStringLiteral("Waveform  (1)"));
        QCOMPARE(spectral->windowTitle(), QStringLiteral("Spectrum  (1)"));
        QCOMPARE(second->windowTitle(), QStringLiteral("Waveform  (2)"));
        QVERIFY(fakes.messages.calls.isEmpty());
        // Each origin moves by a twentieth of the window's first size: 6336 wide, 4716 high.
        QCOMPARE(first->pos(), twipsPosition(0, 0));
        // The spectrum cascade has its own starting point, 2000 twips from the left, and is not
        // moved by the time plot opened before it.
        QCOMPARE(spectral->pos(), twipsPosition(2000, 0));
        // The left edge moves by 4716 / 20 = 235 and the top by 6336 / 20 = 316, both with the
        // fraction dropped.
        QCOMPARE(second->pos(), twipsPosition(235, 316));
        // The state holds the count and the origin for the next window, not that of the last one:
        // after two time plots 2 * 235 = 470 and 2 * 316 = 632; after one spectrum 2000 + 235 =
        // 2235 and 316.
        QCOMPARE(window->state().plotWindow(TransientPlot), (PlotWindowPlace{2, 470, 632}));
        QCOMPARE(window->state().plotWindow(SpectralPlot), (PlotWindowPlace{1, 2235, 316}));

        QVERIFY(!first->spectrumMark());
        QVERIFY(!first->graph().isLogLog());
        QCOMPARE(first->graph().bottomTitle(), QStringLiteral("Time (ns)"));
        QCOMPARE(first->graph().leftTitle(), QStringLiteral("f(t)"));
        QCOMPARE(first->graph().curves().front().points.size(), 100);
        QVERIFY(spectral->spectrumMark());
        QVERIFY(spectral->graph().isLogLog());
        QCOMPARE(spectral->graph().bottomTitle(), QStringLiteral("Frequency (MHz)"));
        // One fewer than the 100 lines of the file: the record at frequency 0 is left out and
        // would have no place on a logarithmic axis.
        QCOMPARE(spectral->graph().curves().front().points.size(), 99);
    }

    void aFileThatCannotBePlottedTakesItsNumberBack() {
        const QString header = write(QStringLiteral("il.tim"), "header\r\n");
        QVERIFY(!plot(&Mainmenu::TransientPlots, header));
        // This path was never written, as when a user types a name into the dialog. It gets the
        // same message as the file without records.
        QVERIFY(!plot(&Mainmenu::TransientPlots, path(QStringLiteral("typed.tim"))));
        QCOMPARE(fakes.messages.calls.size(), 2);
        for (const auto& call : fakes.messages.calls) {
            QCOMPARE(call.text, QStringLiteral("The data file to be plotted does not exist or has a bad format.  "
                                               "Plotting is not possible!"));
            QCOMPARE(call.style, 48);
            QCOMPARE(call.caption, QStringLiteral("Plot Error"));
        }
        // Both the count and the origin are back at their start, so failed plots leave no gap in
        // the numbering or the cascade.
        QCOMPARE(window->state().plotWindow(TransientPlot), (PlotWindowPlace{0, 0, 0}));
        QVERIFY(plotWindows().isEmpty());
        QVERIFY(!forms::fileChannel().isOpen());
        // The next plot works and gets number 1 at the origin.
        PlotWindow* next = plot(&Mainmenu::TransientPlots, write(QStringLiteral("vl.tim"), fileText(timeLines(5))));
        QVERIFY(next);
        // Without the step back after each failure this would be number 3, two steps down the
        // cascade.
        QCOMPARE(next->windowTitle(), QStringLiteral("Waveform  (1)"));
        QCOMPARE(next->pos(), twipsPosition(0, 0));
    }

    void aLongFileIsPlottedAfterTheTruncationNotice() {
        PlotWindow* w = plot(&Mainmenu::TransientPlots, write(QStringLiteral("il.tim"), fileText(timeLines(6001))));
        QVERIFY(w);
        // The notice comes once and does not stop the plot: 6001 samples are one too many, and the
        // window opens with the first 6000.
        QCOMPARE(fakes.messages.calls.size(), 1);
        QCOMPARE(fakes.messages.calls[0].text, QStringLiteral("The total number of points in the plot exceeds the "
                                                              "maximum of 6000.  The plot(s) will be truncated."));
        QCOMPARE(fakes.messages.calls[0].style, 64);
        QCOMPARE(fakes.messages.calls[0].caption, QStringLiteral("Plot Warning"));
        QCOMPARE(w->graph().curves().front().points.size(), 6000);
    }

    void aCascadePastTheScreenStartsAgain() {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // A reference into the window's own state, so the values set here are the ones the next
        // command reads.
        PlotWindowPlace& place = window->state().plotWindow(SpectralPlot);
        // Leaves 100 twips above the lower edge of the usable screen, far less than the window's
        // height of 4716.
        place.top = forms::pixelsToTwips(screen.bottom()) - 100;
        place.left = 3000;
        PlotWindow* w = plot(&Mainmenu::SpectralPlots, write(QStringLiteral("il.frq"), fileText(spectrumLines(10))));
        QVERIFY(w);
        // Only the top starts again at 0; the left edge keeps its 3000.
        QCOMPARE(w->pos(), twipsPosition(3000, 0));
    }

    void severalCurvesShareTheLimit() {
        const QString a = write(QStringLiteral("a.tim"), fileText(timeLines(2500)));
        const QString b = write(QStringLiteral("b.tim"), fileText(timeLines(3500)));
        PlotRequest request = transientPlotRequest(a);
        // The request is made for one file and then widened. Its title still names the first file,
        // and the legends are matched to the files by position.
        request.plotFiles = {a, b};
        request.legendTexts = {QStringLiteral("first"), QStringLiteral("second")};
        // Called directly, since the scripted dialog gives a menu command a single file name.
        PlotWindow* w = PlotTimeFile(request, TransientPlot, window->state(), fakes.services());
        QVERIFY(w);
        QCOMPARE(w->graph().curves().size(), 2);
        QCOMPARE(w->graph().curves()[0].points.size(), 2500);
        // The limit is divided evenly: 6000 / 2 = 3000 for each curve. The first needs only 2500,
        // but its spare 500 do not pass to the second, which is cut from 3500 to 3000 although the
        // two files together hold exactly 6000.
        QCOMPARE(w->graph().curves()[1].points.size(), 3000);
        QCOMPARE(w->graph().curves()[1].legend, QStringLiteral("second"));
        // One notice for the whole plot, not one for each curve.
        QCOMPARE(fakes.messages.calls.size(), 1);
        QCOMPARE(fakes.messages.calls[0].caption, QStringLiteral("Plot Warning"));
    }
};

// The .moc file is included after the class because it holds the code that moc generates for a
// Q_OBJECT class defined in a source file, and that code needs the complete definition.
DUXEL_REGISTER_TEST(PlotCommandsTest);
#include "plot_commands_test.moc"
