// Sampling the six analytic excitation shapes into the excitation waveform
// file "einc.tim" that the engine reads. Plain logic: no widgets.
#pragma once

#include <QString>

#include <array>
#include <optional>

namespace duxel::driver {

// The most samples a waveform may have: the engine's transform holds 16384.
constexpr int waveformCountLimit = 16384;

// Numbered as the waveform window's buttons are.
enum class WaveformType { None = 0, Delta = 1, Pulse, SingleExponential, DoubleExponential, DampedSine, DampedCosine };

// What the waveform window hands over, as its boxes hold it: texts, in ns, 1/ns and GHz.
struct WaveformDefinition {
    WaveformType type = WaveformType::None;
    QString caseTitle;    // the waveform's name; written into the header line
    QString minimumTime;  // Text1, ns
    QString maximumTime;  // Text2, ns
    QString countText;    // Combo1's text, written into the header line as it stands
    // Text4..Text7: t0 (ns), then A, a (1/ns), b (1/ns) or F (GHz) as the type uses them;
    // the pulse holds t1 (ns) in the second box and its height in the third.
    std::array<QString, 4> parameters;
};

// The definition in seconds, 1/s and Hz, with the shape's constants worked out once.
struct WaveformSampling {
    WaveformType type = WaveformType::None;
    int count = 0;  // N
    double tmin = 0, tmax = 0, dt = 0, t0 = 0;
    double a = 0;      // decay rate, 1/s
    double b = 0;      // second decay rate of the double exponential, 1/s
    double omega = 0;  // 2 pi F of the damped sine and cosine, rad/s
    double t1 = 0;     // end of the pulse, s
    double tp = 0;     // time after t0 of the peak (double exponential, damped sine with a != 0)
    // The sample value's leading factor: A / dt (delta), the pulse height, A (single
    // exponential, damped cosine) or A * Gamma (double exponential, damped sine).
    double factor = 0;

    double time(int i) const;   // sample i = 1..count, s
    double value(int i) const;  // 0 wherever the shape's condition does not hold
};

// Works out the sampling, or returns nothing and sets `problem` to a text for the
// user: a count that is not a whole number from 2 to 16384, a double exponential
// whose rates leave it undefined, or a value beyond the range of doubles.
std::optional<WaveformSampling> deriveWaveformSampling(const WaveformDefinition& definition, QString& problem);

struct WaveformWriteResult {
    bool written = false;
    QString problem;          // empty when written; otherwise the text to show the user
    bool fileFailed = false;  // the problem is the file's (with the system's reason), not the values'
};

// Writes "einc.tim" in `directory` (the current directory when empty): the header
// line, then one line "t f" per sample. On a problem no file is written and a file
// that was there is left as it was; a file that cannot be written is reported with
// the system's reason. The hourglass shows until the file is closed.
WaveformWriteResult WriteExcitationWaveform(const WaveformDefinition& definition, const QString& directory = {});

}  // namespace duxel::driver
