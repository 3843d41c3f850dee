// The beep of a refused key or a refused close. The program sounds the
// system's bell; tests count the beeps (CountingBeeper in service_fakes.h).
#pragma once

namespace duxel::forms {

class Beeper {
public:
    virtual ~Beeper() = default;
    virtual void beep() = 0;
};

class QtBeeper : public Beeper {
public:
    void beep() override;
};

}  // namespace duxel::forms
