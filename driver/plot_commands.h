// What the Plot menu's commands Transient Plots and Spectral Plots need: the
// open dialog, the plot request they fill, the readers of time response and
// spectrum files, and PlotTimeFile / PlotFrequencyFile, which put a read file
// into a new plot window.
#pragma once

#include "driver_state.h"
#include "plot_graph.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace duxel::forms {
class CommonDialog;
struct Services;
}  // namespace duxel::forms

namespace duxel::driver {

class PlotWindow;

// At most this many points in one plot, shared equally among its curves.
constexpr int plotPointLimit = 6000;
constexpr int maximumCurveCount = 5;

inline const QString plotErrorText = QStringLiteral(
    "The data file to be plotted does not exist or has a bad format.  Plotting is not possible!");
inline const QString plotWarningText = QStringLiteral(
    "The total number of points in the plot exceeds the maximum of 6000.  The plot(s) will be truncated.");

// What a plot command hands to its reader.
struct PlotRequest {
    QString captionWord;  // "Waveform" or "Spectrum"
    QString plotTitle;    // "Plot of transient file il.tim"
    QString xAxisLabel;
    QString yAxisLabel;
    QStringList plotFiles;    // one path per curve, 1 to maximumCurveCount of them
    QStringList legendTexts;  // one per curve, or none
};

const QString timeFileFilter = QStringLiteral("Time Files (*.TIM)|*.TIM|") + QStringLiteral("All Files (*.*)|*.*|");
const QString frequencyFileFilter = QStringLiteral("Frequency Files (*.FRQ)|*.FRQ|") +
                                    QStringLiteral("All Files (*.*)|*.*|");

// Shows the open dialog for a file to plot; the chosen path, empty on a cancel.
QString choosePlotFile(forms::CommonDialog& dialog, const QString& filter);

// The part of a path after its last "\" or "/": the whole path when it has neither.
QString fileTitle(const QString& path);
PlotRequest transientPlotRequest(const QString& path);
PlotRequest spectralPlotRequest(const QString& path);

// One curve read from a file: at most `limit` points; `truncated` when the file
// held more records than that.
struct CurveReading {
    QVector<PlotPoint> points;
    bool truncated = false;
};

// Time response file: a header line, then one record "t v" a line (t in
// seconds); points at t in ns. Nothing for a missing file, a file without a
// record, or a line that is not such a record.
std::optional<CurveReading> readTimeCurve(const QString& path, int limit);
// Spectrum file: a header line, then "f re im" a line (f in Hz); points of the
// magnitude at f in MHz, records at frequency 0 left out. Nothing as above, and
// for a file whose only records are at frequency 0.
std::optional<CurveReading> readSpectrumCurve(const QString& path, int limit);

// Read the request's files and show them in a new plot window, the kind's next
// in its cascade; on a failure the "Plot Error" message and no window.
// Returns the window shown, or nullptr.
PlotWindow* PlotTimeFile(const PlotRequest& request, int plotKind, DriverState& state, const forms::Services& services);
PlotWindow* PlotFrequencyFile(const PlotRequest& request, int plotKind, DriverState& state,
                              const forms::Services& services);

}  // namespace duxel::driver
