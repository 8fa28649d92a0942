#include "TerminalDiagnostics.h"

#include <QByteArray>
#include <QtGlobal>
#include <atomic>

#include "ShownText.h"

namespace {

std::atomic<bool> verboseDiagnostics{false};
QtMessageHandler qtHandler = nullptr;

// Called on whichever thread wrote the line. Lines carry names and answers from outside, shown
// as the tool's own lines are.
void passWhenAsked(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg && !verboseDiagnostics.load(std::memory_order_relaxed)) return;
    qtHandler(type, context, shownText(message));
}

}  // namespace

void keepTerminalQuiet() {
    QtMessageHandler previous = qInstallMessageHandler(passWhenAsked);
    if (previous != passWhenAsked) qtHandler = previous;
}

void chooseTerminalDiagnostics(bool verbose) {
    if (qEnvironmentVariableIsEmpty("KVSDK_DIAGNOSTICS"))
        qputenv("KVSDK_DIAGNOSTICS", QByteArray(verbose ? "stderr" : "off"));
    verboseDiagnostics = verbose;
}
