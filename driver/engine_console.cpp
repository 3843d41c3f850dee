#include "engine_console.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>

namespace duxel::driver {

namespace {

constexpr int consoleColumns = 80, consoleLines = 25;
// Lines kept for scrolling back; the oldest go first.
constexpr int keptLines = 20000;
// Characters kept of one line (a command run at a pause may print a whole file
// without a line end) and of all lines together; beyond the first bound the
// rest of the line is only counted, beyond the second the oldest lines go.
constexpr qsizetype keptLineLength = 20000, keptCharacters = 2'000'000;
// Output shows at most showingDelay after it came in, in one edit and one
// repaint however many reads brought it; once shownAtOnce characters of ended
// lines wait, they show at once, so that no one edit runs long.
constexpr int showingDelay = 20;  // ms
constexpr qsizetype shownAtOnce = 64 * 1024;

// What ends a line cut at the bound.
QString leftOutMark(qsizetype characters) {
    return characters > 0 ? QStringLiteral("[... %1 characters left out]").arg(characters) : QString();
}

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
    // A long line wraps at the edge whatever the character, as on a console;
    // wrapping at word boundaries costs time growing with the square of the
    // length of a line without blanks.
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_text->setWordWrapMode(QTextOption::WrapAnywhere);
    m_text->setMaximumBlockCount(keptLines);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_entry = new QLineEdit(this);
    m_entry->setObjectName(QStringLiteral("ConsoleEntry"));
    m_entry->setFont(font);
    m_entry->setEnabled(false);
    connect(m_entry, &QLineEdit::returnPressed, this, &EngineConsole::sendLine);
    // A view at the end stays there when its range changes after the output
    // is shown: a line wrapped anew when the scroll bar appears grows longer.
    QScrollBar* bar = m_text->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) { m_followsEnd = value == bar->maximum(); });
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
        if (m_followsEnd) bar->setValue(maximum);
    });
    m_showing.setSingleShot(true);
    m_showing.setInterval(showingDelay);
    connect(&m_showing, &QTimer::timeout, this, &EngineConsole::showPending);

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
    m_showing.stop();
    m_text->clear();
    m_line.clear();
    m_lineLength = m_changedFrom = m_leftOutShown = 0;
    m_column = -1;
    m_newLines.clear();
}

QString EngineConsole::text() const {
    const_cast<EngineConsole*>(this)->showPending();  // the document catches up; nothing else changes
    return m_text->toPlainText();
}

void EngineConsole::closeEvent(QCloseEvent* event) {
    if (m_engine && m_engine->running()) {
        event->ignore();
        m_beeper.beep();
        return;
    }
    QWidget::closeEvent(event);
}

void EngineConsole::showOutput(const QByteArray& bytes) {
    for (const ConsolePiece& piece : m_decoder.decode(bytes)) {
        apply(piece);
        if (m_newLines.size() >= shownAtOnce) showPending();
    }
    if (!m_showing.isActive()) m_showing.start();
}

void EngineConsole::apply(const ConsolePiece& piece) {
    if (piece.kind == ConsolePiece::LineEnd) endLine();
    else if (piece.kind == ConsolePiece::LineStart) m_column = 0;
    else write(piece.text);
}

// Text goes at the end of the last line, or over its characters from
// m_column on after a lone CR; what falls beyond the line bound is only counted.
void EngineConsole::write(const QString& text) {
    const qsizetype column = m_column < 0 ? m_lineLength : m_column, end = column + text.size();
    if (column < keptLineLength) {
        const qsizetype kept = std::min(end, keptLineLength) - column;
        m_line.replace(column, std::min(kept, m_line.size() - column), text.constData(), kept);
        if (m_newLines.isEmpty()) m_changedFrom = std::min(m_changedFrom, column);
    }
    m_lineLength = std::max(m_lineLength, end);
    m_column = end < m_lineLength ? end : -1;
}

void EngineConsole::endLine() {
    // The document's last line ends: what it lacks of it comes first.
    m_newLines += QStringView(m_line).sliced(m_newLines.isEmpty() ? m_changedFrom : 0);
    m_newLines += leftOutMark(m_lineLength - m_line.size());
    m_newLines += QLatin1Char('\n');
    m_line.resize(0);
    m_lineLength = 0;
    m_column = -1;
}

void EngineConsole::showPending() {
    m_showing.stop();
    const qsizetype leftOut = m_lineLength - m_line.size();
    if (m_newLines.isEmpty() && m_changedFrom >= m_line.size() && leftOut == m_leftOutShown) return;
    QTextCursor cursor(m_text->document());
    cursor.movePosition(QTextCursor::End);
    cursor.setPosition(cursor.block().position() + int(m_changedFrom), QTextCursor::KeepAnchor);
    m_newLines += QStringView(m_line).sliced(m_newLines.isEmpty() ? m_changedFrom : 0);
    m_newLines += leftOutMark(leftOut);
    cursor.insertText(m_newLines);
    m_newLines.clear();
    m_changedFrom = m_line.size();
    m_leftOutShown = leftOut;
    keepWithinBound();
    m_text->verticalScrollBar()->setValue(m_text->verticalScrollBar()->maximum());
}

// The oldest lines go while all together hold more than keptCharacters.
void EngineConsole::keepWithinBound() {
    QTextDocument* document = m_text->document();
    qsizetype excess = document->characterCount() - keptCharacters;
    if (excess <= 0) return;
    QTextBlock block = document->firstBlock();
    for (; excess > 0 && block != document->lastBlock(); block = block.next()) excess -= block.length();
    QTextCursor cursor(document);
    cursor.setPosition(block.position(), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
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
    // Beyond the line bound it would only be counted: then it stands on a line of its own.
    const qsizetype column = m_column < 0 ? m_lineLength : m_column;
    if (column > 0 && column + line.size() > keptLineLength) endLine();
    write(line);
    endLine();
    showPending();
}

// An engine that failed may have had no last words: the console says how it ended.
void EngineConsole::engineEnded() {
    m_entry->setEnabled(false);
    if (m_engine && !m_engine->end().normal()) showNote(forms::engineEndText(m_engine->end()));
    showPending();
}

void EngineConsole::showNote(const QString& line) {
    if (m_lineLength > 0) endLine();
    showLine(line);
}

}  // namespace duxel::driver
