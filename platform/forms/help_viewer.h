// Help in place of WinHelp: a small viewer window that shows a help file's
// index or a page on using the viewer. Windows call it through the service.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QTextBrowser;

namespace duxel::forms {

enum HelpCommand : int { HelpIndex = 3, HelpOnHelp = 4 };

class HelpViewer {
public:
    virtual ~HelpViewer() = default;
    // Results are not reported: a missing help file shows nothing.
    virtual void winHelp(QWidget* owner, const QString& file, int command, const QString& data) = 0;
};

// The viewer window: one page of text or HTML.
class HelpWindow : public QWidget {
public:
    HelpWindow();
    void showPage(const QString& title, const QString& html);
    QString pageText() const;

private:
    QTextBrowser* m_browser;
};

class QtHelpViewer : public HelpViewer {
public:
    ~QtHelpViewer() override;
    void winHelp(QWidget* owner, const QString& file, int command, const QString& data) override;
    // The open viewer window, if any (one is reused for every request).
    HelpWindow* window() const { return m_window; }

private:
    HelpWindow& ensureWindow();
    QPointer<HelpWindow> m_window;
};

// The page that command 4 shows.
QString helpOnHelpPage();

}  // namespace duxel::forms
