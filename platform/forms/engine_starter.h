// Starting the analysis engine and learning when it has ended. The engine runs
// use it; tests replace it with a fake that ends when told.
#pragma once

#include <QString>

namespace duxel::forms {

class EngineStarter {
public:
    virtual ~EngineStarter() = default;
    // Starts the engine with no arguments in `directory` through its program
    // information file there; returns the instance, a value above 0.
    // Throws Failure when the engine cannot be started.
    virtual int start(const QString& programInformationFile, const QString& directory) = 0;
    // The usage count of a started instance: above 0 while it runs, 0 once ended.
    virtual int usage(int instance) = 0;
};

}  // namespace duxel::forms
