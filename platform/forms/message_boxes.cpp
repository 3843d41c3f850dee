#include "message_boxes.h"

#include <QMessageBox>

namespace duxel::forms {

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
    return box;
}

void QtMessageBoxes::show(const QString& text, int style, const QString& caption) {
    makeMessageBox(m_owner, text, style, caption)->exec();
}

}  // namespace duxel::forms
