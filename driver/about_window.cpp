/*
 * Builds a fixed-size yellow dialog from positions in twips and runs the two-step gesture that
 * opens the portrait. The constructor sets colours and font, then adds labels, pictures and
 * buttons. PictureArea turns Qt's mouse events into click and double-click callbacks. AboutWindow
 * keeps the gesture's progress in m_portraitFlag: a single click on Image2 raises it, a
 * double-click there lowers it, and a double-click on Image1 shows the portrait if it is up.
 */
#include "about_window.h"

#include "form_effects.h"
#include "form_font.h"
#include "portrait_window.h"
#include "system_info_window.h"
#include "twips.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace duxel::driver {

namespace {

constexpr int windowWidth = 6432, windowHeight = 4200;  // twips, the window's inside
const QColor lightYellow(255, 255, 128);
const QColor darkBlue(0, 0, 192);

// The credits. The book, its publisher, the first sponsor and the author are
// not named here: these lines say what each credit is, to be filled in once known.
const QString titleText = QStringLiteral("DUXEL Transmission Line Coupling Code ");
const QString versionText = QStringLiteral("Version 2.1   March 20, 1996");
const QString bookText = QStringLiteral("As published in the book that accompanies this program");
const QString publisherText = QStringLiteral("Published by the publisher of that book");
const QString authorText = QStringLiteral("Written by ") + authorName;
const QString organisationText = QStringLiteral(
    "This program was first written for the organisation that sponsored the work on field coupling "
    "to overhead lines described in the book.");
const QString commentsText = QStringLiteral(
    "Comments and questions about the program are welcome; please send them to the author.");

// One row of the label table. The text is held by pointer, so it must outlive the table; the
// strings above do, being at namespace scope.
struct LabelLayout {
    const char* name;
    const QString* text;
    QRect twips;
    bool centred, blue;
};

// A small drawing of the program's subject: a wire on two duxels above the earth.
QPixmap iconPicture(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    // The drawing is laid out on a 32-unit grid and scaled to the size asked for: at 64 pixels s
    // is 2, so the wire at height 10 lands on pixel row 20 and the pens double in width.
    const double s = size / 32.0;
    p.scale(s, s);
    p.fillRect(QRectF(2, 24, 28, 4), QColor(128, 96, 48));
    p.setPen(QPen(darkBlue, 2));
    p.drawLine(QLineF(6, 24, 6, 10));
    p.drawLine(QLineF(26, 24, 26, 10));
    p.drawLine(QLineF(6, 10, 26, 10));
    p.setPen(QPen(QColor(192, 0, 0), 1.5));
    for (int x : {10, 16, 22}) p.drawLine(QLineF(x - 4, 2, x, 7));
    return pixmap;
}

}  // namespace

void PictureArea::mousePressEvent(QMouseEvent* event) {
    m_inDoubleClick = false;
    QLabel::mousePressEvent(event);
}

// Qt sends press, release, double-click, release for a double-click. The first release reports a
// click, so onClick runs before onDoubleClick; the second finds the flag set, clears it and
// reports nothing. A release outside the picture is no click.
void PictureArea::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || std::exchange(m_inDoubleClick, false)) return;
    if (rect().contains(event->position().toPoint()) && onClick) onClick();
}

void PictureArea::mouseDoubleClickEvent(QMouseEvent* event) {
    QLabel::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton) return;
    // Set after the base call, because QWidget's default double-click handler calls
    // mousePressEvent, which clears the flag. Set before the callback, which may open a modal
    // window and so let the closing release arrive while it still runs.
    m_inDoubleClick = true;
    if (onDoubleClick) onDoubleClick();
}

AboutWindow::AboutWindow(QWidget* owner, const forms::Services& services)
    : QDialog(owner), m_owner(owner), m_services(services) {
    setObjectName(QStringLiteral("about"));
    setWindowTitle(QStringLiteral("About..."));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, lightYellow);
    setPalette(palette);
    setAutoFillBackground(true);
    // Must precede buildLabels, which derives the title's bold font from the one inherited here
    // and measures it.
    setFont(forms::formFont());
    new forms::FormEffects(this);
    forms::fixSizeInTwips(this, windowWidth, windowHeight);
    move(forms::twipsToPixels(348), forms::twipsToPixels(624));
    buildLabels();
    buildPictures();

    auto* info = forms::placed(new QPushButton(QStringLiteral("System Info."), this), "Command2",
                               {3252, 3588, 1236, 372});
    connect(info, &QPushButton::clicked, this, &AboutWindow::SystemInfoClick);
    auto* ok = forms::placed(new QPushButton(QStringLiteral("OK"), this), "Command1", {4908, 3576, 1095, 375});
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &AboutWindow::OkClick);
}

void AboutWindow::buildLabels() {
    const LabelLayout labels[] = {
        {"Label1", &titleText, {768, 36, 5160, 372}, true, true},
        {"Label3", &versionText, {2220, 408, 1572, 492}, true, true},
        {"Label6", &bookText, {420, 984, 5664, 420}, true, true},
        {"Label7", &publisherText, {1080, 1488, 4368, 228}, true, true},
        {"Label2", &authorText, {1308, 1872, 4092, 252}, false, false},
        {"Label4", &organisationText, {636, 2316, 5508, 684}, false, false},
        {"Label5", &commentsText, {612, 3048, 5388, 456}, false, false},
    };
    for (const LabelLayout& at : labels) {
        auto* label = forms::placed(new QLabel(*at.text, this), at.name, at.twips);
        label->setWordWrap(true);
        label->setAlignment((at.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
        if (at.blue) {
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, darkBlue);
            label->setPalette(palette);
        }
        // Label5 lets the window's background show through; the others paint their own.
        label->setAutoFillBackground(qstrcmp(at.name, "Label5") != 0);
    }
    // Bold 12-point, or smaller where this system's sans-serif font runs wider than the line.
    auto* title = findChild<QLabel*>(QStringLiteral("Label1"));
    QFont bold = title->font();
    bold.setBold(true);
    // Stops at the first size that fits the label's width: if 12 and 11 are too wide and 10 fits,
    // 10 is used. If none fits, 8 stays.
    for (int points = 12; points >= 8; --points) {
        bold.setPointSize(points);
        if (QFontMetrics(bold).horizontalAdvance(titleText) <= title->width()) break;
    }
    title->setFont(bold);
}

void AboutWindow::buildPictures() {
    // Image1 shows nothing but takes the double-click of the hidden gesture;
    // made after Label2, it lies in front of the credit's right end.
    auto* image1 = forms::placed(new PictureArea(this), "Image1", {3876, 1824, 1368, 336});
    // No onClick is set, so the first click of the double-click leaves the portrait flag alone.
    image1->onDoubleClick = [this] { Image1DblClick(); };

    auto* image2 = forms::placed(new PictureArea(this), "Image2", {192, 2244, 384, 384});
    // Drawn at the width the control was given, so it has to be placed first.
    image2->setPixmap(iconPicture(image2->width()));
    image2->onClick = [this] { Image2Click(); };
    image2->onDoubleClick = [this] { Image2DblClick(); };
}

void AboutWindow::load() { m_portraitFlag = false; }

void AboutWindow::OkClick() { accept(); }

void AboutWindow::SystemInfoClick() { ShowSystemInfo(m_owner, m_services); }

void AboutWindow::Image2Click() { m_portraitFlag = true; }

// The click that begins this double-click has already raised the flag through Image2Click;
// lowering it here leaves the gesture to a single click.
void AboutWindow::Image2DblClick() { m_portraitFlag = false; }

void AboutWindow::Image1DblClick() {
    if (!m_portraitFlag) return;
    PortraitWindow portrait(this);
    portrait.load();
    m_services.modal.show(portrait);
    // Each portrait needs a fresh click on the icon.
    m_portraitFlag = false;
}

}  // namespace duxel::driver
