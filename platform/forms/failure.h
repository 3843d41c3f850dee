// Failures of the forms run time: an exception that carries the run time's
// failure number, caught where a window installs its failure handling.
#pragma once

#include <QString>

#include <stdexcept>

namespace duxel::forms {

// The failure numbers the run time raises; callers test for these.
enum FailureNumber : int {
    Overflow = 6,
    TypeMismatch = 13,
    BadFileName = 52,
    FileNotFound = 53,
    FileAlreadyOpen = 55,
    InputPastEnd = 62,
    PathFileAccessError = 75,
    PathNotFound = 76,
    CancelError = 32755,  // a common dialog cancelled while CancelError is set
};

class Failure : public std::runtime_error {
public:
    Failure(int number, const QString& description) : std::runtime_error(description.toStdString()), m_number(number) {}
    int number() const { return m_number; }

private:
    int m_number;
};

}  // namespace duxel::forms
