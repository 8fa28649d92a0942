/*
 * Carries port settings between the form's widgets and plain data, with the port-kind table naming
 * the widgets. Reading goes from the checked radio button to that kind's field texts and on to its
 * configure function; writing puts such texts back in the same order.
 */
#include "port/PortChoice.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "port/PortKinds.h"

const PortKind* checkedPortKind(const QWidget& form) {
    for (const PortKind& kind : portKinds()) {
        const auto* radio = form.findChild<QRadioButton*>(kind.radio);
        if (radio != nullptr && radio->isChecked()) return &kind;
    }
    return nullptr;
}

QStringList portFieldTexts(const QWidget& form, const PortKind& kind) {
    QStringList texts;
    for (const PortField& field : kind.fields) {
        QWidget* widget = form.findChild<QWidget*>(field.widget);
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            texts << edit->text();
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            texts << (field.byIndex ? QString::number(combo->currentIndex())
                                    : combo->currentText());
        } else {
            // A field without a usable widget still takes its place, because configure reads the
            // texts by position.
            texts << QString();
        }
    }
    return texts;
}

void setPortFieldTexts(const QWidget& form, const PortKind& kind, const QStringList& texts) {
    for (int i = 0; i < texts.size() && i < static_cast<int>(kind.fields.size()); ++i) {
        const PortField& field = kind.fields[static_cast<size_t>(i)];
        QWidget* widget = form.findChild<QWidget*>(field.widget);
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            edit->setText(texts[i]);
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            if (field.byIndex) {
                const int index = texts[i].toInt();
                // An index outside the list, such as 7 among 5 entries, leaves the choice as it
                // was.
                if (index >= 0 && index < combo->count()) combo->setCurrentIndex(index);
            } else if (combo->isEditable()) {
                combo->setEditText(texts[i]);
            } else {
                // setCurrentText ignores a text that a combo box of fixed entries lacks, so the
                // entry has to be there first.
                if (combo->findText(texts[i]) < 0) combo->addItem(texts[i]);
                combo->setCurrentText(texts[i]);
            }
        }
    }
}

KVIOPortConfiguration portConfigurationOf(const QWidget& form) {
    KVIOPortConfiguration port{};
    if (const PortKind* kind = checkedPortKind(form)) {
        port.portType = kind->type;
        kind->configure(portFieldTexts(form, *kind), port);
    }
    return port;
}
