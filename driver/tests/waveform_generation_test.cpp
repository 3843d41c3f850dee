/*
 * Writes excitation waveforms into a temporary directory made anew for each test, reads einc.tim
 * back and compares the samples with formulas worked out here. Definitions are built as texts,
 * with times in nanoseconds and rates per nanosecond, while the file holds seconds, hence the
 * factors 1e-9 and 1e8 in the expected values. Two normalisations and omega are checked directly
 * on the result of deriveWaveformSampling. The refusal tests compare the whole problem text, the
 * fileFailed flag and what is left in the directory. Simulated write failures and the current
 * directory are process-wide, so the tests that change them put them back before their checks.
 */
#include "waveform_generation.h"
#include "file_names.h"
#include "test_helpers.h"
#include "test_registry.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <numbers>

using namespace duxel::driver;
using duxel::test::readFile;
using duxel::test::writeFile;

namespace {

// These titles open the header line of the file, and several tests compare them. None has no title
// and gives an empty text.
const char* titleOf(WaveformType type) {
    switch (type) {
    case WaveformType::Delta: return "Delta function";
    case WaveformType::Pulse: return "Step function";
    case WaveformType::SingleExponential: return "Single exponential";
    case WaveformType::DoubleExponential: return "Double exponential";
    case WaveformType::DampedSine: return "Damped sine";
    case WaveformType::DampedCosine: return "Damped cosine";
    case WaveformType::None: break;
    }
    return "";
}

// The time window as texts, the way the definition takes them: both ends in nanoseconds and the
// number of points.
struct Window {
    const char* minimum;
    const char* maximum;
    const char* count;
};
// 2048 points have 2047 steps between them, so the samples lie 1000 / 2047 = 0.4885 ns apart. Many
// of the sample numbers expected below rest on this step.
constexpr Window defaultWindow{"0", "1000", "2048"};

// The first parameter is t0 for every type. The pulse follows it with t1 and the amplitude; the
// others follow it with the amplitude A, then the decay rate a, then b or the frequency F where
// the type has one. Parameters not given stay empty.
WaveformDefinition definitionOf(WaveformType type, std::array<QString, 4> parameters, Window w = defaultWindow) {
    return {type, titleOf(type), w.minimum, w.maximum, w.count, parameters};
}

// The window's defaults for each type.
WaveformDefinition defaultsOf(WaveformType type) {
    switch (type) {
    case WaveformType::Delta: return definitionOf(type, {"0", "1"});
    case WaveformType::Pulse: return definitionOf(type, {"0", "10", "1"});
    case WaveformType::SingleExponential: return definitionOf(type, {"0", "1", "0.1"});
    case WaveformType::DoubleExponential: return definitionOf(type, {"0", "1", "0.075", "1"});
    case WaveformType::DampedSine:
    case WaveformType::DampedCosine: return definitionOf(type, {"0", "1", "0.1", "0.1"});
    case WaveformType::None: break;
    }
    return {};
}

// None is left out because it has no curve to write.
constexpr WaveformType allTypes[] = {WaveformType::Delta,
                                     WaveformType::Pulse,
                                     WaveformType::SingleExponential,
                                     WaveformType::DoubleExponential,
                                     WaveformType::DampedSine,
                                     WaveformType::DampedCosine};

// The file as the engine's reader sees it: header skipped, pairs split at blanks.
struct WaveformFile {
    QByteArray raw;
    QString header;
    std::vector<double> times, values;
    // A wrong number of items adds no sample, while two items of which one is not a number still
    // add a pair, with 0 for the unreadable one. The two vectors therefore keep equal lengths, and
    // tests check this count before they rely on the values.
    int badLines = 0;  // sample lines that are not exactly two numbers
};

// A file that is absent or empty gives an empty result and not a failure, so callers must look at
// the number of samples.
WaveformFile readWaveformFile(const QString& path) {
    WaveformFile file;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return file;
    file.raw = f.readAll();
    QList<QByteArray> lines = file.raw.split('\n');
    // The newline that ends the file leaves one empty piece after the split. Just that one is
    // dropped; a further blank line would count as bad.
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.pop_back();
    if (lines.isEmpty()) return file;
    file.header = QString::fromUtf8(lines.takeFirst());
    for (const QByteArray& line : lines) {
        // Runs of blanks and the leading blank are collapsed first, so a line such as " 0  1"
        // gives exactly two items.
        const QList<QByteArray> items = line.simplified().split(' ');
        bool okTime = false, okValue = false;
        if (items.size() == 2) {
            file.times.push_back(items[0].toDouble(&okTime));
            file.values.push_back(items[1].toDouble(&okValue));
        }
        if (!okTime || !okValue) ++file.badLines;
    }
    return file;
}

// Sample texts carry at most 15 significant digits.
bool near(double x, double expected, double relative = 1e-13) {
    // The tolerance scales with the expected value, so an expected 0 allows nothing but an exact
    // 0. Curves that cross zero are compared with an absolute tolerance instead.
    return std::fabs(x - expected) <= relative * std::fabs(expected) || x == expected;
}

}  // namespace

class WaveformGenerationTest : public QObject {
    Q_OBJECT

private:
    // Created by init() and deleted by cleanup(), which also removes the directory and whatever
    // the test left in it.
    QTemporaryDir* m_dir = nullptr;
    QString path() const { return m_dir->filePath("einc.tim"); }
    // A refused or failed write logs its problem and returns an empty WaveformFile, so tests see
    // it as missing samples.
    WaveformFile write(const WaveformDefinition& definition) {
        const WaveformWriteResult result = WriteExcitationWaveform(definition, m_dir->path());
        if (!result.written) qWarning() << result.problem;
        return result.written ? readWaveformFile(path()) : WaveformFile{};
    }

private slots:
    void init() { m_dir = new QTemporaryDir; }
    void cleanup() { delete m_dir; }

    void defaultSingleExponential() {
        const WaveformWriteResult result = WriteExcitationWaveform(defaultsOf(WaveformType::SingleExponential),
                                                                   m_dir->path());
        QVERIFY2(result.written, qPrintable(result.problem));
        QVERIFY(result.problem.isEmpty());
        const WaveformFile file = readWaveformFile(path());
        QVERIFY(!file.raw.contains('\r'));
        QVERIFY(file.raw.endsWith('\n'));
        QVERIFY(file.header.startsWith("Single exponential 2048 "));
        // The header's last item is 1000 ns given in seconds.
        QVERIFY(near(file.header.split(' ').last().toDouble(), 1e-6));
        QCOMPARE(file.badLines, 0);
        QCOMPARE(file.times.size(), size_t(2048));
        // A time without a sign has a blank in the sign's place; a negative one puts the minus
        // there, as timesStartAtTheMinimumTime shows.
        QVERIFY(file.raw.contains("\n 0  1\n"));  // the first sample line: t = 0, f = 1
        const double dt = file.times[1] - file.times[0];
        QVERIFY(std::fabs(dt - 4.885e-10) < 1e-13);
        // The step divides the window by the points less one, so that the last sample falls on the
        // maximum time itself.
        QVERIFY(near(dt, 1000e-9 / 2047));
        QVERIFY(near(file.times.back(), 1e-6));
        for (size_t i = 0; i < file.times.size(); ++i)
            QVERIFY2(near(file.values[i], std::exp(-1e8 * file.times[i]), 1e-12), qPrintable(QString::number(i)));
    }

    void sampleValuesAtEdges() {
        constexpr Window threeOver20{"0", "20", "3"};  // samples at 0, 10 and 20 ns exactly
        struct Sample {
            // Counted from 1, as the case names and failure messages do; the lookup below
            // subtracts 1.
            int i;
            double f;
        };
        struct Case {
            const char* name;
            WaveformDefinition definition;
            std::vector<Sample> samples;
        };
        // One step wide and 1 / step high, which gives the area 1 for A = 1: 2047 / 1e-6 s =
        // 2.047e9.
        const double deltaPeak = 2047 / 1000e-9;
        // For the delta at t0 = 1 ns, samples 3 and 4 lie at 0.977 and 1.466 ns, so sample 4
        // carries the peak. The pulse includes both of its ends: with t0 = 0 and t1 = 10 the
        // sample at exactly 10 ns is still 2.5. With t1 below t0 no sample qualifies and all are
        // 0. In the last case the samples lie at -10, 0 and 10 ns, giving 0 before t0, then 1,
        // then exp(-0.1 * 10).
        const Case cases[] = {
            {"delta at the minimum time", defaultsOf(WaveformType::Delta), {{1, deltaPeak}, {2, 0}, {2048, 0}}},
            {"delta between samples: the first after t0",
             definitionOf(WaveformType::Delta, {"1", "1"}),
             {{1, 0}, {3, 0}, {4, deltaPeak}, {5, 0}}},
            {"pulse at t0 and t1 exactly",
             definitionOf(WaveformType::Pulse, {"0", "10", "2.5"}, threeOver20),
             {{1, 2.5}, {2, 2.5}, {3, 0}}},
            {"pulse from a later t0",
             definitionOf(WaveformType::Pulse, {"10", "20", "2.5"}, threeOver20),
             {{1, 0}, {2, 2.5}, {3, 2.5}}},
            {"pulse with t1 below t0",
             definitionOf(WaveformType::Pulse, {"10", "5", "1"}, threeOver20),
             {{1, 0}, {2, 0}, {3, 0}}},
            {"pulse with t1 beyond the window",
             definitionOf(WaveformType::Pulse, {"0", "1000", "1"}, threeOver20),
             {{1, 1}, {2, 1}, {3, 1}}},
            {"double exponential is 0 at d = 0",
             definitionOf(WaveformType::DoubleExponential, {"0", "2", "0.075", "1"}),
             {{1, 0}}},
            {"single exponential is A at d = 0",
             definitionOf(WaveformType::SingleExponential, {"0", "2", "0.1"}),
             {{1, 2}}},
            {"damped cosine is A at d = 0",
             definitionOf(WaveformType::DampedCosine, {"0", "2", "0.1", "0.1"}),
             {{1, 2}}},
            {"damped sine is 0 at d = 0", definitionOf(WaveformType::DampedSine, {"0", "2", "0.1", "0.1"}), {{1, 0}}},
            {"negative minimum time",
             definitionOf(WaveformType::SingleExponential, {"0", "1", "0.1"}, {"-10", "10", "3"}),
             {{1, 0}, {2, 1}, {3, std::exp(-1.0)}}},
        };
        for (const Case& c : cases) {
            const WaveformFile file = write(c.definition);
            QVERIFY2(file.badLines == 0 && !file.values.empty(), c.name);
            for (const Sample& s : c.samples) {
                const double f = file.values[s.i - 1];
                QVERIFY2(near(f, s.f), qPrintable(QString("%1, sample %2: %3").arg(c.name).arg(s.i).arg(f)));
            }
        }
    }

    void timesStartAtTheMinimumTime() {
        const WaveformFile file = write(
            definitionOf(WaveformType::SingleExponential, {"0", "1", "0.1"}, {"-10", "10", "3"}));
        QVERIFY(file.raw.contains("\n-1E-08  0\n"));
        QCOMPARE(file.times.size(), size_t(3));
        // The middle of -10 to 10 ns has to come out as exactly 0, with no rounding residue from
        // the step.
        QCOMPARE(file.times[1], 0.0);
        QVERIFY(near(file.times[2], 1e-8));
    }

    void deltaHasOneSampleWithAreaA() {
        // The values put t0 on the first sample, between samples and close to the end of the
        // window.
        for (const char* t0 : {"0", "1", "333.3", "999"}) {
            const WaveformFile file = write(definitionOf(WaveformType::Delta, {t0, "3"}));
            const double dt = 1000e-9 / 2047;
            const double at = QByteArray(t0).toDouble() * 1e-9;  // not atof: it reads "333.3" as 333 in a German locale
            int nonzero = 0;
            for (size_t i = 0; i < file.values.size(); ++i) {
                if (file.values[i] == 0) continue;
                ++nonzero;
                // Height times step has to give back A = 3 wherever t0 lies.
                QVERIFY2(near(file.values[i] * dt, 3, 1e-12), t0);
                // Together with the next check this pins the peak to the first sample at or after
                // t0. The small allowance covers the rounding of the time as text; for t0 = 0 the
                // previous sample does not exist and that check is skipped.
                QVERIFY2(file.times[i] >= at * (1 - 1e-14), t0);
                QVERIFY2(i == 0 || file.times[i - 1] < at, t0);
            }
            QVERIFY2(nonzero == 1, t0);
        }
    }

    void everyTypeIsZeroBeforeT0() {
        // t0 = 500 ns on the default grid lies between samples 1024 and 1025.
        for (WaveformType type : allTypes) {
            WaveformDefinition definition = defaultsOf(type);
            definition.parameters[0] = "500";
            // The default t1 of 10 ns would lie below the new t0 and make the pulse 0 throughout,
            // so the check on sample 1025 would fail.
            if (type == WaveformType::Pulse) definition.parameters[1] = "600";
            const WaveformFile file = write(definition);
            QCOMPARE(file.values.size(), size_t(2048));
            for (int i = 0; i < 1024; ++i) QVERIFY2(file.values[i] == 0, titleOf(type));
            QVERIFY2(file.values[1024] != 0, titleOf(type));
        }
    }

    void dampedSineIsNormalisedToItsPeak() {
        QString problem;
        const auto sampling = deriveWaveformSampling(defaultsOf(WaveformType::DampedSine), problem);
        QVERIFY(sampling);
        // The peak of exp(-a d) sin(omega d) lies at atan(omega / a) / omega. With a = 1e8 and
        // omega = 6.283e8 that is 1.413 / 6.283e8 = 2.249e-9 s; the curve there is 0.7887, and its
        // reciprocal is the factor 1.268.
        QVERIFY(std::fabs(sampling->tp - 2.249e-9) < 0.5e-12);
        QVERIFY(std::fabs(sampling->factor - 1.268) < 0.5e-3);  // A * Gamma with A = 1
        const WaveformFile file = write(defaultsOf(WaveformType::DampedSine));
        const double peak = *std::max_element(file.values.begin(), file.values.end());
        // The true peak of 1 falls between two samples, at about 1.95 and 2.44 ns, so the largest
        // sample stays just below it.
        QVERIFY(peak < 1);
        QVERIFY(peak > 0.99);
    }

    // omega = 2 * pi * F with pi = 4 * atan(1) in double, to the bit: a shorter pi moves every sample.
    void omegaTakesPiToTheBit() {
        for (WaveformType type : {WaveformType::DampedSine, WaveformType::DampedCosine}) {
            QString problem;
            const auto sampling = deriveWaveformSampling(definitionOf(type, {"0", "1", "0.1", "0.1"}), problem);
            QVERIFY(sampling);
            // Compared with == on purpose. Each product is rounded, so regrouping this expression
            // can change the last bit and fail the test without any change in pi.
            QVERIFY2(sampling->omega == 2 * (4 * std::atan(1.0)) * (0.1 / 1e-9), titleOf(type));
        }
    }

    void doubleExponentialIsNormalisedToItsPeak() {
        QString problem;
        const auto sampling = deriveWaveformSampling(defaultsOf(WaveformType::DoubleExponential), problem);
        QVERIFY(sampling);
        // The peak of exp(-a d) - exp(-b d) lies at ln(b / a) / (b - a): ln(1 / 0.075) / 0.925 =
        // 2.800 ns. The difference there is 0.7498, and 1 divided by it gives 1.334.
        QVERIFY(std::fabs(sampling->tp - 2.800e-9) < 0.5e-12);
        QVERIFY(std::fabs(sampling->factor - 1.334) < 0.5e-3);
        const WaveformFile file = write(defaultsOf(WaveformType::DoubleExponential));
        const double peak = *std::max_element(file.values.begin(), file.values.end());
        // The allowance above 1 is for rounding only, in case a sample falls on the peak.
        QVERIFY(peak <= 1 + 1e-14);
        QVERIFY(peak > 0.99);
    }

    void dampedSineLimits() {
        // a = 0: the undamped sine.
        WaveformFile file = write(definitionOf(WaveformType::DampedSine, {"0", "2", "0", "0.1"}));
        // 0.1 per nanosecond is 1e8 Hz. Without damping the sine already peaks at 1, so the
        // amplitude of 2 is expected unscaled.
        const double omega = 2 * std::numbers::pi * 1e8;
        for (size_t i = 0; i < file.values.size(); i += 7)
            QVERIFY(std::fabs(file.values[i] - 2 * std::sin(omega * file.times[i])) < 1e-9);
        // F = 0 stands for 0.0001 Hz, which makes the curve A e a d exp(-a d), peaking at A near d = 1/a.
        file = write(definitionOf(WaveformType::DampedSine, {"0", "2", "0.1", "0"}));
        const double a = 1e8;
        for (size_t i = 0; i < file.values.size(); ++i) {
            const double d = file.times[i];
            // At d = 1/a = 10 ns the product e a d exp(-a d) is 1, so the curve reaches the
            // amplitude of 2 there.
            QVERIFY(std::fabs(file.values[i] - 2 * std::numbers::e * a * d * std::exp(-a * d)) < 1e-9);
        }
        const auto peak = std::max_element(file.values.begin(), file.values.end());
        QVERIFY(std::fabs(*peak - 2) < 1e-3);
        // The bound is about one step of 0.4885 ns, since no sample falls on 10 ns: the nearest
        // lie at about 9.77 and 10.26 ns.
        QVERIFY(std::fabs(file.times[peak - file.values.begin()] - 1 / a) < 0.5e-9);
    }

    // With F = 0 the cosine factor stays at 1, which leaves the plain decay with A = 3.
    void dampedCosineWithoutFrequencyIsTheExponential() {
        const WaveformFile file = write(definitionOf(WaveformType::DampedCosine, {"0", "3", "0.1", "0"}));
        QCOMPARE(file.values.size(), size_t(2048));
        for (size_t i = 0; i < file.values.size(); ++i)
            QVERIFY(near(file.values[i], 3 * std::exp(-1e8 * file.times[i]), 1e-12));
    }

    void countText() {
        struct Case {
            const char* text;
            int lines;
        };
        // The number at the start of the text counts: blanks before it are skipped, words after it
        // are ignored, and an exponent is read, so "1e3" gives 1000 points.
        const Case cases[] = {{" 16384", waveformCountLimit},
                              {"2", 2},
                              {"16384", waveformCountLimit},
                              {"64 points", 64},
                              {"  32", 32},
                              {"1e3", 1000}};
        for (const Case& c : cases) {
            const WaveformFile file = write(
                definitionOf(WaveformType::DampedCosine, {"0", "1", "0.1", "0.1"}, {"0", "1000", c.text}));
            QVERIFY2(int(file.values.size()) == c.lines, c.text);
            QVERIFY2(file.badLines == 0, c.text);
            // The header holds the count text as it stands, the cap's leading blank too.
            QVERIFY2(file.header.startsWith(QString("Damped cosine %1 ").arg(c.text)), qPrintable(file.header));
        }
    }

    void countsThatAreRefused() {
        // One point is too few to define a step, and 16385, 1e5 and 32768 exceed the limit. A
        // fraction is refused and not rounded, and so are a negative count and a text without a
        // number.
        for (const char* text : {"1", "0", "", "points", "16385", "2048.5", "-64", "1e5", "32768"}) {
            const WaveformWriteResult result = WriteExcitationWaveform(
                definitionOf(WaveformType::SingleExponential, {"0", "1", "0.1"}, {"0", "1000", text}), m_dir->path());
            QVERIFY2(!result.written, text);
            QCOMPARE(result.problem, QString("The number of points in the waveform must be a whole number from 2 to "
                                             "16384; \"%1\" is not.  Change the value.")
                                         .arg(text));
            // The directory was empty at the start, so this shows that a refusal comes before any
            // file is made.
            QVERIFY(!QFile::exists(path()));
        }
    }

    void undefinedValuesLeaveTheOldFile() {
        writeFile(path(), "old waveform\n");
        const QString doubleExponential =
            "The double exponential is not defined for these decay rates: a and b must both differ from 0, have the "
            "same sign and differ from each other.  Change the values.";
        struct Case {
            const char* name;
            WaveformDefinition definition;
            QString problem;
        };
        // The double exponential divides by a peak that exists only for distinct rates of the same
        // sign. The overflow cases grow as exp(d) with d in nanoseconds and pass the largest
        // double near d = 709.78; the first sample beyond that is 1453 steps in, at 1453 * 1000 /
        // 2047 = 709.819 ns, which is the time the message names.
        const Case cases[] = {
            {"a = 0", definitionOf(WaveformType::DoubleExponential, {"0", "1", "0", "1"}), doubleExponential},
            {"b = a", definitionOf(WaveformType::DoubleExponential, {"0", "1", "0.5", "0.5"}), doubleExponential},
            {"b = 0", definitionOf(WaveformType::DoubleExponential, {"0", "1", "0.5", "0"}), doubleExponential},
            {"b/a < 0", definitionOf(WaveformType::DoubleExponential, {"0", "1", "-0.5", "1"}), doubleExponential},
            {"growth beyond the double range", definitionOf(WaveformType::SingleExponential, {"0", "1", "-1"}),
             "The waveform's value at 709.819247679531 ns is beyond the range of numbers.  Change the values."},
            {"damped cosine growing", definitionOf(WaveformType::DampedCosine, {"0", "1", "-1", "0.1"}),
             "The waveform's value at 709.819247679531 ns is beyond the range of numbers.  Change the values."},
            {"minimum time beyond the range", definitionOf(WaveformType::Delta, {"0", "1"}, {"-1e400", "1000", "32"}),
             "The value of the minimum time is beyond the range of numbers.  Change the value."},
            {"no type", definitionOf(WaveformType::None, {"0", "1"}),
             "There is no waveform type selected.  Please enter the desired waveform"},
        };
        for (const Case& c : cases) {
            const WaveformWriteResult result = WriteExcitationWaveform(c.definition, m_dir->path());
            QVERIFY2(!result.written, c.name);
            QCOMPARE(result.problem, c.problem);
            // Separates a fault in the values from a failure of the file system, which sets the
            // flag in the tests further down.
            QVERIFY(!result.fileFailed);
            // Overflow shows up only after more than a thousand good samples, so the old contents
            // must survive until the whole waveform is known to be writable.
            QCOMPARE(readFile(path()), QByteArray("old waveform\n"));
            QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"einc.tim"});  // no temporary left
            // No override cursor may remain after a refusal, or the application would keep showing
            // it.
            QVERIFY(!QGuiApplication::overrideCursor());
        }
    }

    void negativeRatesWithinRangeAreWritten() {
        // A growing double exponential that stays within range is written as defined.
        const WaveformFile file = write(
            definitionOf(WaveformType::DoubleExponential, {"0", "1", "-0.1", "-0.2"}, {"0", "100", "32"}));
        // Both rates are negative and differ, so the curve is defined, and over 100 ns its larger
        // term reaches only exp(20), about 4.9e8.
        QCOMPARE(file.values.size(), size_t(32));
        QCOMPARE(file.badLines, 0);
    }

    void replacesTheFileUnderAnySpelling() {
        QDir dir(m_dir->path());
        // These two differ from einc.tim in letter case, and the second also in a trailing blank;
        // both have to give way to the new file.
        writeFile(dir.filePath("EINC.TIM"), "old\n");
        writeFile(dir.filePath("Einc.tim "), "other\n");
        QVERIFY(WriteExcitationWaveform(defaultsOf(WaveformType::Delta), m_dir->path()).written);
        const QStringList files = dir.entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        // The test does not fix the spelling of the remaining file, so it is opened under the name
        // found in the listing.
        const WaveformFile file = readWaveformFile(dir.filePath(files[0]));
        QVERIFY(file.header.startsWith("Delta function 2048 "));
        QCOMPARE(file.values.size(), size_t(2048));
    }

    // einc.tim is the program's own: a link under its name is replaced, never written through.
    void replacesALinkUnderItsName_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("target");  // in elsewhere/
        QTest::newRow("link to a file") << "einc.tim"
                                        << "wave.tim";
        // Writing through this link would create made.tim in elsewhere/, which the test rules out
        // below.
        QTest::newRow("dangling link") << "einc.tim"
                                       << "made.tim";
        QTest::newRow("link in another letter case") << "EINC.TIM"
                                                     << "wave.tim";
    }
    void replacesALinkUnderItsName() {
        QFETCH(QString, link);
        QFETCH(QString, target);
        namespace fs = std::filesystem;
        const fs::path dir = m_dir->path().toStdString();
        fs::create_directory(dir / "elsewhere");
        writeFile(m_dir->filePath("elsewhere/wave.tim"), "not the driver's\n");
        // The target is relative and resolves from the directory that holds the link, so it leads
        // to elsewhere/ beside it.
        fs::create_symlink(fs::path("elsewhere") / target.toStdString(), dir / link.toStdString());
        QVERIFY(WriteExcitationWaveform(defaultsOf(WaveformType::Delta), m_dir->path()).written);
        QCOMPARE(readFile(m_dir->filePath("elsewhere/wave.tim")), QByteArray("not the driver's\n"));
        QVERIFY(!fs::exists(dir / "elsewhere/made.tim"));
        // QDir::System is needed for the listing to include a link whose target does not exist;
        // without it a leftover dangling link would go unnoticed.
        const QStringList files = QDir(m_dir->path()).entryList(QDir::Files | QDir::System | QDir::Hidden);
        QCOMPARE(files.size(), 1);
        QVERIFY(!fs::is_symlink(dir / files[0].toStdString()));
        QCOMPARE(readWaveformFile(m_dir->filePath(files[0])).values.size(), size_t(2048));
    }

    void aDirectoryUnderItsNameIsReportedAndNothingIsLeft() {
        QVERIFY(QDir(m_dir->path()).mkdir("einc.tim"));
        const WaveformWriteResult result = WriteExcitationWaveform(defaultsOf(WaveformType::Delta), m_dir->path());
        QVERIFY(!result.written);
        QCOMPARE(result.problem, QStringLiteral("The excitation waveform file einc.tim cannot be written: %1")
                                     .arg(QString::fromLocal8Bit(std::strerror(EISDIR))));  // "Is a directory"
        QVERIFY(result.fileFailed);
        // Directories and hidden entries are listed as well, so neither the blocking directory nor
        // a leftover temporary file can be missed.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"einc.tim"});
    }

    void replacesAnOlderWaveformWhole() {
        QVERIFY(WriteExcitationWaveform(defaultsOf(WaveformType::Pulse), m_dir->path()).written);
        QVERIFY(
            WriteExcitationWaveform(definitionOf(WaveformType::Delta, {"0", "1"}, {"0", "1000", "32"}), m_dir->path())
                .written);
        const WaveformFile file = readWaveformFile(path());
        // The first file had 2048 samples. Exactly 32 now means that none of its lines remain
        // behind the shorter waveform.
        QCOMPARE(file.values.size(), size_t(32));
        QVERIFY(file.header.startsWith("Delta function 32 "));
    }

    // The system's own reason, taken where the open or a write failed.
    void reportsAFileThatCannotBeWritten() {
        writeFile(path(), "old waveform\n");
        const QString prefix = QStringLiteral("The excitation waveform file einc.tim cannot be written: ");
        const WaveformWriteResult nowhere = WriteExcitationWaveform(defaultsOf(WaveformType::SingleExponential),
                                                                    m_dir->filePath("missing/dir"));
        QVERIFY(!nowhere.written);
        QVERIFY(nowhere.fileFailed);
        // The directory does not exist, so opening the file fails and the system's text for ENOENT
        // follows the fixed prefix.
        QCOMPARE(nowhere.problem, prefix + QString::fromLocal8Bit(std::strerror(ENOENT)));
        duxel::platform::set_write_failure(ENOSPC);
        const WaveformWriteResult full = WriteExcitationWaveform(defaultsOf(WaveformType::SingleExponential),
                                                                 m_dir->path());
        // Switched off before the checks, because a failing check returns from the test at once
        // and would leave every later write in the process failing.
        duxel::platform::set_write_failure(0);
        QVERIFY(!full.written);
        QVERIFY(full.fileFailed);
        QCOMPARE(full.problem, prefix + QString::fromLocal8Bit(std::strerror(ENOSPC)));
        // A disk that fills up during writing must not cost the user the earlier waveform, nor
        // leave a partial file beside it.
        QCOMPARE(readFile(path()), QByteArray("old waveform\n"));
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"einc.tim"});
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void writesIntoTheCurrentDirectoryByDefault() {
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dir->path()));
        const WaveformWriteResult result = WriteExcitationWaveform(defaultsOf(WaveformType::DampedCosine));
        // Restored before the checks for the same reason: a failed check must not leave the
        // process in a directory that cleanup() is about to delete.
        QDir::setCurrent(previous);
        QVERIFY(result.written);
        QCOMPARE(readWaveformFile(path()).values.size(), size_t(2048));
        QVERIFY(!QGuiApplication::overrideCursor());
    }
};

DUXEL_REGISTER_TEST(WaveformGenerationTest);

#include "waveform_generation_test.moc"
