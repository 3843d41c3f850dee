#include "driver_state.h"

#include "failure.h"
#include "number_text.h"

#include <QRegularExpression>

namespace duxel::driver {

double strictNumber(const QString& text) {
    // Sign, digits with one optional point, an exponent of E or D; as a run reads it.
    static const QRegularExpression number(QStringLiteral(R"(^ *[+-]?(\d+\.?\d*|\.\d+)([eEdD][+-]?\d+)? *$)"));
    if (!number.match(text).hasMatch()) throw forms::Failure(forms::TypeMismatch, QStringLiteral("Type mismatch"));
    QString normal = text;
    normal.replace(u'd', u'e').replace(u'D', u'e');
    return forms::textToNumber(normal);
}

double CaseValue::toNumber() const {
    if (const double* x = std::get_if<double>(&m_value)) return *x;
    return strictNumber(std::get<QString>(m_value));
}

void DriverState::resetForStart() {
    sweepIndex = sweepNone;
    sweepRanges = {};
    plotWindows = {};
    plotWindow(TransientPlot) = {0, 0, 0};
    plotWindow(SpectralPlot) = {0, 2000, 0};
}

void DriverState::applyDefaultCase() {
    // In file order: L, h, zo, a, R1, R2, psi, phi, alpha, sigma, eps.
    constexpr std::array<double, caseParameterCount> defaults{5, 0.8, 0.8, 0.15, 20, 20, 45, 0, 0, 1e6, 1};
    for (int i = 0; i < caseParameterCount; ++i) caseParameters[i] = CaseValue::number(defaults[i]);
    sweepIndex = sweepNone;
}

}  // namespace duxel::driver
