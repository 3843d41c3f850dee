#include "message_boxes.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLayout>
#include <QMessageBox>
#include <QScreen>

#include <algorithm>

namespace duxel::forms {

int captionWidth(const QString& caption) {
    const QFontMetrics title(QFontDatabase::systemFont(QFontDatabase::TitleFont));
    // The system menu box and the minimize, maximize and close boxes, each about
    // a title line square, with the caption's margins.
    const int frameBoxes = 5 * title.height();
    return title.horizontalAdvance(caption) + frameBoxes;
}

void fitCaption(QMessageBox& box) {
    // Qt sizes a box to its caption with 50 pixels for the frame, which some
    // window managers' frame boxes exceed: they then cut the caption short.
    // The button row spans the box, so its least width holds the box open.
    auto* buttons = box.findChild<QDialogButtonBox*>();
    if (!buttons || !box.layout()) return;
    const QMargins margins = box.layout()->contentsMargins();
    int width = captionWidth(box.windowTitle()) - margins.left() - margins.right();
    if (const QScreen* screen = box.screen()) width = std::min(width, screen->availableGeometry().width() / 2);
    buttons->setMinimumWidth(width);
}

std::unique_ptr<QMessageBox> makeMessageBox(QWidget* owner, const QString& text, int style, const QString& caption) {
    auto box = std::make_unique<QMessageBox>(owner);
    box->setText(text);
    box->setWindowTitle(caption.isEmpty() ? programTitle : caption);
    box->setStandardButtons(QMessageBox::Ok);
    switch (style) {
    case StopIcon: box->setIcon(QMessageBox::Critical); break;
    case WarningIcon: box->setIcon(QMessageBox::Warning); break;
    case InformationIcon: box->setIcon(QMessageBox::Information); break;
    default: box->setIcon(QMessageBox::NoIcon); break;
    }
    box->setWindowModality(Qt::ApplicationModal);
    fitCaption(*box);
    return box;
}

void QtMessageBoxes::show(const QString& text, int style, const QString& caption) {
    makeMessageBox(m_owner, text, style, caption)->exec();
}

}  // namespace duxel::forms
