/*
 * Shows one painted picture in a dialog of fixed size and ends the dialog from a timer. The
 * constructor makes the picture and the timer but leaves the timer stopped; load() fixes the size
 * and starts the countdown, so it has to run before the window is shown modal. The timeout goes to
 * accept(), which ends the modal run without any input.
 */
#include "portrait_window.h"

#include "form_effects.h"
#include "system_info_window.h"
#include "twips.h"

#include <QLinearGradient>
#include <QPainter>
#include <QTimer>

namespace duxel::driver {

namespace {

constexpr int pictureLeft = -12, pictureWidth = 2415, pictureHeight = 1935;  // twips

// A plain head-and-shoulders outline in grey levels, scaled to the picture box.
class PortraitPicture : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient backdrop(0, 0, 0, height());
        backdrop.setColorAt(0, QColor(224, 224, 224));
        backdrop.setColorAt(1, QColor(128, 128, 128));
        p.fillRect(rect(), backdrop);
        const double w = width(), h = height();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(72, 72, 72));
        p.drawEllipse(QRectF(w * 0.38, h * 0.16, w * 0.24, h * 0.36));
        // Qt counts these angles in sixteenths of a degree, so 180 * 16 keeps the upper half of
        // the ellipse: shoulders from 0.58 to 0.98 of the height.
        p.drawChord(QRectF(w * 0.2, h * 0.58, w * 0.6, h * 0.8), 0, 180 * 16);
    }
};

}  // namespace

PortraitWindow::PortraitWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("kov"));
    setWindowTitle(authorName);
    new forms::FormEffects(this);
    m_picture = forms::placed(new PortraitPicture(this), "Picture1", {pictureLeft, 0, pictureWidth, pictureHeight});
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(shownMilliseconds);
    connect(m_timer, &QTimer::timeout, this, &QDialog::accept);
    move(forms::twipsToPixels(1476), forms::twipsToPixels(2088));
}

// The inside takes the picture's visible part, so none of it is cut off.
void PortraitWindow::load() {
    // 2415 - 12 gives an inside width of 2403 twips.
    forms::fixSizeInTwips(this, pictureWidth + pictureLeft, pictureHeight);
    m_timer->start();
}

}  // namespace duxel::driver
