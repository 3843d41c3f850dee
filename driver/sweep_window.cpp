/*
 * Lets the user pick one case parameter, or none, and type the range to sweep it over. One
 * constant table drives the buttons, the unit captions, the Greek letters and the minus rule, and
 * its rows are looked up by sweep index. load() checks a button, whose toggle fills the boxes from
 * the driver state; Finished checks the box texts and writes them back there. The state is held by
 * reference, so it must outlive the window.
 */
#include "sweep_window.h"

#include "case_editing.h"
#include "entry_box.h"
#include "form_font.h"
#include "number_text.h"
#include "twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

namespace duxel::driver {

namespace {

using P = CaseParameter;

// The angles phi and alpha are the only swept values that may be negative.
constexpr std::array<SweepOption, sweepOptionCount> options{{
    {"Option1", "None", 1, std::nullopt, "", nullptr, nullptr, false},
    {"Option2", "Line Length L", 2, P::L, "(meters)", nullptr, nullptr, false},
    {"Option3", "Line Height h", 3, P::h, "(meters)", nullptr, nullptr, false},
    {"Option4", "Line Radius a", 4, P::a, "(cm)", nullptr, nullptr, false},
    {"Option5", "Duxel Observation Point zo", 5, P::zo, "(meters)", nullptr, nullptr, false},
    {"Option6", "Load #1 Resistance R1", 6, P::R1, "(Ohms)", nullptr, nullptr, false},
    {"Option7", "Load #2 Resistance R2", 7, P::R2, "(Ohms)", nullptr, nullptr, false},
    {"Option10", "Angle of Incidence", 10, P::psi, "(deg)", "Label4", u"\u03c8", false},
    {"Option11", "Angle of Incidence", 11, P::phi, "(deg)", "Label5", u"\u03c6", true},
    {"Option12", "Polarization Angle", 12, P::alpha, "(deg)", "Label6", u"\u03b1", true},
    {"Option13", "Earth Conductivity", 13, P::sigma, "(S/m)", "Label7", u"\u03c3", false},
    {"Option14", "Rel. Earth Dielectric Constant", 14, P::eps, "(rel.)", "Label8", u"\u03b5", false},
}};

constexpr int clientWidth = 6708, clientHeight = 4704;  // twips

// Places in twips, in the order of the option table; widths fill each column.
constexpr QRect optionPlaces[sweepOptionCount] = {
    {600, 600, 2700, 315},   {600, 960, 2700, 315},   {600, 1320, 2700, 315},  {600, 1680, 2700, 315},
    {600, 2040, 2700, 315},  {600, 2400, 2700, 315},  {3360, 600, 2700, 312},  {3360, 960, 2700, 312},
    {3360, 1320, 2700, 312}, {3360, 1680, 2700, 312}, {3360, 2040, 2700, 312}, {3360, 2340, 2700, 480},
};
// Taken in the order in which lettered options come up in the table: the first place goes with
// Option10, whose button has the same top, 960.
constexpr QRect letterPlaces[5] = {
    {6120, 960, 252, 252},  {6120, 1320, 252, 252}, {6120, 1680, 252, 252},
    {6120, 2040, 252, 252}, {6108, 2352, 252, 252},
};

// An option button that a click anywhere in its place selects, not only on its caption.
class OptionButton : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

}  // namespace

const std::array<SweepOption, sweepOptionCount>& sweepOptions() { return options; }

// The result points into the constant table, so it stays valid for the whole run, and load() can
// subtract the table's start from it to get a row.
const SweepOption* sweepOptionFor(int sweepIndex) {
    for (const SweepOption& o : options)
        if (o.sweepIndex == sweepIndex) return &o;
    return nullptr;
}

SweepWindow::SweepWindow(DriverState& state, const forms::Services& services, QWidget* parent)
    : QDialog(parent), m_state(state), m_services(services) {
    setObjectName(QStringLiteral("sweep"));
    setWindowTitle(sweepWindowCaption);
    setFont(forms::formFont());
    forms::fixSizeInTwips(this, clientWidth, clientHeight);
    buildControls();
}

void SweepWindow::buildControls() {
    forms::placed(new QLabel(QStringLiteral("Select parameter to sweep ..."), this), "Label1", {1680, 240, 3030, 285});
    int letter = 0;
    for (int i = 0; i < sweepOptionCount; ++i) {
        const SweepOption& o = options[i];
        m_options[i] = forms::placed(new OptionButton(QLatin1String(o.caption), this), o.name, optionPlaces[i]);
        // A change of selection toggles two buttons, one off and one on; only the one going on
        // refills the boxes. The slot writes to boxes made further down, which works because no
        // button is checked before load().
        connect(m_options[i], &QRadioButton::toggled, this, [this](bool on) {
            if (on) SelectSweepParameter();
        });
        // The counter moves on for lettered options alone: rows 7 to 11 take places 0 to 4.
        // Another lettered option needs another entry in letterPlaces.
        if (o.letterName) {
            auto* label = forms::placed(new QLabel(QString::fromUtf16(o.letter), this), o.letterName,
                                        letterPlaces[letter++]);
            label->setAlignment(Qt::AlignCenter);
        }
    }
    forms::placed(new QLabel(QStringLiteral("Minimum value"), this), "Label9", {600, 2880, 1548, 240});
    forms::placed(new QLabel(QStringLiteral("Maximum value"), this), "Label10", {2520, 2880, 1608, 240});
    forms::placed(new QLabel(QStringLiteral("No. of points"), this), "Label11", {4560, 2880, 1320, 240});
    m_minimum = forms::placed(new QLineEdit(this), "Text1", {840, 3216, 1095, 285});
    m_maximum = forms::placed(new QLineEdit(this), "Text2", {2760, 3240, 1095, 285});
    m_count = forms::placed(new QLineEdit(this), "Text3", {4668, 3252, 1095, 285});
    m_minimumUnit = forms::placed(new QLabel(this), "Label12", {840, 3600, 696, 192});
    m_maximumUnit = forms::placed(new QLabel(this), "Label13", {2880, 3600, 696, 192});
    auto* cancelButton = forms::placed(new QPushButton(QStringLiteral("Cancel"), this), "Command1",
                                       {3180, 3972, 1068, 360});
    m_finished = forms::placed(new QPushButton(QStringLiteral("Finished"), this), "Finished", {4680, 3960, 1080, 360});
    // Neither button is the default: Enter in a box only moves the focus on.
    for (QPushButton* b : {cancelButton, m_finished}) b->setAutoDefault(false);
    connect(cancelButton, &QPushButton::clicked, this, &SweepWindow::cancel);
    connect(m_finished, &QPushButton::clicked, this, &SweepWindow::AcceptSweepParameters);
    // Comes last because the rules link the three boxes and the Finished button, which must exist
    // by then.
    installBoxRules();
}

void SweepWindow::load() {
    // A sweep index without an option, such as 8, falls back to row 0, "None". Row and index are
    // different numbers: index 10 stands in row 7.
    const SweepOption* o = sweepOptionFor(m_state.sweepIndex);
    const int i = o ? int(o - options.data()) : 0;
    // Checking a button that is already checked emits no toggled signal, so the boxes are then
    // filled by a direct call.
    if (m_options[i]->isChecked()) SelectSweepParameter();
    else m_options[i]->setChecked(true);  // toggles, and so runs SelectSweepParameter
}

int SweepWindow::selectedSweepIndex() const {
    for (int i = 0; i < sweepOptionCount; ++i)
        if (m_options[i]->isChecked()) return options[i].sweepIndex;
    // Reached while no button is checked, as before the first load().
    return sweepNone;
}

void SweepWindow::SelectSweepParameter() {
    // Qt unchecks the previous button before it signals the new one, so the scan already finds the
    // new selection here.
    const SweepOption& o = *sweepOptionFor(selectedSweepIndex());
    // "None" has no parameter and no unit. Returning here also keeps the empty optional from being
    // dereferenced below.
    if (!o.parameter) {
        for (QLineEdit* box : {m_minimum, m_maximum, m_count}) box->clear();
        m_minimumUnit->clear();
        m_maximumUnit->clear();
        return;
    }
    m_minimumUnit->setText(QLatin1String(o.unit));
    m_maximumUnit->setText(QLatin1String(o.unit));
    const SweepRangeTexts& stored = m_state.sweepRanges[o.sweepIndex];
    // The stored maximum alone decides whether a range is on record. Without one, the parameter's
    // current value fills both ends with one point: a value of 5 opens as 5 to 5 with count 1.
    if (stored.maximum.value_or(QString()).isEmpty()) {
        const QString current = boxTextOf(m_state.parameter(*o.parameter));
        m_minimum->setText(current);
        m_maximum->setText(current);
        m_count->setText(QStringLiteral("1"));
    } else {
        m_minimum->setText(stored.minimum.value_or(QString()));
        m_maximum->setText(*stored.maximum);
        m_count->setText(stored.count.value_or(QString()));
    }
}

void SweepWindow::AcceptSweepParameters() {
    const int index = selectedSweepIndex();
    m_state.sweepIndex = index;  // in force whatever the checks find
    // Equal ends pass, as the prefilled single point needs. When either check fails, the window
    // stays open and the stored range texts keep their old content.
    if (forms::textToNumber(m_maximum->text()) < forms::textToNumber(m_minimum->text())) {
        m_services.messages.show(sweepRangeMessage, forms::WarningIcon, sweepErrorCaption);
        return;
    }
    if (forms::textToNumber(m_count->text()) == 0) {
        m_services.messages.show(sweepCountMessage, forms::WarningIcon, sweepErrorCaption);
        return;
    }
    // The texts are kept as typed, under the sweep index and not the table row, so that the next
    // selection of this option shows them again unchanged.
    SweepRangeTexts& stored = m_state.sweepRanges[index];
    stored.maximum = m_maximum->text();
    stored.minimum = m_minimum->text();
    stored.count = m_count->text();
    accept();
}

void SweepWindow::cancel() { reject(); }

// "-" only in the minimum and maximum boxes, and only for the angles phi and
// alpha; Enter moves on from the minimum to the maximum, the count, Finished.
void SweepWindow::installBoxRules() {
    const std::pair<QLineEdit*, QWidget*> chain[] = {
        {m_minimum, m_maximum}, {m_maximum, m_count}, {m_count, m_finished}};
    for (auto [box, next] : chain) {
        // Made afresh for each box, so the count box does not inherit the minus rule of the two
        // boxes before it.
        forms::EntryBoxRules rules;
        if (box != m_count)
            rules.minusAccepted = [this] { return sweepOptionFor(selectedSweepIndex())->minusAccepted; };
        rules.enter = [next] { next->setFocus(Qt::TabFocusReason); };
        rules.selectFirstTen = true;
        forms::installEntryRules(box, rules, m_services.beeper);
    }
}

}  // namespace duxel::driver
