/*
 * Puts an engine's end into one sentence for the user; the signal is tested first, so it wins over
 * whatever the exit status holds.
 */
#include "engine_starter.h"

#include <cstring>

namespace duxel::forms {

QString engineEndText(const EngineEnd& end) {
    if (end.signal != 0)
        return QStringLiteral("The engine was ended by signal %1 (%2).")
            .arg(end.signal)
            .arg(QString::fromLocal8Bit(::strsignal(end.signal)));
    if (end.exitStatus == EngineEnd::unknown) return QStringLiteral("How the engine ended is not known.");
    return QStringLiteral("The engine ended with exit status %1.").arg(end.exitStatus);
}

}  // namespace duxel::forms
