/*
 * Shows help pages in one small window that is created on the first valid request and reused while
 * it stays open. A request either shows the built-in page or reads a file and turns it into HTML;
 * an unknown command or an unreadable file returns early and leaves an open window as it was.
 * Closing the window deletes it, which clears the guarded pointer, so the next request builds a
 * new one.
 */
#include "help_viewer.h"

#include "file_names.h"
#include "twips.h"

#include <QFile>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

namespace duxel::forms {

HelpWindow::HelpWindow() : m_browser(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("HelpWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_browser->setObjectName(QStringLiteral("HelpText"));
    m_browser->setOpenExternalLinks(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(twipsToPixels(6480), twipsToPixels(5040));
}

void HelpWindow::showPage(const QString& title, const QString& html) {
    setWindowTitle(title);
    m_browser->setHtml(html);
}

QString HelpWindow::pageText() const { return m_browser->toPlainText(); }

QString helpOnHelpPage() {
    return QStringLiteral(
        "<h2>Using Help</h2>"
        "<p>This window shows the help of the program that opened it.</p>"
        "<ul><li><b>Help on DUXEL</b> in the Help menu opens the index of the DUXEL help file.</li>"
        "<li>Scroll with the scroll bar, the mouse wheel or the Page Up and Page Down keys.</li>"
        "<li>Click an underlined link to go to its topic.</li>"
        "<li>Close the window when you are done; the program goes on as before.</li></ul>");
}

// The window has no parent to delete it; if the user has closed it, the pointer is null and the
// delete does nothing.
QtHelpViewer::~QtHelpViewer() { delete m_window; }

HelpWindow& QtHelpViewer::ensureWindow() {
    if (!m_window) m_window = new HelpWindow;
    return *m_window;
}

namespace {

// The help file is HTML or plain text; anything with NUL bytes is not shown as text.
QString helpFileHtml(const QByteArray& content) {
    if (content.contains('\0')) return QStringLiteral("<p>This help file cannot be shown.</p>");
    const QString text = QString::fromUtf8(content);
    if (Qt::mightBeRichText(text)) return text;
    // Escaping keeps angle brackets visible instead of read as tags, and the preformatted block
    // keeps the line breaks.
    return QStringLiteral("<pre>") + text.toHtmlEscaped() + QStringLiteral("</pre>");
}

}  // namespace

void QtHelpViewer::winHelp(QWidget*, const QString& file, int command, const QString&) {
    if (command == HelpOnHelp) {
        ensureWindow().showPage(QStringLiteral("Help on Help"), helpOnHelpPage());
    } else if (command == HelpIndex) {
        const auto path = platform::find_existing(file.toStdString());
        QFile help(QString::fromStdString(path.string()));
        if (path.empty() || !help.open(QIODevice::ReadOnly)) return;
        ensureWindow().showPage(QStringLiteral("DUXEL Help"), helpFileHtml(help.readAll()));
    } else {
        return;
    }
    // Both commands that get here went through ensureWindow, so the pointer is set.
    m_window->show();
    m_window->raise();
}

}  // namespace duxel::forms
