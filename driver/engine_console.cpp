#include "engine_console.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>

namespace duxel::driver {

namespace {

constexpr int consoleColumns = 80, consoleLines = 25;
// Lines kept for scrolling back; the oldest go first.
constexpr int keptLines = 20000;

}  // namespace

// ---- decoding ----

QList<ConsolePiece> ConsoleDecoder::decode(QByteArrayView bytes) {
    QList<ConsolePiece> pieces;
    const auto text = [&](qsizetype from, qsizetype to) {
        if (to > from) {
            const QString t = m_text.decode(bytes.sliced(from, to - from));
            if (!t.isEmpty()) pieces.append(ConsolePiece{ConsolePiece::Text, t});
        }
    };
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n' && !m_carriageReturn) continue;
        text(start, i);
        start = i + 1;
        if (m_carriageReturn) {
            m_carriageReturn = false;
            if (c == '\n') {
                pieces.append(ConsolePiece{ConsolePiece::LineEnd, {}});
                continue;
            }
            pieces.append(ConsolePiece{ConsolePiece::LineStart, {}});
            if (c != '\r' && c != '\n') {
                start = i;  // an ordinary character after the lone CR
                continue;
            }
        }
        if (c == '\r') m_carriageReturn = true;
        else pieces.append(ConsolePiece{ConsolePiece::LineEnd, {}});
    }
    text(start, bytes.size());
    return pieces;
}

// ---- placing ----

QPoint besidePosition(const QRect& beside, const QSize& size, const QRect& screen) {
    // The other edge slides into the screen where it would stand out.
    const int right = screen.right() + 1 - size.width(), bottom = screen.bottom() + 1 - size.height();
    const auto clampX = [&](int x) { return std::max(screen.left(), std::min(x, right)); };
    const auto clampY = [&](int y) { return std::max(screen.top(), std::min(y, bottom)); };
    if (beside.right() + 1 <= right) return {beside.right() + 1, clampY(beside.top())};
    if (beside.bottom() + 1 <= bottom) return {clampX(beside.left()), beside.bottom() + 1};
    if (beside.left() - size.width() >= screen.left()) return {beside.left() - size.width(), clampY(beside.top())};
    if (beside.top() - size.height() >= screen.top()) return {clampX(beside.left()), beside.top() - size.height()};
    const QPoint centre = beside.center();
    return {clampX(centre.x() <= screen.center().x() ? right : screen.left()),
            clampY(centre.y() <= screen.center().y() ? bottom : screen.top())};
}

// ---- the window ----

EngineConsole::EngineConsole(forms::Beeper& beeper) : m_beeper(beeper) {
    setObjectName(QStringLiteral("EngineConsole"));
    setWindowTitle(engineConsoleCaption);
    setAttribute(Qt::WA_DeleteOnClose);
    // Left open after a failed run, it does not keep the program going once the main window is closed.
    setAttribute(Qt::WA_QuitOnClose, false);

    const QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("ConsoleText"));
    m_text->setReadOnly(true);
    m_text->setFont(font);
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);  // a long line wraps, as on a console
    m_text->setMaximumBlockCount(keptLines);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_entry = new QLineEdit(this);
    m_entry->setObjectName(QStringLiteral("ConsoleEntry"));
    m_entry->setFont(font);
    m_entry->setEnabled(false);
    connect(m_entry, &QLineEdit::returnPressed, this, &EngineConsole::sendLine);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(m_text);
    layout->addWidget(m_entry);
    const QFontMetrics metrics(font);
    resize(metrics.horizontalAdvance(QLatin1Char('M')) * consoleColumns + 40,
           metrics.lineSpacing() * consoleLines + m_entry->sizeHint().height() + 30);
}

void EngineConsole::placeBeside(const QWidget& window) {
    const QScreen* screen = window.screen();
    if (!screen) return;
    // The frame is not known before the first showing: room for a usual one.
    constexpr int frame = 32;
    move(besidePosition(window.frameGeometry(), size() + QSize(frame, frame), screen->availableGeometry()));
}

void EngineConsole::attach(forms::EngineProcess& engine) {
    if (m_engine) disconnect(m_engine, nullptr, this, nullptr);
    m_engine = &engine;
    m_decoder = ConsoleDecoder();
    m_column = -1;
    connect(&engine, &forms::EngineProcess::output, this, &EngineConsole::showOutput);
    connect(&engine, &forms::EngineProcess::ended, this, &EngineConsole::engineEnded);
    m_entry->setEnabled(engine.running());
    bringToFront();
}

void EngineConsole::bringToFront() {
    setWindowState(windowState() & ~Qt::WindowMinimized);
    QWidget::show();
    raise();
    activateWindow();
    m_entry->setFocus();
}

void EngineConsole::clear() {
    m_text->clear();
    m_column = -1;
}

QString EngineConsole::text() const { return m_text->toPlainText(); }

void EngineConsole::closeEvent(QCloseEvent* event) {
    if (m_engine && m_engine->running()) {
        event->ignore();
        m_beeper.beep();
        return;
    }
    QWidget::closeEvent(event);
}

void EngineConsole::showOutput(const QByteArray& bytes) {
    // Text and line ends that only append go in together, in one insertion.
    QString appended;
    const auto flush = [&] {
        if (!appended.isEmpty()) apply({ConsolePiece::Text, appended});
        appended.clear();
    };
    for (const ConsolePiece& piece : m_decoder.decode(bytes)) {
        if (m_column < 0 && piece.kind != ConsolePiece::LineStart) {
            appended += piece.kind == ConsolePiece::LineEnd ? QStringLiteral("\n") : piece.text;
            continue;
        }
        flush();
        apply(piece);
    }
    flush();
    m_text->verticalScrollBar()->setValue(m_text->verticalScrollBar()->maximum());
}

// Text goes at the end of the last line (a "\n" in it starts a new one), or
// over the last line's characters from m_column on after a lone CR.
void EngineConsole::apply(const ConsolePiece& piece) {
    QTextCursor cursor(m_text->document());
    cursor.movePosition(QTextCursor::End);
    if (piece.kind == ConsolePiece::LineEnd) {
        cursor.insertBlock();
        m_column = -1;
    } else if (piece.kind == ConsolePiece::LineStart) {
        m_column = 0;
    } else if (m_column < 0) {
        cursor.insertText(piece.text);
    } else {
        const int length = cursor.block().length() - 1;
        cursor.setPosition(cursor.block().position() + m_column);
        cursor.setPosition(cursor.block().position() + std::min<int>(length, m_column + int(piece.text.size())),
                           QTextCursor::KeepAnchor);
        cursor.insertText(piece.text);
        m_column += int(piece.text.size());
        if (m_column >= length) m_column = -1;
    }
}

// The line goes to the engine and stands in the console, as a console echoes it.
void EngineConsole::sendLine() {
    if (!m_engine || !m_engine->running()) return;
    const QString line = m_entry->text();
    m_entry->clear();
    showLine(line);
    m_engine->write(line.toLocal8Bit() + '\n');
}

void EngineConsole::showLine(const QString& line) {
    apply({ConsolePiece::Text, line});
    apply({ConsolePiece::LineEnd, {}});
    m_text->verticalScrollBar()->setValue(m_text->verticalScrollBar()->maximum());
}

// An engine that failed may have had no last words: the console says how it ended.
void EngineConsole::engineEnded() {
    m_entry->setEnabled(false);
    if (!m_engine || m_engine->end().normal()) return;
    showNote(forms::engineEndText(m_engine->end()));
}

void EngineConsole::showNote(const QString& line) {
    if (!m_text->document()->lastBlock().text().isEmpty()) apply({ConsolePiece::LineEnd, {}});
    showLine(line);
}

}  // namespace duxel::driver
