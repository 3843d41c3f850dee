// The sweep window "Set Sweep Parameters": which case parameter a computation
// sweeps, over which range and with how many cases. It stores the sweep index
// and the sweep range texts in the driver's state and computes nothing itself.
#pragma once

#include "driver_state.h"
#include "services.h"

#include <QDialog>

#include <array>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace duxel::driver {

// ---- the option table ----

struct SweepOption {
    const char* name;  // objectName of the option button
    const char* caption;
    int sweepIndex;
    std::optional<CaseParameter> parameter;  // none for "None"
    const char* unit;                        // the unit captions under the boxes
    const char* letterName;                  // the label with the Greek letter beside it, or nullptr
    const char16_t* letter;
    bool minusAccepted;  // "-" may be typed into the minimum and maximum boxes
};

constexpr int sweepOptionCount = 12;
const std::array<SweepOption, sweepOptionCount>& sweepOptions();
// The option of a sweep index, or nullptr (8 and 9 have none).
const SweepOption* sweepOptionFor(int sweepIndex);

inline const QString sweepWindowCaption = QStringLiteral("Set Sweep Parameters");
inline const QString sweepErrorCaption = QStringLiteral("Sweep Parameter Error");
// The messages are kept letter for letter, "inproperly" included.
inline const QString sweepRangeMessage = QStringLiteral(
    "The minimum and maximum values are set inproperly.  Re-enter these sweep parameters.");
inline const QString sweepCountMessage = QStringLiteral(
    "The number of sweep cases is not set properly.  Re-enter this sweep parameter.");

// ---- the window ----

class SweepWindow : public QDialog {
    Q_OBJECT
public:
    SweepWindow(DriverState& state, const forms::Services& services, QWidget* parent = nullptr);

    // The loading procedure of each opening: selects the option of the current sweep index.
    void load();
    // The sweep index of the selected option button.
    int selectedSweepIndex() const;

public slots:
    // The selected option's values into the boxes and unit captions.
    void SelectSweepParameter();
    // Finished: sets the sweep index, checks the boxes, stores their texts and unloads.
    void AcceptSweepParameters();
    // Command1 "Cancel": unloads, storing nothing.
    void cancel();

private:
    void buildControls();
    void installBoxRules();

    DriverState& m_state;
    forms::Services m_services;
    std::array<QRadioButton*, sweepOptionCount> m_options{};
    QLineEdit* m_minimum = nullptr;   // Text1
    QLineEdit* m_maximum = nullptr;   // Text2
    QLineEdit* m_count = nullptr;     // Text3
    QLabel* m_minimumUnit = nullptr;  // Label12
    QLabel* m_maximumUnit = nullptr;  // Label13
    QPushButton* m_finished = nullptr;
};

}  // namespace duxel::driver
