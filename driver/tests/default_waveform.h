// The waveform window's default single exponential: 0 to 1000 ns in 2048
// samples, t0 = 0, A = 1, a = 0.1 per ns.
#pragma once

#include "waveform_generation.h"

namespace duxel::test {

inline driver::WaveformDefinition defaultSingleExponential() {
    driver::WaveformDefinition wave;
    wave.type = driver::WaveformType::SingleExponential;
    wave.caseTitle = QStringLiteral("Single exponential");
    wave.minimumTime = QStringLiteral("0");
    wave.maximumTime = QStringLiteral("1000");
    wave.countText = QStringLiteral("2048");
    wave.parameters = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0.1"), QStringLiteral("0")};
    return wave;
}

}  // namespace duxel::test
