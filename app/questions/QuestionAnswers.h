#pragma once

#include <QString>
#include <functional>
#include <optional>

// One question a function test asks before it runs: the dialog's title, its field (the label
// without the colon; empty for a file chooser), the value the dialog starts with (empty when it
// starts with none) and what is wrong with a text as its answer (empty when it is a good one).
struct Question {
    QString title;
    QString field;
    QString initial;
    std::function<QString(const QString&)> problemWith;
};

// Answers the tests' questions instead of the dialogs, for the tool without a window. Nothing
// means the question has no good answer: the answerer has said why, and the test gives no steps.
class QuestionAnswers {
  public:
    virtual ~QuestionAnswers() = default;
    virtual std::optional<QString> answer(const Question& question) = 0;
};

// The answerer the questions go to; null (the default) asks with dialogs. Window's thread only.
void setQuestionAnswers(QuestionAnswers* answers);
QuestionAnswers* questionAnswers();
