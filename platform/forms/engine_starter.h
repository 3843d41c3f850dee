// Starting the analysis engine, its console streams and learning how it ended.
// The engine runs use it; tests replace it with a fake that ends when told.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

namespace duxel::forms {

// How a started engine ended.
struct EngineEnd {
    static constexpr int unknown = -1;  // an exit status that could not be learned
    int exitStatus = 0;                 // its exit status when it ended by itself, or unknown
    int signal = 0;                     // the signal that ended it, or 0
    bool normal() const { return signal == 0 && exitStatus == 0; }
};

// One started engine as the driver sees it: its console (standard output and
// standard error together, standard input) and its end.
class EngineProcess : public QObject {
    Q_OBJECT
public:
    virtual bool running() const = 0;
    // Meaningful once running() is false.
    virtual EngineEnd end() const = 0;
    // Bytes for the engine's standard input, in order; dropped once it has ended.
    virtual void write(const QByteArray& bytes) = 0;
    // For when window events no longer run (the program is ending): closes the
    // engine's standard input, so a console pause goes on, and waits for the
    // end, its output still delivered.
    virtual void waitForEnd() = 0;

signals:
    // Console bytes as they come, standard output and standard error interleaved
    // as the engine wrote them.
    void output(const QByteArray& bytes);
    // Once, after the last output.
    void ended();
};

class EngineStarter {
public:
    virtual ~EngineStarter() = default;
    // Starts the engine with no arguments in `directory` through its program
    // information file there. The process belongs to the starter and stays
    // valid until the next start. Throws Failure when the engine cannot be
    // started. Nothing the starter does, its own end included, stops an engine.
    virtual EngineProcess& start(const QString& programInformationFile, const QString& directory) = 0;
};

// The text that tells the user how an engine ended that did not end normally.
QString engineEndText(const EngineEnd& end);

}  // namespace duxel::forms
