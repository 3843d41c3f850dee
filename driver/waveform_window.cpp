#include "waveform_window.h"

#include "entry_box.h"
#include "form_font.h"
#include "number_text.h"
#include "twips.h"

#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include <cmath>
#include <numbers>

namespace duxel::driver {
namespace {

using forms::textToNumber;

const QString windowCaption = QStringLiteral("Define Transient Waveform ...");
const QString parameterErrorCaption = QStringLiteral("Waveform Parameter Error");
const QString fileErrorCaption = QStringLiteral("Waveform File Error");
const QString t0Caption = QStringLiteral("Time (t0)  (in ns)");
const QString rateCaption = QStringLiteral("Parameter a (in 1/ns)");

// What a waveform button sets: the name, and per box its caption and default (no caption: hidden).
struct WaveformRow {
    // A null caption means the box is unused; an empty one means the shared caption. The two must
    // not be swapped, because chooseWaveform hides a box by testing for null.
    const char* button;
    const char* title;
    std::array<const char*, 4> captions;
    std::array<double, 4> defaults;
};

// The rows stand in the order of WaveformType from Delta on, and the equations below follow the
// same order. Adding or moving a type means changing the enum, this table and the equations
// together.
const std::array<WaveformRow, 6>& waveformRows() {
    static const std::array<WaveformRow, 6> rows{{
        {"Delta Function", "Delta function", {"", "Weight A", nullptr, nullptr}, {0, 1, 0, 0}},
        {"Pulse Function", "Step function", {"", "Time (t1)  (in ns)", "Peak A", nullptr}, {0, 10, 1, 0}},
        {"Single Exponential", "Single exponential", {"", "Peak A", "", nullptr}, {0, 1, 0.1, 0}},
        {"Double Exponential", "Double exponential", {"", "Peak A", "", "Parameter b (in 1/ns)"}, {0, 1, 0.075, 1}},
        {"Damped Sine", "Damped sine", {"", "Peak A", "", "F (GHz)"}, {0, 1, 0.1, 0.1}},
        {"Damped Cosine", "Damped cosine", {"", "Peak A ", "", "F (GHz)"}, {0, 1, 0.1, 0.1}},
    }};
    return rows;
}

// The enum starts at 1 for Delta, hence the subtraction. For None the index wraps to a huge value
// and at() throws std::out_of_range, so a type must have been chosen.
const WaveformRow& rowOf(WaveformType type) { return waveformRows().at(static_cast<int>(type) - 1); }

// An empty caption in the table stands for the two captions every type shares.
QString captionOf(const WaveformRow& row, int box) {
    const QString caption = QLatin1String(row.captions[box]);
    if (!caption.isEmpty()) return caption;
    return box == 0 ? t0Caption : rateCaption;
}

const char* const equations[6] = {
    "f(t) = A &middot; &delta;(t &minus; t<sub>0</sub>)",
    "f(t) = A &middot; [U(t &minus; t<sub>0</sub>) &minus; U(t &minus; t<sub>1</sub>)]",
    "f(t) = A &middot; exp(&minus;a(t &minus; t<sub>0</sub>))",
    "f(t) = A &middot; &Gamma; &middot; [exp(&minus;a(t &minus; t<sub>0</sub>))<br>&minus; exp(&minus;b(t &minus; t<sub>0</sub>))]",
    "f(t) = A &middot; &Gamma; &middot; exp(&minus;a(t &minus; t<sub>0</sub>))<br>&middot; sin(2&pi;f(t &minus; t<sub>0</sub>))",
    "f(t) = A &middot; exp(&minus;a(t &minus; t<sub>0</sub>))<br>&middot; cos(2&pi;f(t &minus; t<sub>0</sub>))",
};

// The shape over x in [0, 1], scaled to peak at 1; the step lies at x0.
double shapeAt(WaveformType type, double x) {
    constexpr double x0 = 0.2;
    const double d = x - x0;
    switch (type) {
    case WaveformType::Pulse: return d >= 0 && x <= 0.7 ? 1 : 0;
    case WaveformType::SingleExponential: return d >= 0 ? std::exp(-5 * d) : 0;
    case WaveformType::DoubleExponential: return d > 0 ? 1.45 * (std::exp(-3 * d) - std::exp(-30 * d)) : 0;
    case WaveformType::DampedSine: return d >= 0 ? 1.2 * std::exp(-3 * d) * std::sin(6 * std::numbers::pi * d) : 0;
    case WaveformType::DampedCosine: return d >= 0 ? std::exp(-3 * d) * std::cos(6 * std::numbers::pi * d) : 0;
    default: return 0;
    }
}

// Layout, twips. The panel fills the left part; the right part holds the two groups.
constexpr int clientWidth = 8880, clientHeight = 5520;
constexpr QRect panelPlace(120, 120, 4320, 5280);
constexpr int buttonLeft[2] = {180, 2220}, buttonTop0 = 480, buttonStep = 1020, buttonWidth = 1920, buttonHeight = 960;
constexpr int groupLeft = 4680, groupWidth = 4080, captionLeft = 4800, captionWidth = 2400, boxLeft = 7320,
              boxWidth = 1440, rowHeight = 315, rowStep = 420;
constexpr int timeGroupTop = 120, parameterGroupTop = 1920;

}  // namespace

// ---- picture buttons ----

QPixmap waveformPicture(WaveformType type, QSize size) {
    QPixmap picture(size);
    // A new QPixmap has undefined contents, so it must be filled before anything is painted on it.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool oscillates = type == WaveformType::DampedSine || type == WaveformType::DampedCosine;
    // Two pixels stay free on each side so that the thick pen is not cut off. The oscillating
    // shapes swing both ways and get their base line at mid-height; the others get it near the
    // bottom and use most of the height.
    const double w = size.width() - 4, h = size.height() - 4;
    const double base = 2 + (oscillates ? h / 2 : h * 0.9), height = oscillates ? h * 0.45 : h * 0.85;
    painter.setPen(QPen(Qt::darkGray, 1));
    painter.drawLine(QPointF(2, base), QPointF(2 + w, base));
    painter.setPen(QPen(QColor(0, 0, 160), 2));
    if (type == WaveformType::Delta) {
        const double x = 2 + 0.3 * w, top = base - height;
        painter.drawLine(QPointF(x, base), QPointF(x, top));
        painter.drawLine(QPointF(x - 4, top + 5), QPointF(x, top));
        painter.drawLine(QPointF(x + 4, top + 5), QPointF(x, top));
        return picture;
    }
    // Sampled finely enough that the steps of the pulse and exponential stand upright.
    QPainterPath path;
    constexpr int steps = 400;
    for (int i = 0; i <= steps; ++i) {
        const double x = double(i) / steps;
        // Pixel rows count downwards, so a positive value is subtracted from the base line to
        // appear above it.
        const QPointF point(2 + x * w, base - height * shapeAt(type, x));
        if (i == 0) path.moveTo(point);
        else path.lineTo(point);
    }
    painter.drawPath(path);
    return picture;
}

PictureButton::PictureButton(WaveformType type, const QString& caption, QWidget* parent) : QToolButton(parent) {
    setText(caption);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    const QSize pictureSize(forms::twipsToPixels(1200), forms::twipsToPixels(480));
    setIcon(QIcon(waveformPicture(type, pictureSize)));
    setIconSize(pictureSize);
    // Strong focus lets the button take the focus by click as well as by Tab, and keyPressEvent
    // needs a focused button to act on Enter.
    setFocusPolicy(Qt::StrongFocus);
}

// ---- the window ----

WaveformWindow::WaveformWindow(const forms::Services& services, DriverState& state, QWidget* parent,
                               const QString& directory)
    : QDialog(parent), m_services(services), m_state(state), m_directory(directory) {
    setObjectName(QStringLiteral("waveform"));
    setFont(forms::formFont());
    forms::fixSizeInTwips(this, clientWidth, clientHeight);
    buildPanel();
    buildBoxes();
}

void WaveformWindow::buildPanel() {
    auto* panel = forms::placed(new QFrame(this), "MhThreed1", panelPlace);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(3);
    const int inner = panelPlace.width() - 240;
    forms::placed(new QLabel(QStringLiteral("Select Desired Waveform"), panel), "Label1", {120, 150, inner, 285})
        ->setAlignment(Qt::AlignCenter);
    for (int i = 0; i < 6; ++i) {
        const auto type = static_cast<WaveformType>(i + 1);
        auto* button = forms::placed(new PictureButton(type, QLatin1String(waveformRows()[i].button), panel),
                                     QStringLiteral("MhCommand%1").arg(i + 1),
                                     {buttonLeft[i % 2], buttonTop0 + buttonStep * (i / 2), buttonWidth, buttonHeight});
        connect(button, &QToolButton::clicked, this, [this, type] { chooseWaveform(type); });
    }
    forms::placed(new QLabel(QStringLiteral("Equation"), panel), "Label11", {120, 3600, inner, 285})
        ->setAlignment(Qt::AlignCenter);
    for (int i = 0; i < 6; ++i) {
        QLabel* picture = forms::placed(new QLabel(QLatin1String(equations[i]), panel),
                                        QStringLiteral("Image%1").arg(i + 1), {120, 3930, inner, 1200});
        picture->setTextFormat(Qt::RichText);
        picture->setWordWrap(true);
        picture->setAlignment(Qt::AlignCenter);
        picture->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        m_equations[i] = picture;
    }
}

void WaveformWindow::buildBoxes() {
    auto heading = [this](const char* name, const char* text, int top) {
        QLabel* l = forms::placed(new QLabel(QLatin1String(text), this), name, {groupLeft, top, groupWidth, 300});
        l->setAlignment(Qt::AlignCenter);
        l->setFrameStyle(QFrame::Panel | QFrame::Raised);
    };
    auto rowTop = [](int groupTop, int row) { return groupTop + 420 + rowStep * row; };
    heading("Label9", "  Time Window Parameters  ", timeGroupTop);
    const char* timeCaptions[3][2] = {
        {"Label2", "Minimum Time (in ns)"}, {"Label3", "Maximum Time (in ns)"}, {"Label4", "No. of Points"}};
    for (int row = 0; row < 3; ++row)
        forms::placed(new QLabel(QLatin1String(timeCaptions[row][1]), this), timeCaptions[row][0],
                      {captionLeft, rowTop(timeGroupTop, row), captionWidth, rowHeight});
    m_minimumTime = forms::placed(new QLineEdit(this), "Text1",
                                  {boxLeft, rowTop(timeGroupTop, 0), boxWidth, rowHeight});
    m_maximumTime = forms::placed(new QLineEdit(this), "Text2",
                                  {boxLeft, rowTop(timeGroupTop, 1), boxWidth, rowHeight});
    m_count = forms::placed(new QComboBox(this), "Combo1",
                            {boxLeft, rowTop(timeGroupTop, 2) - 15, boxWidth, rowHeight + 30});
    m_count->setEditable(true);
    m_count->setInsertPolicy(QComboBox::NoInsert);
    m_count->setCompleter(nullptr);  // an inline completion would turn a typed "1" into "16384"

    heading("Label10", "  Waveform Parameters  ", parameterGroupTop);
    for (int i = 0; i < 4; ++i) {
        const int top = rowTop(parameterGroupTop, i);
        m_captions[i] = forms::placed(new QLabel(this), QStringLiteral("Label%1").arg(i + 5),
                                      {captionLeft, top, captionWidth, rowHeight});
        m_parameters[i] = forms::placed(new QLineEdit(this), QStringLiteral("Text%1").arg(i + 4),
                                        {boxLeft, top, boxWidth, rowHeight});
    }
    m_cancel = forms::placed(new QPushButton(QStringLiteral("Cancel"), this), "Command2", {5880, 4800, 1320, 480});
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_ok = forms::placed(new QPushButton(QStringLiteral("OK"), this), "Command1", {7440, 4800, 1320, 480});
    connect(m_ok, &QPushButton::clicked, this, &WaveformWindow::acceptWaveform);
    installKeyRules();
    // The focus chain follows the entries top to bottom, then the buttons.
    QWidget* chain[] = {m_minimumTime,   m_maximumTime, m_count, m_parameters[0], m_parameters[1], m_parameters[2],
                        m_parameters[3], m_cancel,      m_ok};
    for (size_t i = 0; i + 1 < std::size(chain); ++i) setTabOrder(chain[i], chain[i + 1]);
}

void WaveformWindow::load() {
    for (QLabel* picture : m_equations) picture->hide();
    for (int i = 0; i < 4; ++i) {
        m_parameters[i]->hide();
        m_captions[i]->clear();
    }
    // Clearing first keeps a repeated load from listing the counts twice.
    m_count->clear();
    // Halving down to 32 turns a limit of 16384 into ten entries: 16384, 8192 and so on to 32.
    for (int n = waveformCountLimit; n >= 32; n /= 2) m_count->addItem(QString::number(n));
    setWindowTitle(windowCaption);
    m_title.clear();
    m_minimumTime->setText(forms::boxText(textToNumber(u"0")));
    m_maximumTime->setText(forms::boxText(textToNumber(u"1000")));
    // Set after the items are added, because the first item added to an empty combo box becomes
    // current and puts its own text in the edit field.
    m_count->setEditText(QStringLiteral("2048"));
}

void WaveformWindow::chooseWaveform(WaveformType type) {
    m_type = type;
    const WaveformRow& row = rowOf(type);
    for (int i = 0; i < 4; ++i) {
        const bool used = row.captions[i] != nullptr;
        // Choosing a type overwrites the used boxes with its defaults, even when the same button
        // is clicked again. A hidden box keeps its old text: after the double exponential, the
        // single exponential still has the old b in the fourth box, which its calculation does not
        // use.
        if (used) m_parameters[i]->setText(forms::boxText(row.defaults[i]));
        m_captions[i]->setText(used ? captionOf(row, i) : QString());
        m_parameters[i]->setVisible(used);
        m_captions[i]->setVisible(used);
    }
    for (QLabel* picture : m_equations) picture->hide();
    m_title = QLatin1String(row.title);
    m_equations[static_cast<int>(type) - 1]->show();
    // With the focus on OK, a plain Enter accepts the defaults through keyPressEvent.
    m_ok->setFocus();
}

// Hands over the texts unparsed, hidden boxes included; conversion to seconds and the strict check
// of the count happen in deriveWaveformSampling.
WaveformDefinition WaveformWindow::definition() const {
    WaveformDefinition d;
    d.type = m_type;
    d.caseTitle = m_title;
    d.minimumTime = m_minimumTime->text();
    d.maximumTime = m_maximumTime->text();
    d.countText = m_count->currentText();
    for (int i = 0; i < 4; ++i) d.parameters[i] = m_parameters[i]->text();
    return d;
}

// ---- OK ----

void WaveformWindow::refuse(const QString& text, const QString& caption, QWidget* focus) {
    m_services.messages.show(text, forms::WarningIcon, caption);
    if (focus) focus->setFocus();
}

bool WaveformWindow::checkEntries() {
    if (m_type == WaveformType::None) {
        refuse(QStringLiteral("There is no waveform type selected.  Please enter the desired waveform"),
               QStringLiteral("Waveform Selection Error"), nullptr);
        return false;
    }
    const double minimum = textToNumber(m_minimumTime->text()), maximum = textToNumber(m_maximumTime->text());
    if (maximum <= minimum) {
        refuse(
            QStringLiteral("The minimum time cannot be greater than or equal to the maximum time.  Change the value."),
            QStringLiteral("Time Window Parameter Error"), m_minimumTime);
        return false;
    }
    const double t0 = textToNumber(m_parameters[0]->text());
    if (t0 > maximum || t0 < minimum) {
        refuse(QStringLiteral("The waveform time t0 must lie between the set minimum and maximum times of the time "
                              "window.  Change the value."),
               parameterErrorCaption, m_parameters[0]);
        return false;
    }
    const double count = textToNumber(m_count->currentText());
    if (count <= 1) {
        refuse(QStringLiteral("The minimum number of points in the waveform is two.  Change the value."),
               parameterErrorCaption, m_count);
        return false;
    }
    if (count > waveformCountLimit) {
        const QString limit = forms::numberText(waveformCountLimit);
        m_services.messages.show(QStringLiteral("The maximum number of points in the waveform is") + limit +
                                     QStringLiteral(".  The program continues with this value."),
                                 forms::WarningIcon, parameterErrorCaption);
        m_count->setEditText(limit);
        m_count->setFocus();
        return false;
    }
    return true;
}

void WaveformWindow::acceptWaveform() {
    if (!checkEntries()) return;
    const WaveformWriteResult result = WriteExcitationWaveform(definition(), m_directory);
    if (!result.written) {
        // The file was left as it was: the case keeps its title and the user corrects
        // the entry, or frees the disk and presses OK again. A failed write shows the stop icon.
        if (result.fileFailed) m_services.messages.show(result.problem, forms::StopIcon, fileErrorCaption);
        else m_services.messages.show(result.problem, forms::WarningIcon, parameterErrorCaption);
        return;
    }
    m_state.caseTitle = m_title;
    accept();
}

// ---- keys ----

QWidget* WaveformWindow::enterTarget(QWidget* box) const {
    auto shownOrOk = [this](QWidget* next) -> QWidget* { return next->isVisibleTo(this) ? next : m_ok; };
    if (box == m_maximumTime) return m_count;
    for (int i = 0; i < 3; ++i)
        if (box == m_parameters[i]) return i == 0 ? m_parameters[1] : shownOrOk(m_parameters[i + 1]);
    return m_ok;
}

// The minimum time has no key rule. Each key typed into the count box moves the
// focus to t0 and still goes into the count box; while no waveform is chosen,
// t0 is hidden and the focus stays. The other boxes take numbers, "-" only
// the parameters after t0.
void WaveformWindow::installKeyRules() {
    forms::EntryBoxRules count;
    count.keys = forms::EntryBoxRules::Keys::Any;
    count.typed = [this] {
        if (m_parameters[0]->isVisibleTo(this)) m_parameters[0]->setFocus();
    };
    forms::installEntryRules(m_count, count, m_services.beeper);
    for (QLineEdit* box : {m_maximumTime, m_parameters[0], m_parameters[1], m_parameters[2], m_parameters[3]}) {
        forms::EntryBoxRules rules;
        if (box != m_maximumTime && box != m_parameters[0]) rules.minusAccepted = [] { return true; };
        rules.enter = [this, box] { enterTarget(box)->setFocus(); };
        forms::installEntryRules(box, rules, m_services.beeper);
    }
}

// Enter clicks the button that has the focus and nothing else: no button stands
// in for a box that lets Enter through.
void WaveformWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto* button = qobject_cast<QAbstractButton*>(focusWidget())) button->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace duxel::driver
