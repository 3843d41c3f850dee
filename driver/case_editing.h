// The tables of case parameter editing, without widgets: the parameter keys,
// the hot-spots of the one-value edit, the eleven parameter boxes of the data
// tabs, and the text forms in which the boxes show the parameters.
#pragma once

#include "driver_state.h"

#include <QString>

#include <array>
#include <optional>

namespace duxel::driver {

// ---- parameter keys ----

// "xl", "h", "a", "zo", "r1", "r2", "psi", "phi", "alpha", "sigma", "eps";
// lower case, compared exactly. Anything else names no parameter.
std::optional<CaseParameter> parameterForKey(const QString& key);

// ---- hot-spots ----

struct HotSpotEntry {
    const char* key;      // empty for the waveform hot-spot
    const char* caption;  // Label1's caption; empty for the waveform hot-spot
};

constexpr int waveformHotSpot = 7;  // Image7 opens the waveform window

// Hot-spot n, 1 .. 13 (Image1 .. Image13).
const HotSpotEntry& hotSpotEntry(int n);

// The one-value box takes "-" for the angles phi and alpha and the two loads
// (a negative load resistance stands for a matched load).
bool oneValueEditAcceptsMinus(const QString& key);

// ---- parameter boxes ----

struct ParameterBox {
    const char* name;  // objectName of the box
    CaseParameter parameter;
    int page;                // tab page, from 0
    const char* label;       // the caption to the box's left
    const char16_t* letter;  // a Greek letter after the label, or nullptr
    bool minusAccepted;
    int enterPage;           // page Enter makes current first, or -1
    const char* enterFocus;  // objectName that Enter gives the focus to
};

constexpr int parameterBoxCount = 11;

// In the order of Enter's focus chain: Text3 .. Text15.
const std::array<ParameterBox, parameterBoxCount>& parameterBoxes();

// The box table's row of a box, or nullptr.
const ParameterBox* parameterBox(const QString& name);

// The order in which Finished converts and stores the boxes.
const std::array<const char*, parameterBoxCount>& acceptOrder();

// A line of text on a page that stands for itself, with no box.
struct PageNote {
    int page;
    const char* text;
};
const std::array<PageNote, 2>& pageNotes();

// ---- text forms ----

// A parameter as a box shows it: a number as its plain text without the sign
// blank (5, 1000000), a text exactly as held.
QString boxTextOf(const CaseValue& value);

// As the one-value box shows it: the same, but sigma in the pattern
// "0.00e+00" (1.00e+06); a text for sigma that is no number stays as held.
QString oneValueTextOf(CaseParameter parameter, const CaseValue& value);

// What an edit stores from a box's text: the text-to-number conversion, 0 for no number.
CaseValue storedValueOf(const QString& boxText);

}  // namespace duxel::driver
