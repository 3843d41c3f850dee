// Message boxes: modal, one OK button, an icon chosen by the style number.
// Windows get the service at construction; tests replace it and read its calls.
#pragma once

#include <QString>

#include <memory>

class QMessageBox;
class QWidget;

namespace duxel::forms {

// The title a box shows when it is given no caption of its own.
inline const QString programTitle = QStringLiteral("DUXELWIN");

enum MessageStyle : int { StopIcon = 16, WarningIcon = 48, InformationIcon = 64 };

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Returns once the user has closed the box. An empty caption shows programTitle.
    virtual void show(const QString& text, int style, const QString& caption = {}) = 0;
};

// The width in pixels that `caption` needs in a window's title bar: the caption
// in the title font, and room for the frame's boxes beside it.
int captionWidth(const QString& caption);

// Keeps `box` at least as wide as its caption needs (captionWidth), within half
// the screen. Call it once the box has its caption and buttons.
void fitCaption(QMessageBox& box);

// The box as the program shows it (not yet shown), owned by the caller.
std::unique_ptr<QMessageBox> makeMessageBox(QWidget* owner, const QString& text, int style, const QString& caption);

class QtMessageBoxes : public MessageBoxes {
public:
    explicit QtMessageBoxes(QWidget* owner = nullptr) : m_owner(owner) {}
    void setOwner(QWidget* owner) { m_owner = owner; }
    void show(const QString& text, int style, const QString& caption = {}) override;

private:
    QWidget* m_owner;
};

}  // namespace duxel::forms
