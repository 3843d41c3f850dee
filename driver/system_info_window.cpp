/*
 * Shows facts about the machine in a column of fifteen labels and closes the gaps left by facts
 * that do not apply. The constructor lays out the labels with their placeholder texts, load()
 * replaces or removes them from the query results, and fill() adds the product texts, colours and
 * position. Tops, sizes and the window height are kept in twips beside the labels, so removing a
 * line is arithmetic on those arrays followed by a new placement. ShowSystemInfo runs the steps in
 * their required order.
 */
#include "system_info_window.h"

#include "form_effects.h"
#include "form_font.h"
#include "format_patterns.h"
#include "services.h"
#include "system_queries.h"
#include "twips.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace duxel::driver {

namespace {

constexpr int windowWidth = 7212, laidOutHeight = 3828;  // twips, the window's inside
// The longest registered name the window takes: a 30-character buffer less its closing NUL.
constexpr int nameBufferLength = 30;
const QColor lightGrey(192, 192, 192);

struct LineLayout {
    int left, top, width, height;
    const char* text;  // nullptr: a rule
};
constexpr LineLayout lineLayout[infoLineCount] = {
    {960, 840, 4272, 192, "Extra 1"},       {960, 1080, 4272, 252, "Extra 2"},
    {960, 1440, 4335, 30, nullptr},         {960, 1560, 4275, 255, "User Name"},
    {960, 1800, 4275, 255, "Company Name"}, {960, 2160, 4335, 30, nullptr},
    {960, 2280, 2175, 255, "Win Version"},  {960, 2520, 2295, 255, "Dos Version"},
    {960, 2760, 4335, 255, "Win Mode"},     {960, 3000, 2055, 255, "Memory:"},
    {3120, 3000, 2175, 255, "Memory"},      {960, 3240, 2055, 255, "Math Co-processor:"},
    {3120, 3240, 2175, 255, "Math Coproc"}, {960, 3480, 2055, 255, "System Resources:"},
    {3120, 3480, 2295, 255, "FSRs"},
};

void setBackground(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::Button, colour);
    widget->setPalette(palette);
    // Without this a child widget would not paint the palette's background itself.
    widget->setAutoFillBackground(true);
}

QString versionText(int major, int minor) {
    // The minor number is padded to two digits: 3 and 0 give "3.00", 6 and 22 give "6.22".
    return QString::number(major) + u'.' + forms::formatPattern(minor, QStringLiteral("00"));
}

// "Windows 3.10" (but "Windows 95") from the old platform's numbers; another
// system by its name and its own version text.
QString systemLine(const forms::SystemVersion& system) {
    // A release text wins over the numbers, so name "Linux" with release "6.1.0" gives "Linux
    // 6.1.0". The numbers are used only when it is empty.
    if (!system.release.isEmpty()) return system.name + u' ' + system.release;
    const QString line = system.name + u' ' + versionText(system.number.major, system.number.minor);
    return line == QStringLiteral("Windows 3.95") ? QStringLiteral("Windows 95") : line;
}

QString modeText(unsigned flags) {
    // The enhanced flag is tested first, so it decides when both flags are set; with neither the
    // answer is real mode.
    return flags & forms::enhancedModeFlag    ? QStringLiteral("386 Enhanced Mode")
           : flags & forms::protectedModeFlag ? QStringLiteral("Standard Mode")
                                              : QStringLiteral("Real Mode");
}

QRect twipsOf(const QRect& pixels) {
    return {forms::pixelsToTwips(pixels.x()), forms::pixelsToTwips(pixels.y()), forms::pixelsToTwips(pixels.width()),
            forms::pixelsToTwips(pixels.height())};
}

}  // namespace

QString DoubleAmpersands(const QString& text) {
    QString result = text;
    // Stepping by 2 skips the ampersand just inserted; a step of 1 would find it again and never
    // end. "A&B" has its match at 1, gets the second at 2, and the search goes on from 3.
    for (qsizetype p = result.indexOf(u'&'); p >= 0; p = result.indexOf(u'&', p + 2)) result.insert(p + 1, u'&');
    return result;
}

QPoint systemInfoPosition(const SystemInfoPlacement& at) {
    int left = at.owner.x() + at.across;
    int top = at.owner.y() + at.down;
    // Computed from x plus width because QRect::right() is one less than that.
    const int right = at.screen.x() + at.screen.width(), bottom = at.screen.y() + at.screen.height();
    // With a right edge of 28800 and a window 7300 wide, a left of 24270 would end at 31570, so it
    // becomes 28800 - 7330 = 21470. The left and top edges of the screen are not checked.
    if (left + at.window.width() > right) left = right - (at.window.width() + 30);
    if (top + at.window.height() > bottom) top = bottom - (at.window.height() + 30);
    return {left, top};
}

SystemInfoWindow::SystemInfoWindow(const forms::SystemQueries& queries, QWidget* parent)
    : QDialog(parent), m_queries(queries), m_height(laidOutHeight) {
    setObjectName(QStringLiteral("FAB"));
    setFont(forms::formFont());
    new forms::FormEffects(this);
    buildControls();
    forms::fixSizeInTwips(this, windowWidth, m_height);
}

void SystemInfoWindow::buildControls() {
    m_shape = forms::placed(new QFrame(this), "Shape1", {120, 120, 735, 735});
    m_shape->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_icon = forms::placed(new QLabel(this), "IconPicture", {240, 240, 480, 480});
    m_icon->setAlignment(Qt::AlignCenter);
    m_name = forms::placed(new QLabel(this), "NameLabel", {975, 75, 4275, 495});
    // The name and version stand on one line: the version is not wrapped off on its own.
    m_name->setAlignment(Qt::AlignCenter);
    m_release = forms::placed(new QLabel(this), "CoprLabel", {960, 540, 4275, 255});
    m_ok = forms::placed(new QPushButton(QStringLiteral("OK"), this), "CommandOK", {6276, 120, 735, 315});
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    for (int i = 0; i < infoLineCount; ++i) {
        const LineLayout& at = lineLayout[i];
        const auto k = static_cast<std::size_t>(i);
        m_lines[k] = forms::placed(new QLabel(at.text ? QString::fromLatin1(at.text) : QString(), this),
                                   QStringLiteral("OptLabel(%1)").arg(i), {at.left, at.top, at.width, at.height});
        if (!at.text) m_lines[k]->setFrameStyle(QFrame::Box | QFrame::Plain);
        m_tops[k] = at.top;
        m_widths[k] = at.width;
        m_heights[k] = at.height;
    }
    sizeLineZero();
}

void SystemInfoWindow::placeLine(int i) {
    const auto k = static_cast<std::size_t>(i);
    forms::placeInTwips(m_lines[k], {lineLayout[i].left, m_tops[k], m_widths[k], m_heights[k]});
}

// Line 0 sizes itself to its text: one line high, as wide as the text.
void SystemInfoWindow::sizeLineZero() {
    const QSize hint = m_lines[0]->sizeHint();
    m_widths[0] = forms::pixelsToTwips(hint.width());
    m_heights[0] = forms::pixelsToTwips(hint.height());
    placeLine(0);
}

// Indices stay as they are after a removal; only the tops below change. Each call moves the rest
// again, so a line must not be removed twice.
void SystemInfoWindow::RemoveInfoLine(int index) {
    m_lines[static_cast<std::size_t>(index)]->hide();
    const int d = m_heights[0];
    for (int j = index + 1; j < infoLineCount; ++j) {
        m_tops[static_cast<std::size_t>(j)] -= d;
        placeLine(j);
    }
    m_height -= d;
    forms::fixSizeInTwips(this, windowWidth, m_height);
}

void SystemInfoWindow::load() {
    const forms::SystemVersion system = m_queries.systemVersion();
    // The version as one number: 3.00 gives 300 and counts as older, 3.10 gives 310 and does not,
    // 6.1 gives 601.
    const bool older = system.number.major * 100 + system.number.minor < 310;
    fillNames(older);

    setFittedText(6, systemLine(system));
    if (const auto dos = m_queries.dosVersion())
        infoLine(7)->setText(QStringLiteral("DOS ") + versionText(dos->major, dos->minor));
    else RemoveInfoLine(7);

    const unsigned flags = m_queries.winFlags();
    // A processor name, where the system gives one, takes the place of the mode text.
    setFittedText(8, m_queries.processor().value_or(modeText(flags)));
    // The integer division drops a part kilobyte: 8000000 bytes give 7812, shown as "7,812 KB
    // Free", and 1023 bytes give 0.
    const auto kilobytes = static_cast<double>(m_queries.freeSpace() / 1024);
    infoLine(10)->setText(forms::formatPattern(kilobytes, QStringLiteral("#,###,##0")) + QStringLiteral(" KB Free"));
    infoLine(12)->setText(flags & forms::coprocessorFlag ? QStringLiteral("Present") : QStringLiteral("Absent"));

    const std::optional<int> resources = older ? std::nullopt : m_queries.freeSystemResources();
    if (resources) {
        infoLine(14)->setText(QString::number(*resources) + QStringLiteral("% Free"));
    } else {
        RemoveInfoLine(13);
        infoLine(14)->hide();
    }
}

// A text from the system, cut with an ellipsis where it would run past its line.
void SystemInfoWindow::setFittedText(int index, const QString& text) {
    QLabel* line = infoLine(index);
    // The width is the label's own in pixels, so the line has to be placed before its text is
    // fitted.
    line->setText(line->fontMetrics().elidedText(text, Qt::ElideRight, line->width()));
}

// Older systems have no registered names: the names and the rule above them go.
void SystemInfoWindow::fillNames(bool removeNames) {
    if (removeNames) {
        for (int i : {2, 3, 4}) RemoveInfoLine(i);
        return;
    }
    const std::optional<QString> user = m_queries.registeredString(forms::userNameString);
    const std::optional<QString> company = m_queries.registeredString(forms::companyNameString);
    // The rule goes only when both names are missing; with one name left it still separates
    // something.
    if (!user && !company) RemoveInfoLine(2);
    setName(3, user);
    setName(4, company);
}

// A blank string leaves the line as laid out; a string this system does not keep removes it.
void SystemInfoWindow::setName(int index, const std::optional<QString>& text) {
    if (!text) {
        RemoveInfoLine(index);
        return;
    }
    // Keeps at most 29 characters and then only what stands before the first NUL. The ampersands
    // are doubled afterwards, so the added ones do not count towards the 29.
    const QString loaded = text->left(nameBufferLength - 1).section(QChar(0), 0, 0);
    if (!loaded.isEmpty()) infoLine(index)->setText(DoubleAmpersands(loaded));
}

void SystemInfoWindow::fill(QWidget* owner) {
    setBackground(this, lightGrey);
    for (QWidget* w : std::initializer_list<QWidget*>{m_ok, m_name, m_release, m_icon, m_shape})
        setBackground(w, lightGrey);
    for (QLabel* line : m_lines) setBackground(line, lightGrey);

    SystemInfoPlacement at;
    // Without an owner the place is reckoned from the origin, and the icon label stays empty
    // further down.
    at.owner = owner ? twipsOf(owner->frameGeometry()).topLeft() : QPoint();
    at.window = twipsOf(frameGeometry()).size();
    const QScreen* screen = owner && owner->screen() ? owner->screen() : this->screen();
    at.screen = screen ? twipsOf(screen->geometry()) : QRect();
    at.across = forms::pixelsToTwips(m_queries.systemMetrics(forms::sizeButtonHeightMetric));
    at.down = forms::pixelsToTwips(m_queries.systemMetrics(forms::captionHeightMetric) +
                                   m_queries.systemMetrics(forms::menuBarHeightMetric));
    const QPoint position = systemInfoPosition(at);
    move(forms::twipsToPixels(position.x()), forms::twipsToPixels(position.y()));

    if (owner) m_icon->setPixmap(owner->windowIcon().pixmap(forms::twipsToPixels(480)));
    setWindowTitle(QStringLiteral("System Information for ") + productName);
    m_name->setText(productName + QStringLiteral(", Version ") + productVersion);
    m_release->setText(QStringLiteral("Released in ") + releaseYear + QStringLiteral(" by ") + authorName);
    infoLine(0)->setText(QStringLiteral("Program for analysis of transient EM field"));
    infoLine(1)->setText(QStringLiteral("coupling to a transmission line with vertical duxels."));
    sizeLineZero();
}

void ShowSystemInfo(QWidget* owner, const forms::Services& services) {
    // Parented to the modal window in front (the About window), so it opens over it.
    QWidget* front = QApplication::activeModalWidget();
    SystemInfoWindow window(services.system, front ? front : owner);
    // load() goes first because removed lines shorten the window, and fill() needs the final size
    // to keep it on the screen. fill() gets the owner, not the window in front, so position and
    // icon come from the owner.
    window.load();
    window.fill(owner);
    services.modal.show(window);
}

}  // namespace duxel::driver
