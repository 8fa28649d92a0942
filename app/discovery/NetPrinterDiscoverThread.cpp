/*
 * Runs the network printer search on a thread of its own and turns the SDK's C callbacks into the
 * thread object's signal. The mode has to be set before the thread starts; with kNone it ends
 * without searching.
 */
#include "discovery/NetPrinterDiscoverThread.h"

#include "kvsdk.h"

namespace {

void NarrowResult(const char* local, const char* mac, const char* ip, const char* name,
                  void* user) {
    emit static_cast<NetPrinterDiscoverThread*>(user)->netPrinterDiscovered(
        QString::fromLatin1(local), QString::fromLatin1(mac), QString::fromLatin1(ip),
        QString::fromLatin1(name));
}

void WideResult(const char16_t* local, const char16_t* mac, const char16_t* ip,
                const char16_t* name, void* user) {
    // A null text is reported as an empty QString.
    const auto text = [](const char16_t* t) { return t ? QString::fromUtf16(t) : QString(); };
    emit static_cast<NetPrinterDiscoverThread*>(user)->netPrinterDiscovered(text(local), text(mac),
                                                                            text(ip), text(name));
}

}  // namespace

void NetPrinterDiscoverThread::run() {
    // The object itself travels through the SDK as the user pointer, which the callbacks cast back
    // to emit from it. stopFlag goes by address, so a change made by another thread can be seen
    // while the search runs.
    if (mode == kNarrowTexts) {
        Port_DiscoverNetPrinters(kSearchTimeoutMs, &stopFlag, NarrowResult, this);
    } else if (mode == kWideTexts) {
        Port_DiscoverNetPrintersW(kSearchTimeoutMs, &stopFlag, WideResult, this);
    }
}
