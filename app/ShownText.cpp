/*
 * Runs text through CommandFields::VisibleText, then spells out two more UTF-8 sequences; the
 * QString forms convert to UTF-8 and use the std::string ones.
 */
#include "ShownText.h"

#include "CommandFields.h"

namespace {

void replaceAll(std::string* text, const std::string& from, const std::string& to) {
    for (size_t at = text->find(from); at != std::string::npos; at = text->find(from, at)) {
        text->replace(at, from.size(), to);
        // Moves past the inserted text, so a replacement is not searched again. `from` must not be
        // empty, or the loop would never end.
        at += to.size();
    }
}

}  // namespace

std::string shownText(const std::string& text) {
    std::string shown = CommandFields::VisibleText(text);
    replaceAll(&shown, "\xEF\xBF\xBE", "\\xEF\\xBF\\xBE");
    replaceAll(&shown, "\xEF\xBF\xBF", "\\xEF\\xBF\\xBF");
    return shown;
}

QString shownText(const QString& text) {
    return QString::fromStdString(shownText(text.toStdString()));
}

void printShownLine(std::FILE* stream, const std::string& text) {
    std::fprintf(stream, "%s\n", shownText(text).c_str());
    std::fflush(stream);
}

void printShownLine(std::FILE* stream, const QString& text) {
    printShownLine(stream, text.toStdString());
}
