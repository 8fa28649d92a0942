/*
 * Asks for a number, an item, a text, a file or the heat values, and returns nothing when no value
 * is given. Each question first looks for a QuestionAnswers object. If there is one, it is handed
 * the title, field name, initial value and a check of the text; otherwise a dialog opens. Both
 * routes end in the same return type, so callers need not know which one was taken.
 */
#include "questions/InputDialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <climits>

#include "questions/DSInputDialog.h"
#include "questions/DialogParent.h"
#include "questions/QuestionAnswers.h"

namespace {

// A dialog's label as the name of its field: "Speed(mm/s): " is "Speed(mm/s)".
QString fieldName(const QString& label) {
    // Trimming first makes the colon the last character; the second trim removes blanks that stood
    // before it. Only one colon is dropped.
    QString name = label.trimmed();
    if (name.endsWith(':')) name.chop(1);
    return name.trimmed();
}

std::function<QString(const QString&)> integerProblem(int minimum, int maximum) {
    // The returned check gives an empty string for a text it accepts and the complaint otherwise,
    // as the other checks here do. Both limits are allowed: for 1 to 5, "5" passes, while "6" and
    // "5.0" do not.
    return [minimum, maximum](const QString& text) {
        bool ok = false;
        const int value = text.trimmed().toInt(&ok);
        if (ok && value >= minimum && value <= maximum) return QString();
        return QString("takes a whole number from %1 to %2").arg(minimum).arg(maximum);
    };
}

// The item a text names: the item itself or what comes before its first '.' ("2" for
// "2.Dark"), in any case.
QString itemNamed(const QStringList& items, const QString& text) {
    // The first match wins. An item without a '.' is its own first section, so it matches only as
    // a whole.
    for (const QString& item : items) {
        if (item.compare(text.trimmed(), Qt::CaseInsensitive) == 0 ||
            item.section('.', 0, 0).compare(text.trimmed(), Qt::CaseInsensitive) == 0) {
            return item;
        }
    }
    return QString();
}

std::optional<int> answeredInteger(QuestionAnswers& answers, const QString& title,
                                   const QString& label, int initial, int minimum, int maximum) {
    const auto text = answers.answer(
        {title, fieldName(label), QString::number(initial), integerProblem(minimum, maximum)});
    // The conversion is not checked again and relies on the text having passed integerProblem; any
    // other text would become 0.
    return text ? std::optional<int>(text->trimmed().toInt()) : std::nullopt;
}

QLineEdit* addField(DSInputDialog& dialog, const QString& label, const QString& value, int y) {
    // The dialog is the parent of the label and the edit and deletes them with itself, so the
    // returned pointer must not outlive it.
    auto* caption = new QLabel(label, &dialog);
    caption->setGeometry(20, y, 100, 30);
    auto* edit = new QLineEdit(value, &dialog);
    edit->setGeometry(120, y, 100, 30);
    return edit;
}

struct HeatField {
    const char* label;
    int initial;
};
// The order of the rows is fixed: both routes fill HeatParameters by position from them.
const HeatField kHeatFields[] = {
    {"HeatDots: ", 80}, {"HeatOnTime(us): ", 800}, {"HeatOffTime(us): ", 20}};
const char* const kHeatTitle = "HeatPara";

std::optional<HeatParameters> answeredHeatParameters(QuestionAnswers& answers) {
    int values[3];
    for (int i = 0; i < 3; ++i) {
        // With the full range of int as limits, the check turns down only texts that are no int.
        // The first question left without an answer ends the loop, and the later ones are not
        // asked.
        const auto value = answeredInteger(answers, kHeatTitle, kHeatFields[i].label,
                                           kHeatFields[i].initial, INT_MIN, INT_MAX);
        if (!value) return std::nullopt;
        values[i] = *value;
    }
    return HeatParameters{values[0], values[1], values[2]};
}

}  // namespace

std::optional<int> askInteger(const QString& title, const QString& label, int initial, int minimum,
                              int maximum) {
    if (QuestionAnswers* answers = questionAnswers()) {
        return answeredInteger(*answers, title, label, initial, minimum, maximum);
    }
    bool ok = false;
    const int value =
        QInputDialog::getInt(dialogParent(), title, label, initial, minimum, maximum, 1, &ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

std::optional<QString> askItem(const QString& title, const QString& label, const QStringList& items,
                               int initial) {
    if (QuestionAnswers* answers = questionAnswers()) {
        // The check captures items by value, so it does not depend on the caller's list.
        const auto text = answers->answer(
            {title, fieldName(label), items.value(initial), [items](const QString& text) {
                 return itemNamed(items, text).isEmpty() ? "takes one of " + items.join(", ")
                                                         : QString();
             }});
        // Turns a short answer back into the full item, so "2" becomes "2.Dark", the text the
        // dialog would give.
        return text ? std::optional<QString>(itemNamed(items, *text)) : std::nullopt;
    }
    bool ok = false;
    const QString item =
        QInputDialog::getItem(dialogParent(), title, label, items, initial, false, &ok);
    return ok ? std::optional<QString>(item) : std::nullopt;
}

std::optional<QString> askText(const QString& title, const QString& label, const QString& initial) {
    if (QuestionAnswers* answers = questionAnswers()) {
        return answers->answer({title, fieldName(label), initial, [](const QString& text) {
                                    return text.isEmpty()
                                               ? QString("takes a text that is not empty")
                                               : QString();
                                }});
    }
    bool ok = false;
    const QString text =
        QInputDialog::getText(dialogParent(), title, label, QLineEdit::Normal, initial, &ok);
    // Cancelling and confirming an empty text both give nothing, which matches the check above.
    return ok && !text.isEmpty() ? std::optional<QString>(text) : std::nullopt;
}

std::optional<QString> askOpenFile(const QString& title, const QString& filter, bool optional) {
    if (QuestionAnswers* answers = questionAnswers()) {
        return answers->answer({title, QString(), QString(), [optional](const QString& path) {
                                    // An empty path has to pass before the file test, which would
                                    // refuse it.
                                    if (path.isEmpty() && optional) return QString();
                                    return QFileInfo(path).isFile() && QFileInfo(path).isReadable()
                                               ? QString()
                                               : QString("takes a file that can be read");
                                }});
    }
    const QString path = QFileDialog::getOpenFileName(nullptr, title, "", filter);
    // A cancelled file dialog gives an empty path. For an optional file the caller then gets an
    // empty string, which is a value; for a required one it gets nothing.
    return path.isEmpty() && !optional ? std::nullopt : std::optional<QString>(path);
}

std::optional<HeatParameters> askHeatParameters() {
    if (QuestionAnswers* answers = questionAnswers()) return answeredHeatParameters(*answers);
    constexpr int kWidth = 240;
    constexpr int kHeight = 200;
    // Qt centres a dialog over its parent when it shows it.
    DSInputDialog dialog(dialogParent());
    dialog.resize(kWidth, kHeight);
    dialog.setWindowTitle(kHeatTitle);
    QLineEdit* fields[3];
    for (int i = 0; i < 3; ++i) {
        // The rows start at y = 20, 60 and 100 and are 30 high, which leaves y = 140 to the
        // buttons; a fourth row would land on them.
        fields[i] = addField(dialog, kHeatFields[i].label, QString::number(kHeatFields[i].initial),
                             20 + 40 * i);
    }
    dialog.okButton()->setGeometry(20, 140, 90, 30);
    dialog.cancelButton()->setGeometry(120, 140, 90, 30);
    dialog.exec();
    if (!dialog.okPressed()) return std::nullopt;
    return HeatParameters{fields[0]->text().toInt(), fields[1]->text().toInt(),
                          fields[2]->text().toInt()};
}
