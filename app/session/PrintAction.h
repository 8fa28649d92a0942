#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <algorithm>
#include <functional>

class ActionContext;

// The flat calls of one print action, run on the printer session's thread against the context's
// handle. Everything the steps need from the form is captured when the action is composed.
using ActionSteps = std::function<void(ActionContext& context)>;

// A print action as the window hands it to the session: a name for the status line and its steps.
// A background action is one the operator did not ask for (watching the printer's status): the
// status line does not show it, it has no progress, its end is not handed on, and a port that
// goes away does not count it among the actions it dropped.
struct PrintAction {
    QString name;
    ActionSteps steps;
    bool background = false;
};

// Something an action has to tell the operator, shown once the action has ended, in order: a
// "Warning" box with the Ok button, an information box titled with the test's name, the
// answer to "did it print?", which the status line shows, or why the printer will not print the
// data the operator sent anyway (the status line says it was sent, not done).
struct ActionNotice {
    enum Kind { Warning, Information, PrintCheck, SentAnyway };
    Kind kind = Warning;
    QString title;
    QString text;
};
using ActionNotices = QList<ActionNotice>;

// Whether a notice of the kind is among them: a Warning says the action failed, and why.
inline bool hasNotice(const ActionNotices& notices, ActionNotice::Kind kind) {
    return std::any_of(notices.begin(), notices.end(),
                       [kind](const ActionNotice& notice) { return notice.kind == kind; });
}

// How an action ended: it ran to its end (its notices say whether every call succeeded), the
// operator cancelled it, or its port went away under it (what it would tell is part of that one
// event, which the session reports).
enum class ActionEnd { Finished, Cancelled, Dropped };

Q_DECLARE_METATYPE(ActionNotices)
Q_DECLARE_METATYPE(ActionEnd)
