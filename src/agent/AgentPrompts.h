#pragma once
#include "platform/UserPrompts.h"

class AgentOutput;

// The questions and message boxes of the core, answered without anybody to ask: every answer
// is given at once by a fixed rule and written out, so that nothing ever waits.
//  "Подписать документ?": yes.
//  "Подтвердите правильность выбора ПТО": yes; the agent only ever selects the office it was
//  given or the only one the server offers.
//  "Произвести корректировку документа?": only when corrections are allowed (send --correct).
//  Anything else: no.
class AgentPrompts : public UserPrompts
{
public:
    explicit AgentPrompts(AgentOutput &output) : m_output(output) {}

    void setCorrectionAllowed(bool on) { m_correctionAllowed = on; }

    void message(const QString &caption, const QString &text, Icon icon) override;
    bool question(const QString &caption, const QString &text) override;
    bool isShowing(const QString &) const override { return false; }

private:
    AgentOutput &m_output;
    bool m_correctionAllowed = false;
};
