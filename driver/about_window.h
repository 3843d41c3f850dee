// The About window: the program's name, version and credits, the "System
// Info." button, and the portrait behind a small hidden gesture (click the
// icon, then double-click the right end of the author credit).
#pragma once

#include "services.h"

#include <QDialog>
#include <QLabel>

#include <functional>

namespace duxel::driver {

// A picture control that reports clicks and double-clicks. The release that
// ends a double-click is not a second click.
class PictureArea : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> onClick;
    std::function<void()> onDoubleClick;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool m_inDoubleClick = false;
};

class AboutWindow : public QDialog {
    Q_OBJECT
public:
    // `owner` is the main window: the system-information window is placed by
    // it and filled from the services' system queries.
    AboutWindow(QWidget* owner, const forms::Services& services);

    // The loading: clears the portrait flag.
    void load();
    bool portraitFlag() const { return m_portraitFlag; }

public slots:
    void OkClick();
    void SystemInfoClick();
    void Image2Click();
    void Image2DblClick();
    void Image1DblClick();

private:
    void buildLabels();
    void buildPictures();
    QWidget* m_owner;
    forms::Services m_services;
    bool m_portraitFlag = false;
};

}  // namespace duxel::driver
