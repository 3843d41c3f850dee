// The portrait window kov: a picture of the author, shown modal from the
// About window for six seconds, after which the window closes itself.
#pragma once

#include <QDialog>

class QTimer;

namespace duxel::driver {

class PortraitWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int shownMilliseconds = 6000;

    explicit PortraitWindow(QWidget* parent = nullptr);
    // The loading: sizes the window to its picture and starts Timer1.
    void load();
    QTimer& timer() { return *m_timer; }

private:
    QWidget* m_picture = nullptr;
    QTimer* m_timer = nullptr;
};

}  // namespace duxel::driver
