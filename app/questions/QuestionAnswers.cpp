/*
 * Keeps one shared pointer to the current answerer without owning it; the installer manages its
 * lifetime.
 */
#include "questions/QuestionAnswers.h"

namespace {
QuestionAnswers* installedAnswers = nullptr;
}  // namespace

void setQuestionAnswers(QuestionAnswers* answers) {
    installedAnswers = answers;
}

QuestionAnswers* questionAnswers() {
    return installedAnswers;
}
