// The Compute command: the admissibility checks, then one engine run or one
// per sweep case; each writes the case data file, starts the engine with its
// console, waits for its end with the windows alive, and keeps its six
// response files under the driver's own names. The rules below need no widgets.
#pragma once

#include "driver_state.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace duxel::driver {

inline const QString programInformationFile = QStringLiteral("duxel.PIF");
inline const QString excitationFileName = QStringLiteral("einc.tim");
inline const QString singleRunDescription = QStringLiteral("(Single calculation)");

inline const QString admissibilityCaption = QStringLiteral("Directory Error");
// The message texts are kept letter for letter, "must line between" included.
inline const QString psiTooLargeMessage = QStringLiteral(
    "The vertical angle of incidence, psi, is too large.  It must line between 0 and 90 degrees.");
inline const QString computationBusyCaption = QStringLiteral("Compute");
inline const QString computationBusyMessage = QStringLiteral(
    "A computation is in progress: its engine runs in the window \"DUXEL\".  "
    "Compute starts no other one until it has ended.");
inline const QString runFailureCaption = QStringLiteral("Excitation file missing");
inline const QString runFailureMessage =
    QStringLiteral("A transient waveform file has not been defined!  Please generate this waveform") +
    QStringLiteral(" before calculating any responses.");

// The zo message, with h in the number text (a blank before a value from 0 up).
QString zoTooLargeMessage(double h);

// The message of the first admissibility check that fails, or none: zo above
// h, then psi above 90 (equal passes). Failure(TypeMismatch) for a text that is no number.
std::optional<QString> admissibilityProblem(const DriverState& state);

// ---- the result handover ----

struct ResponseFile {
    const char* engineName;  // as the engine spells it; found under the file-name rule
    const char* keptStem;    // "il", "vl", "ir"
    const char* extension;   // ".tim", ".frq"
};

// In the order of the handover: the three time response files first.
const std::array<ResponseFile, 6>& responseFiles();

// "il.tim" for a single run (sweep case 0), "il_12.tim" for sweep case 12.
QString keptName(const ResponseFile& file, qint64 sweepCase);

// The engine names of the response files that `directory` lacks, in handover order.
QStringList missingResponseFiles(const QString& directory);

// Copies each response file in `directory` to its kept name, then deletes the
// engine's file, one file after the other. Any file missing ends it with
// Failure(FileNotFound) before the first copy: a kept file is never replaced
// by a run that did not write all six.
void handOverResponseFiles(const QString& directory, qint64 sweepCase);

// ---- sweeps ----

struct SweptParameter {
    int sweepIndex;
    CaseParameter parameter;
    const char* prefix;  // of the run description
};

// The swept parameter of a sweep index, or nullptr for none (1) and 8, 9.
const SweptParameter* sweptParameter(int sweepIndex);

// The run description of a sweep case: "(Sweep over length with L= 1.5)".
QString sweepDescription(const SweptParameter& swept, double value);

// The cases of a sweep, fixed when the computation starts.
struct SweepPlan {
    double minimum = 0;
    double step = 0;
    qint64 caseCount = 0;
    double value(qint64 n) const { return minimum + double(n - 1) * step; }
};

// From the sweep range texts: the count always, the minimum once a case runs,
// the maximum only for a step. A text never stored counts as 0; a stored text
// that is empty or no number is Failure(TypeMismatch).
SweepPlan sweepPlan(const SweepRangeTexts& texts);

}  // namespace duxel::driver
