// The driver's shared state, held by the main window for as long as the driver
// runs: a plain model without widgets, so every window and test can use it.
#pragma once

#include <QString>

#include <array>
#include <optional>
#include <variant>

namespace duxel::driver {

// The eleven case parameters in the order of the case data file.
enum class CaseParameter { L, h, zo, a, R1, R2, psi, phi, alpha, sigma, eps };
constexpr int caseParameterCount = 11;

// A case parameter: a number (after an edit, the defaults or a sweep step)
// or the text of its value as a case data file held it.
class CaseValue {
public:
    CaseValue() = default;
    static CaseValue number(double x) {
        CaseValue v;
        v.m_value = x;
        return v;
    }
    static CaseValue text(const QString& t) {
        CaseValue v;
        v.m_value = t;
        return v;
    }

    bool isText() const { return std::holds_alternative<QString>(m_value); }
    // The number held, or the text taken as a number: blanks around it
    // allowed, nothing else; otherwise Failure(TypeMismatch).
    double toNumber() const;
    // The text held, or empty for a number.
    QString heldText() const { return isText() ? std::get<QString>(m_value) : QString(); }
    bool operator==(const CaseValue&) const = default;

private:
    std::variant<double, QString> m_value = 0.0;
};

// A text taken as a number the way a run takes it: Failure(TypeMismatch)
// for an empty text or one that is no number ("L", "abc", "5!").
double strictNumber(const QString& text);

// Sweep index: 1 none, 2 L, 3 h, 4 a, 5 zo, 6 R1, 7 R2, 10 psi, 11 phi, 12 alpha, 13 sigma, 14 eps.
constexpr int sweepNone = 1;
constexpr int sweepIndexCount = 15;

// The texts the sweep window last accepted for one sweep index; each is
// unset until stored, and kept as typed.
struct SweepRangeTexts {
    std::optional<QString> minimum, maximum, count;
    bool operator==(const SweepRangeTexts&) const = default;
};

enum PlotKind { TransientPlot = 1, SpectralPlot = 2 };
constexpr int plotKindCount = 4;

// Where the next plot window of a kind opens (twips) and its last number.
struct PlotWindowPlace {
    int counter = 0;
    int left = 0;
    int top = 0;
    bool operator==(const PlotWindowPlace&) const = default;
};

struct DriverState {
    QString applicationDirectory;
    QString startupFileName;  // "duxel.dat" only while start-up reads it
    std::array<CaseValue, caseParameterCount> caseParameters{};
    QString caseTitle;
    int sweepIndex = sweepNone;
    std::array<SweepRangeTexts, sweepIndexCount> sweepRanges{};
    std::array<PlotWindowPlace, plotKindCount + 1> plotWindows{};  // indexed by PlotKind

    CaseValue& parameter(CaseParameter p) { return caseParameters[static_cast<int>(p)]; }
    const CaseValue& parameter(CaseParameter p) const { return caseParameters[static_cast<int>(p)]; }
    PlotWindowPlace& plotWindow(int kind) { return plotWindows.at(kind); }

    // The default case: the eleven values of the default table as numbers,
    // and no sweep. The windows' part of the Default command is the main window's.
    void applyDefaultCase();

    // The values start-up sets: no sweep, no sweep range texts, plot windows
    // of the transient kind at 0/0 and of the spectral kind at 2000/0, counters 0.
    void resetForStart();
};

}  // namespace duxel::driver
