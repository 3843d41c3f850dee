// A form-effects control: put on a window, it gives the window's inside a
// bevelled edge (an outer bevel, a border in the button face colour, an inner
// bevel) and keeps the window's standard caption. It draws under the window's
// other controls and takes no mouse input.
#pragma once

#include <QFont>
#include <QWidget>

namespace duxel::forms {

class FormEffects : public QWidget {
public:
    enum class Bevel { None, Inset, Raised };

    // Made with the settings every window of the driver uses.
    explicit FormEffects(QWidget* window, const QString& objectName = QStringLiteral("SSFormFX1"));

    bool border3D = true;
    bool client3D = true;
    int clientBorderWidth = 3;  // pixels
    int clientBevelWidth = 1;   // pixels
    Bevel clientBevelOuter = Bevel::Raised;
    Bevel clientBevelInner = Bevel::Inset;
    bool stdCaption = true;
    bool caption3D = false;
    bool controlBox3D = true;
    bool lockSize = false;
    bool lockMove = false;
    bool alwaysOnTop = false;
    QFont font3D;  // bold 9-point Arial; used only by a 3-D caption

    // Width in pixels of the edge drawn inside the window.
    int edgeWidth() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void drawBevel(class QPainter& painter, QRect& rect, Bevel bevel) const;
};

}  // namespace duxel::forms
