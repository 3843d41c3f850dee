// Case data files without widgets: the parameter lines the writer makes and
// the token reader that takes a parameter line apart.
#pragma once

#include "driver_state.h"

#include <QString>
#include <QStringList>

namespace duxel::driver {

// Columns 1 to 20 of a parameter line; the comment starts in column 21.
constexpr int valueFieldWidth = 20;

// The fixed comment of a parameter's line, beginning with "!".
const QString& parameterComment(CaseParameter p);

// A parameter line: the value's number text left-aligned in the value field,
// then the comment. A text value is first taken as a number; one that is no
// number fails with TypeMismatch, and one beyond the double range with
// Overflow. The text takes at most 19 characters, so a blank always stands
// before the "!"; a value that needs more is rounded to the digits that fit.
QString parameterLine(CaseParameter p, const CaseValue& value);

// The token reader of one line. Tokens are apart by blanks, tabs, "\", "/",
// "," and "="; "!" ends the line. Token i is tokens[i - 1]; tokens 1 to maximum
// are emptied first (the list grows to maximum if shorter). Rest is the line
// from the "!" or from the first token that did not fit, or empty. Pending
// window events run once before each character is scanned.
void SplitLine(const QString& line, int& count, QStringList& tokens, int maximum, QString& rest);

}  // namespace duxel::driver
