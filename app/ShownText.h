#pragma once

#include <QString>
#include <cstdio>
#include <string>

// Text from outside (port and file names, option values, printer answers, the machine's device
// and process names) as the tool shows and saves it, on one line: control bytes (C0, DEL and the
// C1 controls U+0080-U+009F) and bytes that are not UTF-8 as \xNN, so nothing in it acts on a
// terminal, and the two characters XML cannot hold (U+FFFE, U+FFFF) as their UTF-8 bytes the
// same way, so a report says what the terminal said instead of being refused or losing them.
// Shown text shows as it is: escaping it again changes nothing.
std::string shownText(const std::string& text);
QString shownText(const QString& text);

// Writes one line to the terminal (standard output or error) shown as above, then flushes, so
// lines on the two streams keep their order. Every line the tool writes there goes through it.
void printShownLine(std::FILE* stream, const QString& text);
void printShownLine(std::FILE* stream, const std::string& text);
