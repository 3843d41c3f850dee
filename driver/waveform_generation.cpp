#include "waveform_generation.h"

#include "hourglass.h"
#include "number_text.h"
#include "replacing_file.h"

#include <QDir>

#include <cmath>
#include <numbers>

namespace duxel::driver {
namespace {

using forms::numberText;
using forms::textToNumber;

// Times in ns are multiplied by k, rates in 1/ns and frequencies in GHz divided by it.
constexpr double k = 1e-9;
// A damped sine of frequency 0 has no peak to normalise on; a tiny frequency stands in.
constexpr double dampedSineZeroFrequency = 0.0001;  // Hz
// pi is std::numbers::pi: the double nearest pi, which is also 4 * atan(1.0) to the bit.

const char* const fileName = "einc.tim";

QString beyondRange(const char* what) {
    return QStringLiteral("The value of %1 is beyond the range of numbers.  Change the value.")
        .arg(QLatin1String(what));
}

// Checks the values the type uses; sets `problem` for the first that is not finite.
bool allFinite(std::initializer_list<std::pair<const char*, double>> values, QString& problem) {
    for (const auto& [what, value] : values) {
        if (!std::isfinite(value)) {
            problem = beyondRange(what);
            return false;
        }
    }
    return true;
}

// The count's leading number, when it is a whole number of samples the engine can take.
std::optional<int> sampleCount(const QString& countText, QString& problem) {
    const double n = textToNumber(countText);
    if (n >= 2 && n <= waveformCountLimit && n == std::floor(n)) return static_cast<int>(n);
    problem = QStringLiteral(
                  "The number of points in the waveform must be a whole number from 2 to %1; \"%2\" is not.  "
                  "Change the value.")
                  .arg(waveformCountLimit)
                  .arg(countText);
    return std::nullopt;
}

// tp = ln(b/a)/(b - a) and A * Gamma; undefined unless a and b are nonzero, alike in sign and unequal.
bool deriveDoubleExponential(WaveformSampling& s, double amplitude, QString& problem) {
    if (s.a == 0 || s.b == s.a || !(s.b / s.a > 0)) {
        problem = QStringLiteral(
            "The double exponential is not defined for these decay rates: a and b must both "
            "differ from 0, have the same sign and differ from each other.  Change the values.");
        return false;
    }
    s.tp = std::log(s.b / s.a) / (s.b - s.a);
    s.factor = amplitude / (std::exp(-s.a * s.tp) - std::exp(-s.b * s.tp));
    return allFinite({{"the time of the peak", s.tp}, {"the normalisation factor", s.factor}}, problem);
}

// tp at the first maximum of exp(-a d) sin(omega d), Gamma the reciprocal of that maximum.
bool deriveDampedSine(WaveformSampling& s, double amplitude, double frequency, QString& problem) {
    if (frequency == 0) frequency = dampedSineZeroFrequency;
    s.omega = 2 * std::numbers::pi * frequency;
    double gamma = 1;
    if (s.a != 0) {
        s.tp = std::atan(s.omega / s.a) / s.omega;
        gamma = std::exp(s.a * s.tp) / std::sin(s.omega * s.tp);
    }
    s.factor = amplitude * gamma;
    return allFinite({{"F", s.omega}, {"the normalisation factor", s.factor}}, problem);
}

// The shape's own values from the four parameter boxes, taken by position first.
bool deriveShape(WaveformSampling& s, const std::array<QString, 4>& boxes, QString& problem) {
    const double p2 = textToNumber(boxes[1]), p3 = textToNumber(boxes[2]), p4 = textToNumber(boxes[3]);
    const double amplitude = p2;
    s.a = p3 / k;
    switch (s.type) {
    case WaveformType::Delta:
        s.factor = amplitude / s.dt;
        return allFinite({{"A", amplitude}, {"A / dt", s.factor}}, problem);
    case WaveformType::Pulse:
        s.t1 = p2 * k;
        s.factor = s.a * k;  // the third box is read as a rate first; the height is taken back from it
        return allFinite({{"t1", s.t1}, {"the height", s.factor}}, problem);
    case WaveformType::SingleExponential:
        s.factor = amplitude;
        return allFinite({{"A", amplitude}, {"a", s.a}}, problem);
    case WaveformType::DoubleExponential:
        s.b = p4 / k;
        return allFinite({{"A", amplitude}, {"a", s.a}, {"b", s.b}}, problem) &&
               deriveDoubleExponential(s, amplitude, problem);
    case WaveformType::DampedSine:
        return allFinite({{"A", amplitude}, {"a", s.a}, {"F", p4 / k}}, problem) &&
               deriveDampedSine(s, amplitude, p4 / k, problem);
    case WaveformType::DampedCosine:
        s.factor = amplitude;
        s.omega = 2 * std::numbers::pi * (p4 / k);
        return allFinite({{"A", amplitude}, {"a", s.a}, {"F", s.omega}}, problem);
    case WaveformType::None: break;
    }
    problem = QStringLiteral("There is no waveform type selected.  Please enter the desired waveform");
    return false;
}

// Names the system's reason ("No space left on device"): the values are not at fault.
WaveformWriteResult fileProblem(const forms::ReplacingFile& file) {
    WaveformWriteResult result;
    result.problem = QStringLiteral("The excitation waveform file %1 cannot be written: %2")
                         .arg(QLatin1String(fileName), file.errorString());
    result.fileFailed = true;
    return result;
}

QByteArray lineOf(double t, double f) { return (numberText(t) + u' ' + numberText(f) + u'\n').toLatin1(); }

}  // namespace

// Samples count from 1, so sample 1 lies at tmin and sample `count` at tmax. For 0 to 1000 ns with
// 2048 points the step is 1000 / 2047, about 0.489 ns.
double WaveformSampling::time(int i) const { return tmin + dt * (i - 1); }

double WaveformSampling::value(int i) const {
    const double t = time(i);
    const double d = t - t0;
    switch (type) {
    case WaveformType::Delta: return d >= 0 && (i == 1 || time(i - 1) - t0 < 0) ? factor : 0;
    case WaveformType::Pulse: return t >= t0 && t <= t1 ? factor : 0;
    case WaveformType::SingleExponential: return d >= 0 ? factor * std::exp(-a * d) : 0;
    case WaveformType::DoubleExponential: return d > 0 ? factor * (std::exp(-a * d) - std::exp(-b * d)) : 0;
    case WaveformType::DampedSine: return d >= 0 ? factor * std::exp(-a * d) * std::sin(omega * d) : 0;
    case WaveformType::DampedCosine: return d >= 0 ? factor * std::exp(-a * d) * std::cos(omega * d) : 0;
    case WaveformType::None: break;
    }
    return 0;
}

std::optional<WaveformSampling> deriveWaveformSampling(const WaveformDefinition& definition, QString& problem) {
    WaveformSampling s;
    s.type = definition.type;
    const std::optional<int> count = sampleCount(definition.countText, problem);
    if (!count) return std::nullopt;
    s.count = *count;
    s.tmin = textToNumber(definition.minimumTime) * k;
    s.tmax = textToNumber(definition.maximumTime) * k;
    s.dt = (s.tmax - s.tmin) / (s.count - 1);
    s.t0 = textToNumber(definition.parameters[0]) * k;
    if (!allFinite({{"the minimum time", s.tmin}, {"the maximum time", s.tmax}, {"the time step", s.dt}, {"t0", s.t0}},
                   problem) ||
        !deriveShape(s, definition.parameters, problem))
        return std::nullopt;
    return s;
}

WaveformWriteResult WriteExcitationWaveform(const WaveformDefinition& definition, const QString& directory) {
    forms::Hourglass hourglass;
    WaveformWriteResult result;
    const std::optional<WaveformSampling> sampling = deriveWaveformSampling(definition, result.problem);
    if (!sampling) return result;

    const QString name = directory.isEmpty() ? QString::fromLatin1(fileName) : QDir(directory).filePath(fileName);
    // The samples go to a temporary file that replaces the old one only when
    // complete; a link under the name is replaced, never written through.
    forms::ReplacingFile file(name);
    if (!file.open()) return fileProblem(file);
    const QString header = definition.caseTitle + u' ' + definition.countText + u' ' + numberText(sampling->tmax);
    file.write((header + u'\n').toUtf8());
    for (int i = 1; i <= sampling->count; ++i) {
        const double t = sampling->time(i), f = sampling->value(i);
        if (!std::isfinite(f)) {
            file.cancelWriting();
            result.problem = QStringLiteral(
                                 "The waveform's value at %1 ns is beyond the range of numbers.  "
                                 "Change the values.")
                                 .arg(forms::boxText(t / k));
            return result;
        }
        if (!file.write(lineOf(t, f))) break;  // commit reports why
    }
    if (!file.commit()) return fileProblem(file);
    result.written = true;
    return result;
}

}  // namespace duxel::driver
