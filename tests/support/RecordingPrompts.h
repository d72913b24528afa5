#pragma once
#include "platform/UserPrompts.h"

#include <QList>
#include <algorithm>
#include <QStringList>

// Records every message box instead of showing it; the test hands it to what it tests. With
// boxesStayOpen a recorded box counts as open until boxes is cleared.
class RecordingPrompts : public UserPrompts
{
public:
    struct Box {
        QString caption;
        QString text;
        Icon icon;
    };

    // answer: what every question is answered.
    explicit RecordingPrompts(bool answer = true) : answer(answer) {}

    void message(const QString &caption, const QString &text, Icon icon) override
    {
        boxes.append({caption, text, icon});
    }
    bool question(const QString &caption, const QString &text) override
    {
        boxes.append({caption, text, Icon::Question});
        return answer;
    }
    bool isShowing(const QString &caption) const override
    {
        return boxesStayOpen && std::any_of(boxes.begin(), boxes.end(), [&](const Box &b) { return b.caption == caption; });
    }

    QStringList texts() const
    {
        QStringList t;
        for (const Box &b : boxes)
            t << b.text;
        return t;
    }

    QList<Box> boxes;
    bool answer = true;
    bool boxesStayOpen = false;
};
