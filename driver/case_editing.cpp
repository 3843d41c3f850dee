// Case parameter editing on the main window: the default case, the one-value
// edit opened from the hot-spots, the data tabs with their eleven boxes, and
// the key and focus rules of those boxes.
#include "case_editing.h"

#include "beep.h"
#include "failure.h"
#include "format_patterns.h"
#include "geometry_diagram.h"
#include "mainmenu.h"
#include "number_text.h"
#include "twips.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>
#include <utility>

namespace duxel::driver {

// ---- the tables ----

namespace {

struct KeyName {
    const char* key;
    CaseParameter parameter;
};
constexpr KeyName keyNames[caseParameterCount] = {
    {"xl", CaseParameter::L},     {"h", CaseParameter::h},       {"a", CaseParameter::a},
    {"zo", CaseParameter::zo},    {"r1", CaseParameter::R1},     {"r2", CaseParameter::R2},
    {"psi", CaseParameter::psi},  {"phi", CaseParameter::phi},   {"alpha", CaseParameter::alpha},
    {"sigma", CaseParameter::sigma}, {"eps", CaseParameter::eps},
};

constexpr HotSpotEntry hotSpots[hotSpotCount] = {
    {"r2", "Load resistance R2 (in Ohms):"},
    {"h", "Line height h (in m):"},
    {"xl", "Line length L (in m):"},
    {"zo", "Observation location Zo ( in m):"},
    {"r1", "Load resistance R1 (in Ohms):"},
    {"sigma", "Earth conductivity (in S/m):"},
    {"", ""},  // Image7: the incident waveform
    {"h", "Line height h (in m):"},
    {"eps", "Relative dielectric constant:"},
    {"psi", "Elevation angle of incidence (in deg.):"},
    {"phi", "Aximuthal angle of incidence (in deg.):"},
    {"a", "Conductor radius (in cm):"},
    {"alpha", "Polarization angle (in deg.):"},
};

using P = CaseParameter;
const std::array<ParameterBox, parameterBoxCount> boxes = {{
    {"Text3", P::L, 0, "Line length  L  (in m) -->", nullptr, false, -1, "Text5"},
    {"Text5", P::h, 0, "Line height  h  (in m) -->", nullptr, false, -1, "Text7"},
    {"Text7", P::a, 0, "Line radius  a  (in cm) -->", nullptr, false, 1, "Text9"},
    {"Text9", P::R1, 1, "Load resistance R1 (in Ohms) -->", nullptr, false, -1, "Text11"},
    {"Text11", P::R2, 1, "Load resistance R2 (in Ohms) -->", nullptr, false, 2, "Text41"},
    {"Text41", P::sigma, 2, "Earth conductivity (in S/m ) -->", nullptr, false, -1, "Text42"},
    {"Text42", P::eps, 2, "Relative dielectric constant  -->", u"\u03b5", false, 3, "Text18"},
    {"Text18", P::psi, 3, "Vertical angle     -->", u"\u03c8", false, -1, "Text20"},
    {"Text20", P::phi, 3, "Azimuthal angle     -->", u"\u03c6", true, -1, "Text13"},
    {"Text13", P::alpha, 3, "Polarization angle     -->", u"\u03b1", true, 4, "Text15"},
    {"Text15", P::zo, 4, "zo  -->", nullptr, false, -1, "Command6"},  // focus only, no click
}};

const std::array<const char*, parameterBoxCount> acceptSequence = {
    "Text3", "Text5", "Text7", "Text9", "Text11", "Text18", "Text20", "Text13", "Text41", "Text42", "Text15"};

const std::array<PageNote, 2> notes = {{
    {1, "For a matched load impedance, set the load resistance to a negative value."},
    {4, "Location of observation point along the vertical duxel at load #2"},
}};

}  // namespace

std::optional<CaseParameter> parameterForKey(const QString& key) {
    for (const KeyName& k : keyNames)
        if (key == QLatin1String(k.key)) return k.parameter;
    return std::nullopt;
}

const HotSpotEntry& hotSpotEntry(int n) { return hotSpots[n - 1]; }

bool oneValueEditAcceptsMinus(const QString& key) {
    for (const char* k : {"alpha", "r2", "phi", "r1"})
        if (key == QLatin1String(k)) return true;
    return false;
}

const std::array<ParameterBox, parameterBoxCount>& parameterBoxes() { return boxes; }

const ParameterBox* parameterBox(const QString& name) {
    for (const ParameterBox& b : boxes)
        if (name == QLatin1String(b.name)) return &b;
    return nullptr;
}

const std::array<const char*, parameterBoxCount>& acceptOrder() { return acceptSequence; }

const std::array<PageNote, 2>& pageNotes() { return notes; }

KeyOutcome filterKey(int code, bool minusAccepted) {
    if (code == backspaceCode) return KeyOutcome::Pass;
    if (code == '-' && minusAccepted) return KeyOutcome::Pass;
    if (code == '.') return KeyOutcome::Pass;
    if (code == enterCode) return KeyOutcome::Enter;
    if (code < '0' || code > '9') return KeyOutcome::DropWithBeep;
    return KeyOutcome::Pass;
}

QString boxTextOf(const CaseValue& value) {
    return value.isText() ? value.heldText() : forms::boxText(value.toNumber());
}

QString oneValueTextOf(CaseParameter parameter, const CaseValue& value) {
    if (parameter != CaseParameter::sigma) return boxTextOf(value);
    try {
        return forms::formatPattern(value.toNumber(), QStringLiteral("0.00e+00"));
    } catch (const forms::Failure&) {
        return value.heldText();  // a text from a file that is no number is shown as it stands
    }
}

CaseValue storedValueOf(const QString& boxText) { return CaseValue::number(forms::textToNumber(boxText)); }

// ---- the boxes on the window ----

namespace {

// Row r of a page, in twips inside the page: label right-aligned against
// its box, with room for a Greek letter between them.
constexpr int rowTop0 = 480, rowStep = 600, rowHeight = 288;
constexpr int labelLeft = 120, letterLeft = 3180, letterWidth = 240, boxLeft = 3480, boxWidth = 1200;

// Focus changes that come from the window system (another window activated,
// a menu opened) move no focus inside this window: the box keeps its edit.
bool windowLevelFocusChange(const QFocusEvent* event) {
    return event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
}

}  // namespace

std::optional<int> typedCode(const QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return enterCode;
    case Qt::Key_Backspace: return backspaceCode;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete: return std::nullopt;
    default: break;
    }
    // A Ctrl letter types its control character (Ctrl+V is 22), which the key
    // rules refuse: no shortcut can put a letter into a box.
    if (event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) {
        if (event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z) return event.key() - Qt::Key_A + 1;
        return std::nullopt;
    }
    const QString text = event.text();
    if (text.isEmpty()) return std::nullopt;
    // More than one character (a surrogate pair, a composed key) is no digit.
    return text.size() == 1 ? int(text.at(0).unicode()) : 0xfffd;
}

namespace {

QLabel* pageLabel(QWidget* page, const QString& name, const QString& text, QRect twips) {
    auto* label = new QLabel(text, page);
    label->setObjectName(name);
    forms::placeInTwips(label, twips.x(), twips.y(), twips.width(), twips.height());
    return label;
}

}  // namespace

void Mainmenu::buildCaseEditing() {
    m_text1 = findChild<QLineEdit*>(QStringLiteral("Text1"));
    m_label1 = findChild<QLabel*>(QStringLiteral("Label1"));
    m_finished = findChild<QPushButton*>(QStringLiteral("Command6"));
    m_text1->installEventFilter(this);

    int rows[5] = {};
    for (const ParameterBox& b : parameterBoxes()) {
        QWidget* page = m_tabs->widget(b.page);
        const int top = rowTop0 + rowStep * rows[b.page]++;
        const QString name = QLatin1String(b.name);
        const int labelRight = b.letter ? letterLeft : boxLeft - 60;
        QLabel* label = pageLabel(page, name + QStringLiteral("Label"), QLatin1String(b.label),
                                  {labelLeft, top, labelRight - labelLeft, rowHeight});
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (b.letter) {
            // The letters stood in a symbol font; Unicode has them in every font.
            QLabel* letter = pageLabel(page, name + QStringLiteral("Letter"), QString::fromUtf16(b.letter),
                                       {letterLeft, top, letterWidth, rowHeight});
            letter->setAlignment(Qt::AlignCenter);
        }
        auto* box = new QLineEdit(page);
        box->setObjectName(name);
        forms::placeInTwips(box, boxLeft, top, boxWidth, rowHeight);
        box->installEventFilter(this);
    }
    for (const PageNote& n : pageNotes()) {
        const int top = rowTop0 + rowStep * rows[n.page];
        QLabel* note = pageLabel(m_tabs->widget(n.page), QStringLiteral("Page%1Note").arg(n.page),
                                 QLatin1String(n.text), {labelLeft, top, 5400, 2 * rowHeight});
        note->setWordWrap(true);
    }
}

void Mainmenu::SetDefaultCase() {
    storeOpenEdits();
    m_tabs->hide();  // a box that loses the focus here stores; the default case follows
    // Finished goes with its pages: over the default case it would bring back the boxes' old values.
    m_finished->hide();
    m_state.applyDefaultCase();
    m_text1->clear();
    m_text1->hide();
    m_selectedParameter.clear();
}

void Mainmenu::ShowCaseTabs() {
    storeOpenEdits();
    m_tabs->show();
    m_finished->show();
    for (const ParameterBox& b : parameterBoxes())
        findChild<QLineEdit*>(QLatin1String(b.name))->setText(boxTextOf(m_state.parameter(b.parameter)));
    m_tabs->setCurrentIndex(0);
    findChild<QLineEdit*>(QStringLiteral("Text3"))->setFocus();
}

void Mainmenu::AcceptCaseTabs() {
    storeOpenEdits();
    for (const char* name : acceptOrder()) storeBox(findChild<QLineEdit*>(QLatin1String(name)));
    m_finished->hide();
    m_tabs->hide();
}

void Mainmenu::HotSpotClick(int number) {
    if (number < 1 || number > hotSpotCount) return;
    storeOpenEdits();  // a value typed for the last hot-spot is kept before the edit switches
    if (number == waveformHotSpot) {
        DefineWaveforms();
        return;
    }
    const HotSpotEntry& spot = hotSpotEntry(number);
    const CaseParameter parameter = *parameterForKey(QLatin1String(spot.key));
    m_selectedParameter = QLatin1String(spot.key);
    m_text1->setText(oneValueTextOf(parameter, m_state.parameter(parameter)));
    m_text1->show();
    m_text1->setFocus();
    m_label1->setText(QLatin1String(spot.caption));
    m_label1->show();
}

void Mainmenu::storeOpenEdits() {
    if (!m_selectedParameter.isEmpty()) endOneValueEdit();
    // Menu commands leave the focus where it is: a parameter box being typed in keeps its value too.
    if (auto* box = qobject_cast<QLineEdit*>(focusWidget()); box && box->isVisible() && parameterBox(box->objectName()))
        storeBox(box);
}

void Mainmenu::endOneValueEdit() {
    // Cleared first: hiding Text1 while it has the focus brings its focus-out back here.
    const QString key = std::exchange(m_selectedParameter, QString());
    m_text1->hide();
    m_label1->hide();
    if (const auto parameter = parameterForKey(key)) m_state.parameter(*parameter) = storedValueOf(m_text1->text());
}

void Mainmenu::storeBox(QLineEdit* box) {
    m_state.parameter(parameterBox(box->objectName())->parameter) = storedValueOf(box->text());
}

bool Mainmenu::filterBoxKey(QLineEdit* box, QKeyEvent* event) {
    const std::optional<int> code = typedCode(*event);
    if (!code) return false;
    const ParameterBox* row = box == m_text1 ? nullptr : parameterBox(box->objectName());
    const bool minus = row ? row->minusAccepted : oneValueEditAcceptsMinus(m_selectedParameter);
    switch (filterKey(*code, minus)) {
    case KeyOutcome::Pass: return false;
    case KeyOutcome::DropWithBeep: forms::beep(); return true;
    case KeyOutcome::Enter: break;
    }
    if (!row) {
        m_picture->setFocus();  // ends the one-value edit through Text1's focus-out
        return true;
    }
    if (row->enterPage >= 0) m_tabs->setCurrentIndex(row->enterPage);
    if (auto* next = findChild<QWidget*>(QLatin1String(row->enterFocus))) next->setFocus();
    return true;
}

bool Mainmenu::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box || (box != m_text1 && !parameterBox(box->objectName()))) return QMainWindow::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        return filterBoxKey(box, static_cast<QKeyEvent*>(event));
    case QEvent::FocusIn: {
        if (windowLevelFocusChange(static_cast<QFocusEvent*>(event))) break;
        // Set before the box's own focus-in, whose select-all on Tab keeps a selection that stands.
        // Selected backwards, so a narrow box shows the start of its text.
        const int length = int(std::min<qsizetype>(10, box->text().size()));
        box->setCursorPosition(length);
        box->cursorBackward(true, length);
        break;
    }
    case QEvent::FocusOut:
        if (windowLevelFocusChange(static_cast<QFocusEvent*>(event))) break;
        if (box == m_text1) endOneValueEdit();
        else storeBox(box);
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace duxel::driver
