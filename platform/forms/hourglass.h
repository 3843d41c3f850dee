// The forms run time's hourglass: the mouse pointer shows 11 (busy) from
// construction until restore() or destruction, when it goes back to 0 (the
// default), on every path out.
#pragma once

namespace duxel::forms {

class Hourglass {
public:
    Hourglass();
    ~Hourglass() { restore(); }
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;

    // Shows the default pointer again before the end of the scope; once only.
    void restore();

private:
    bool m_on;
};

}  // namespace duxel::forms
