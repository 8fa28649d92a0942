#pragma once

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

#include "questions/QuestionAnswers.h"

// The answers `--set NAME=VALUE` gives the tests' questions. NAME is the dialog's field or its
// title, in any case; a field's unit may be left out ("Speed" for "Speed(mm/s)"). A question
// nobody answered takes the dialog's initial value. What went wrong is collected, not shown.
class PresetAnswers : public QuestionAnswers {
  public:
    // Reads "NAME=VALUE" settings; false with the problem noted when one has no '=' or no name.
    bool read(const QStringList& settings);

    // The test whose questions come next (named in the problems).
    void startTest(const QString& name) { currentTest_ = name; }
    std::optional<QString> answer(const Question& question) override;

    // Settings no question took.
    QStringList unusedNames() const;
    const QStringList& problems() const { return problems_; }

  private:
    std::optional<QString> presetFor(const Question& question);

    QMap<QString, QString> values_;  // by the name as given
    QSet<QString> used_;
    QString currentTest_;
    QStringList problems_;
};
