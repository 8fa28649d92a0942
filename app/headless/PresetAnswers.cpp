/*
 * Answers the tests' questions from the settings of the command line. read() fills the map,
 * answer() looks a question up and checks the text, and unusedNames() tells which settings were
 * never taken. That last one means something only after the questions have been asked, and
 * startTest() has to come before each test's questions so that problems name the right test.
 * Problems add up over all these calls.
 */
#include "headless/PresetAnswers.h"

namespace {

// Whether the name the operator gave stands for the question's field or title.
bool namesQuestion(const QString& given, const Question& question) {
    const auto same = [&](const QString& name) {
        return !name.isEmpty() && name.compare(given.trimmed(), Qt::CaseInsensitive) == 0;
    };
    return same(question.field) || same(question.field.section('(', 0, 0).trimmed()) ||
           same(question.title);
}

// How the operator can name the question.
QString nameOf(const Question& question) {
    return question.field.isEmpty() ? question.title : question.field;
}

}  // namespace

bool PresetAnswers::read(const QStringList& settings) {
    for (const QString& setting : settings) {
        const int equals = setting.indexOf('=');
        // indexOf gives -1 without a '=' and 0 without a name. Only the first '=' divides, so
        // "Data=a=b" sets Data to "a=b".
        if (equals <= 0) {
            problems_ << QString("--set takes NAME=VALUE, not \"%1\"").arg(setting);
            continue;
        }
        values_.insert(setting.left(equals).trimmed(), setting.mid(equals + 1));
    }
    return problems_.isEmpty();
}

std::optional<QString> PresetAnswers::presetFor(const Question& question) {
    // The map runs in key order, so when two settings name the same question the first key wins
    // and the other is left unused.
    for (auto value = values_.cbegin(); value != values_.cend(); ++value) {
        if (namesQuestion(value.key(), question)) {
            used_.insert(value.key());
            return value.value();
        }
    }
    return std::nullopt;
}

std::optional<QString> PresetAnswers::answer(const Question& question) {
    const auto preset = presetFor(question);
    // Without a setting or an initial value there is no text to quote, so this problem tells how
    // to give one. A question that accepts an empty text passes on.
    if (!preset && question.initial.isEmpty() && question.problemWith(QString()).size() > 0) {
        problems_ << QString("%1 asks for \"%2\": give it with --set \"%2=VALUE\"")
                         .arg(currentTest_, nameOf(question));
        return std::nullopt;
    }
    const QString text = preset.value_or(question.initial);
    const QString problem = question.problemWith(text);
    if (!problem.isEmpty()) {
        problems_ << QString("%1: \"%2\" %3, not \"%4\"")
                         .arg(currentTest_, nameOf(question), problem, text);
        return std::nullopt;
    }
    return text;
}

QStringList PresetAnswers::unusedNames() const {
    QStringList names;
    for (const QString& name : values_.keys()) {
        if (!used_.contains(name)) names << name;
    }
    return names;
}
