// Case parameter editing on the main window: the default case, the one-value
// edit opened from the hot-spots, the data tabs with their eleven boxes, and
// the key and focus rules of those boxes.
#include "case_editing.h"

#include "entry_box.h"
#include "failure.h"
#include "format_patterns.h"
#include "geometry_diagram.h"
#include "mainmenu.h"
#include "number_text.h"
#include "twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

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
    {"xl", CaseParameter::L},        {"h", CaseParameter::h},     {"a", CaseParameter::a},
    {"zo", CaseParameter::zo},       {"r1", CaseParameter::R1},   {"r2", CaseParameter::R2},
    {"psi", CaseParameter::psi},     {"phi", CaseParameter::phi}, {"alpha", CaseParameter::alpha},
    {"sigma", CaseParameter::sigma}, {"eps", CaseParameter::eps},
};

// The captions are kept letter for letter, "Aximuthal" included.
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

}  // namespace

void Mainmenu::buildCaseEditing() {
    m_text1 = findChild<QLineEdit*>(QStringLiteral("Text1"));
    m_label1 = findChild<QLabel*>(QStringLiteral("Label1"));
    m_finished = findChild<QPushButton*>(QStringLiteral("Command6"));
    forms::EntryBoxRules oneValue;
    oneValue.minusAccepted = [this] { return oneValueEditAcceptsMinus(m_selectedParameter); };
    oneValue.enter = [this] { m_picture->setFocus(); };  // ends the edit through Text1's focus-out
    oneValue.selectFirstTen = true;
    oneValue.focusOut = [this] { endOneValueEdit(); };
    forms::installEntryRules(m_text1, oneValue, m_services.beeper);

    int rows[5] = {};
    for (const ParameterBox& b : parameterBoxes()) {
        QWidget* page = m_tabs->widget(b.page);
        const int top = rowTop0 + rowStep * rows[b.page]++;
        const QString name = QLatin1String(b.name);
        const int labelRight = b.letter ? letterLeft : boxLeft - 60;
        forms::placed(new QLabel(QLatin1String(b.label), page), name + QStringLiteral("Label"),
                      {labelLeft, top, labelRight - labelLeft, rowHeight})
            ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (b.letter) {
            // The letters stood in a symbol font; Unicode has them in every font.
            forms::placed(new QLabel(QString::fromUtf16(b.letter), page), name + QStringLiteral("Letter"),
                          {letterLeft, top, letterWidth, rowHeight})
                ->setAlignment(Qt::AlignCenter);
        }
        auto* box = forms::placed(new QLineEdit(page), name, {boxLeft, top, boxWidth, rowHeight});
        forms::installEntryRules(box, parameterBoxRules(b, box), m_services.beeper);
    }
    for (const PageNote& n : pageNotes()) {
        const int top = rowTop0 + rowStep * rows[n.page];
        forms::placed(new QLabel(QLatin1String(n.text), m_tabs->widget(n.page)),
                      QStringLiteral("Page%1Note").arg(n.page), {labelLeft, top, 5400, 2 * rowHeight})
            ->setWordWrap(true);
    }
}

// Enter makes the row's page current where it names one, then moves the focus
// to the next box (from the last box to Finished, without a click).
forms::EntryBoxRules Mainmenu::parameterBoxRules(const ParameterBox& row, QLineEdit* box) {
    forms::EntryBoxRules rules;
    rules.minusAccepted = [minus = row.minusAccepted] { return minus; };
    rules.enter = [this, &row] {
        if (row.enterPage >= 0) m_tabs->setCurrentIndex(row.enterPage);
        if (auto* next = findChild<QWidget*>(QLatin1String(row.enterFocus))) next->setFocus();
    };
    rules.selectFirstTen = true;
    rules.focusOut = [this, box] { storeBox(box); };
    return rules;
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

}  // namespace duxel::driver
