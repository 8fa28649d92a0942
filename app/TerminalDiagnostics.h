#pragma once

// What reaches the terminal the tool was started from without being asked: nothing. The tool's
// own diagnostic lines, Qt's (qDebug, qInfo, qWarning, qCritical) and the printer library's are
// for a user who asks for them with --verbose; a fatal message still ends the program with its
// text. What the tool is asked to print (help, a report, the doctor's findings, a usage error)
// is written directly and is not a diagnostic.

// Drops every diagnostic line from here on; call first thing in main().
void keepTerminalQuiet();
// Lets the diagnostic lines through to standard error when `verbose`; the library's follow the
// same choice unless the user set KVSDK_DIAGNOSTICS. Call before the first port is opened or
// listed: the library reads its setting once.
void chooseTerminalDiagnostics(bool verbose);
