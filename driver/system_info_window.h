// The system-information window FAB: the product's name, version and release,
// two lines on what the program does, and facts about the machine it runs on.
// Shown modal by ShowSystemInfo from the Help menu and from the About window.
#pragma once

#include <QDialog>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <array>
#include <optional>

class QFrame;
class QLabel;
class QPushButton;

namespace duxel::forms {
struct Services;
class SystemQueries;
}  // namespace duxel::forms

namespace duxel::driver {

inline const QString productName = QStringLiteral("DUXEL Transmission Line Analysis Code");
inline const QString productVersion = QStringLiteral("2.1");
inline const QString releaseYear = QStringLiteral("1996");
// The author's name, as the credits of the About window and the portrait show it.
inline const QString authorName = QStringLiteral("the author");

constexpr int infoLineCount = 15;

// Returns `text` with every "&" doubled, so that a label shows it as one
// ampersand instead of taking it for an access key.
QString DoubleAmpersands(const QString& text);

// Where the window opens, all in twips: near the owner's top left corner, moved
// back 30 twips inside the screen's right or bottom edge when it would pass it.
struct SystemInfoPlacement {
    QPoint owner;    // the owner's outer top left corner
    QSize window;    // the window's outer size
    QRect screen;    // the screen the owner is on
    int across = 0;  // the caption-bar button's height
    int down = 0;    // caption height plus menu-bar height
};
QPoint systemInfoPosition(const SystemInfoPlacement& placement);

class SystemInfoWindow : public QDialog {
    Q_OBJECT
public:
    explicit SystemInfoWindow(const forms::SystemQueries& queries, QWidget* parent = nullptr);

    // The loading: fills the system lines and removes those without a value.
    void load();
    // Fills the product's texts with the owner's icon, colours the window and
    // places it near `owner`; load() has run.
    void fill(QWidget* owner);

    // Hides line `index` and closes the gap: the lines below move up and the
    // window grows shorter by the height of line 0.
    void RemoveInfoLine(int index);

    QLabel* infoLine(int index) const { return m_lines[static_cast<std::size_t>(index)]; }
    // The window's inside height and a line's top, in twips.
    int heightInTwips() const { return m_height; }
    int lineTopInTwips(int index) const { return m_tops[static_cast<std::size_t>(index)]; }

private:
    void buildControls();
    void placeLine(int index);
    void sizeLineZero();
    void fillNames(bool removeNames);
    void setName(int index, const std::optional<QString>& text);
    void setFittedText(int index, const QString& text);

    const forms::SystemQueries& m_queries;
    std::array<QLabel*, infoLineCount> m_lines{};
    std::array<int, infoLineCount> m_tops{};
    std::array<int, infoLineCount> m_widths{};
    std::array<int, infoLineCount> m_heights{};
    int m_height = 0;
    QFrame* m_shape = nullptr;
    QLabel* m_icon = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_release = nullptr;
    QPushButton* m_ok = nullptr;
};

// Fills and places the system-information window with the facts the services'
// system queries give and shows it modal; returns once the user has closed it.
void ShowSystemInfo(QWidget* owner, const forms::Services& services);

}  // namespace duxel::driver
