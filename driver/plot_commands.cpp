// The Plot menu's open dialog and requests, the two file readers and the
// readers' hand-over to a new plot window.
#include "plot_commands.h"

#include "common_dialog.h"
#include "failure.h"
#include "file_channel.h"
#include "hourglass.h"
#include "message_boxes.h"
#include "plot_window.h"
#include "services.h"
#include "twips.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <limits>

namespace duxel::driver {

namespace {

// Closes the channel on leaving, if this reader opened it: a file that another
// command holds open (the channel is busy) is left alone.
class ReadFile {
public:
    explicit ReadFile(const QString& path) { forms::fileChannel().open(path, forms::FileChannel::Input); }
    ~ReadFile() { forms::fileChannel().abandon(); }
    ReadFile(const ReadFile&) = delete;
    ReadFile& operator=(const ReadFile&) = delete;
};

// The numbers of one record line, apart by blanks, tabs or commas, each as
// single precision. Nothing when a field is not a number or lies beyond the
// single-precision range: such a file is not plotted as if it held zeros.
std::optional<QVector<float>> recordNumbers(const QString& line) {
    static const QRegularExpression separators(QStringLiteral("[ \\t,]+"));
    QVector<float> numbers;
    for (const QString& field : line.split(separators, Qt::SkipEmptyParts)) {
        double x = 0;
        try {
            x = strictNumber(field);
        } catch (const forms::Failure&) {
            return std::nullopt;
        }
        const float single = static_cast<float>(x);
        if (!std::isfinite(single)) return std::nullopt;
        numbers.append(single);
    }
    return numbers;
}

// Reads the header line, then records of `fields` numbers, one a line, until
// the file ends or `limit` points are stored. `toPoint` gives the point of a
// record, or nothing to leave the record out.
template <class ToPoint>
std::optional<CurveReading> readCurve(const QString& path, int limit, int fields, ToPoint toPoint) {
    try {
        ReadFile file(path);
        forms::FileChannel& channel = forms::fileChannel();
        channel.lineInput();  // the header line, not used
        CurveReading reading;
        for (;;) {
            // The first record is read without an end test: a file of only its header fails here.
            QString line = channel.lineInput();
            while (line.trimmed().isEmpty()) line = channel.lineInput();
            const auto numbers = recordNumbers(line);
            if (!numbers || numbers->size() != fields) return std::nullopt;
            const std::optional<PlotPoint> point = toPoint(*numbers);
            // A time of 1E30 s is 1E39 ns: beyond single precision, like a value that is.
            if (point && !(std::isfinite(point->x) && std::isfinite(point->y))) return std::nullopt;
            if (point) reading.points.append(*point);
            if (channel.atEnd()) break;
            if (point && reading.points.size() == limit) {
                reading.truncated = true;
                break;
            }
        }
        if (reading.points.isEmpty()) return std::nullopt;
        return reading;
    } catch (const forms::Failure&) {
        return std::nullopt;
    }
}

// Past the screen's edge a cascade starts again at its kind's first place, so
// that every window opens where it can be reached.
void placeInCascade(PlotWindow& window, int plotKind, PlotWindowPlace& place) {
    DriverState fresh;
    fresh.resetForStart();
    const PlotWindowPlace start = fresh.plotWindow(plotKind);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        if (place.left + PlotWindow::compactWidth > forms::pixelsToTwips(area.right())) place.left = start.left;
        if (place.top + PlotWindow::compactHeight > forms::pixelsToTwips(area.bottom())) place.top = start.top;
    }
    window.moveFrameTo({forms::twipsToPixels(place.left), forms::twipsToPixels(place.top)});
    // A twentieth of the width moves the top, of the height the left.
    place.top += forms::pixelsToTwips(window.width()) / 20;
    place.left += forms::pixelsToTwips(window.height()) / 20;
}

PlotWindow* plotFile(const PlotRequest& request, int plotKind, DriverState& state, const forms::Services& services,
                     bool spectrum) {
    forms::Hourglass hourglass;
    const qsizetype count = request.plotFiles.size();
    QVector<PlotCurve> curves;
    bool truncated = false;
    bool readable = count >= 1 && count <= maximumCurveCount;
    for (qsizetype j = 0; readable && j < count; ++j) {
        const int limit = plotPointLimit / int(count);
        const auto reading = spectrum ? readSpectrumCurve(request.plotFiles[j], limit)
                                      : readTimeCurve(request.plotFiles[j], limit);
        readable = reading.has_value();
        if (!readable) break;
        truncated = truncated || reading->truncated;
        curves.append({reading->points, j < request.legendTexts.size() ? request.legendTexts[j] : QString()});
    }
    hourglass.restore();
    if (!readable) {
        services.messages.show(plotErrorText, forms::WarningIcon, QStringLiteral("Plot Error"));
        return nullptr;
    }

    PlotWindowPlace& place = state.plotWindow(plotKind);
    ++place.counter;
    auto* window = new PlotWindow(request.plotTitle, services.printer);
    window->setSpectrumMark(spectrum);
    window->setWindowTitle(request.captionWord + QStringLiteral("  (") + QString::number(place.counter) + u')');
    PlotGraph& graph = window->graph();
    graph.setGridStyle(spectrum ? PlotGraph::FullGrid : PlotGraph::NoGrid);
    graph.setLogLog(spectrum);
    graph.setBottomTitle(request.xAxisLabel);
    graph.setLeftTitle(request.yAxisLabel);
    graph.setCurves(curves);
    if (truncated) services.messages.show(plotWarningText, forms::InformationIcon, QStringLiteral("Plot Warning"));
    placeInCascade(*window, plotKind, place);
    window->show();
    return window;
}

QChar firstLetter(const QString& title) { return title.isEmpty() ? QChar() : title.front().toUpper(); }

}  // namespace

QString choosePlotFile(forms::CommonDialog& dialog, const QString& filter) {
    dialog.Filename.clear();
    dialog.Filter = filter;
    dialog.Flags = forms::HideReadOnly;
    dialog.CancelError = false;
    dialog.DialogTitle = QStringLiteral("Open Data File ...");
    dialog.setAction(forms::ActionOpen);
    return dialog.Filename;
}

QString fileTitle(const QString& path) {
    // Our dialogs give "/" paths; a typed Windows path has "\".
    const qsizetype cut = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    return path.mid(cut + 1);
}

PlotRequest transientPlotRequest(const QString& path) {
    const QString title = fileTitle(path);
    const QChar c = firstLetter(title);
    const QString y = c == u'E' ? QStringLiteral("E(t)") : c == u'H' ? QStringLiteral("H(t)") : QStringLiteral("f(t)");
    return {QStringLiteral("Waveform"),
            QStringLiteral("Plot of transient file ") + title,
            QStringLiteral("Time (ns)"),
            y,
            {path},
            {}};
}

PlotRequest spectralPlotRequest(const QString& path) {
    const QString title = fileTitle(path);
    const QChar c = firstLetter(title);
    const QString y = c == u'E'   ? QStringLiteral("|E(f)|")
                      : c == u'H' ? QStringLiteral("|H(f)|")
                                  : QStringLiteral("|S(f)|");
    return {QStringLiteral("Spectrum"),
            QStringLiteral("Plot of frequency file ") + title,
            QStringLiteral("Frequency (MHz)"),
            y,
            {path},
            {}};
}

std::optional<CurveReading> readTimeCurve(const QString& path, int limit) {
    return readCurve(path, limit, 2, [](const QVector<float>& r) -> std::optional<PlotPoint> {
        return PlotPoint{static_cast<float>(double(r[0]) * 1e9), r[1]};  // seconds to ns
    });
}

std::optional<CurveReading> readSpectrumCurve(const QString& path, int limit) {
    return readCurve(path, limit, 3, [](const QVector<float>& r) -> std::optional<PlotPoint> {
        if (r[0] == 0) return std::nullopt;  // the zero frequency has no place on a log axis
        // In double: squaring a single below 1e-23 would give 0, a magnitude the log axis cannot show.
        const double magnitude = std::hypot(double(r[1]), double(r[2]));
        const float single = static_cast<float>(std::min(magnitude, double(std::numeric_limits<float>::max())));
        return PlotPoint{static_cast<float>(double(r[0]) / 1e6), single};  // Hz to MHz
    });
}

PlotWindow* PlotTimeFile(const PlotRequest& request, int plotKind, DriverState& state,
                         const forms::Services& services) {
    return plotFile(request, plotKind, state, services, false);
}

PlotWindow* PlotFrequencyFile(const PlotRequest& request, int plotKind, DriverState& state,
                              const forms::Services& services) {
    return plotFile(request, plotKind, state, services, true);
}

}  // namespace duxel::driver
