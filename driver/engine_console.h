// The engine's console "DUXEL": what the engine writes on its standard output
// and standard error, as it comes, and a one-line entry whose lines go to its
// standard input, so that the engine's pauses wait for the user and go on at
// Enter. One window serves every engine run of a computation.
#pragma once

#include "beep.h"
#include "engine_starter.h"

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringDecoder>
#include <QWidget>

class QLineEdit;
class QPlainTextEdit;

namespace duxel::driver {

inline const QString engineConsoleCaption = QStringLiteral("DUXEL");

// One step of what a console shows.
struct ConsolePiece {
    enum Kind { Text, LineEnd, LineStart };
    Kind kind;
    QString text;  // for Text
    bool operator==(const ConsolePiece&) const = default;
};

// The console bytes as text and line ends: CR LF is one line end, and so is a
// lone LF; a lone CR goes back to the start of the line, whose characters the
// following text overwrites. A CR that ends one chunk waits for the next.
class ConsoleDecoder {
public:
    QList<ConsolePiece> decode(QByteArrayView bytes);

private:
    QStringDecoder m_text{QStringDecoder::System};
    bool m_carriageReturn = false;
};

// Where a window of `size` (its frame included) is placed for `beside` (the
// frame of another window) inside `screen`: beside it, to its right, below,
// to its left or above, where the screen has room; else in the screen corner
// away from its centre, where the messages shown over it do not fall.
QPoint besidePosition(const QRect& beside, const QSize& size, const QRect& screen);

class EngineConsole : public QWidget {
    Q_OBJECT
public:
    // A window of its own, not owned by the main window: the window manager
    // minimises it neither with the main window nor because of it.
    explicit EngineConsole(forms::Beeper& beeper);

    // Places the window beside `window` (see besidePosition), so that what
    // the engine said stays in sight beside a message shown over that window.
    void placeBeside(const QWidget& window);
    // From now on the console shows `engine`'s output and sends it the
    // lines typed; the window is shown normal with the focus in its entry.
    void attach(forms::EngineProcess& engine);
    // Shows the window normal, in front, with the focus in its entry.
    void bringToFront();
    // Forgets what it shows (a new computation).
    void clear();
    // The text shown, a "\n" for each line end.
    QString text() const;
    // A line of the driver's own below what the engine wrote (how a run ended).
    void showNote(const QString& line);

protected:
    // Refused while the engine runs: the engine may be waiting for a line.
    void closeEvent(QCloseEvent* event) override;

private:
    void showOutput(const QByteArray& bytes);
    void apply(const ConsolePiece& piece);
    void sendLine();
    // A line of the driver's own (the echo of a typed line, a note), not the engine's.
    void showLine(const QString& line);
    void engineEnded();

    QPlainTextEdit* m_text;
    QLineEdit* m_entry;
    ConsoleDecoder m_decoder;
    int m_column = -1;  // where text overwrites the last line after a lone CR; -1 appends
    QPointer<forms::EngineProcess> m_engine;
    forms::Beeper& m_beeper;
};

}  // namespace duxel::driver
