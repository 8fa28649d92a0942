/*
 * Brings up the print server and runs it until shutdown. Run prepares the folders, registers the
 * device schemes, creates the system, installs the drivers, loads the saved printers and then
 * reconciles them with those of the command line. After that it sets the idle poll and the save
 * callback and hands control to PAPPL's main loop. A failure before the loop prints to stderr and
 * gives exit status 1; a silent Avahi is merely logged.
 */
#include "PrinterApp.h"

#include <pappl/pappl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "CommandFields.h"
#include "DeviceUri.h"
#include "ReceiptDriver.h"
#include "SdkDeviceSchemes.h"

namespace {

constexpr const char* kAvahiSocket = "/run/avahi-daemon/socket";
constexpr const char* kFooterHtml =
    "Corvanta printer application: receipt printers for every program";
// How often idle printers are asked how they are (paper, cover, on line).
constexpr int kIdlePollSeconds = 5;

pappl_loglevel_t LogLevelFrom(const std::string& name) {
    if (name == "debug") return PAPPL_LOGLEVEL_DEBUG;
    if (name == "warn") return PAPPL_LOGLEVEL_WARN;
    if (name == "error") return PAPPL_LOGLEVEL_ERROR;
    if (name == "fatal") return PAPPL_LOGLEVEL_FATAL;
    return PAPPL_LOGLEVEL_INFO;
}

bool MakeFolder(const std::string& path) {
    // An existing path counts as success, so a restart goes through. mkdir makes one level, so the
    // parent must be there already; 0700 keeps a new folder to its owner.
    if (mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) return true;
    std::fprintf(stderr, "corvanta-printer-app: cannot make %s: %s\n", path.c_str(),
                 std::strerror(errno));
    return false;
}

// PAPPL advertises printers through Avahi and goes on without it; say so once, plainly.
bool AvahiAnswers() {
    // Connecting and closing again is the whole test, with no data exchanged. A false result leads
    // to a warning in Run and nothing more.
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", kAvahiSocket);
    const bool answers = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return answers;
}

struct FoundPrinter {
    const char* name;
    pappl_printer_t* printer = nullptr;
};

// Records a match for AddPrinter, which finds `printer` still NULL when no name matched. Names
// compare byte for byte, so case matters.
void MatchName(pappl_printer_t* printer, void* data) {
    auto* found = static_cast<FoundPrinter*>(data);
    if (!std::strcmp(papplPrinterGetName(printer), found->name)) found->printer = printer;
}

// A printer the command line names is made as it says, kept when the state already has it so.
bool AddPrinter(pappl_system_t* system, const PrinterOption& option) {
    const std::string uri = DeviceUri::FromPortName(option.port);
    if (uri.empty()) {
        char reason[512];
        Port_DescribeName(option.port.c_str(), reason, sizeof reason);
        std::fprintf(stderr, "corvanta-printer-app: --printer %s: %s\n",
                     CommandFields::VisibleText(option.name).c_str(),
                     CommandFields::VisibleText(reason).c_str());
        return false;
    }
    FoundPrinter found{option.name.c_str()};
    papplSystemIteratePrinters(system, MatchName, &found);
    // Both the URI and the driver must agree for the saved printer to stay, with its settings. If
    // either differs, the printer is deleted and made anew under the same name, since the old one
    // would otherwise still hold that name. The deletion waits until the iteration over the
    // printers has ended.
    if (found.printer && uri == papplPrinterGetDeviceURI(found.printer) &&
        option.driver == papplPrinterGetDriverName(found.printer))
        return true;
    if (found.printer) papplPrinterDelete(found.printer);
    // The 0 lets PAPPL choose the printer's ID.
    if (papplPrinterCreate(system, 0, option.name.c_str(), option.driver.c_str(),
                           SdkDeviceSchemes::kDeviceId, uri.c_str()))
        return true;
    std::fprintf(stderr, "corvanta-printer-app: cannot add the printer %s: %s\n",
                 CommandFields::VisibleText(option.name).c_str(), std::strerror(errno));
    return false;
}

bool SaveState(pappl_system_t* system, void* data) {
    return papplSystemSaveState(system, static_cast<const std::string*>(data)->c_str());
}

}  // namespace

int PrinterApp::Run() {
    const std::string spool = options_.stateDir + "/spool";
    const std::string stateFile = options_.stateDir + "/state.conf";
    // The state folder comes first because the spool folder lies inside it.
    if (!MakeFolder(options_.stateDir) || !MakeFolder(spool)) return 1;
    SdkDeviceSchemes::Register();
    pappl_system_t* system = papplSystemCreate(
        PAPPL_SOPTIONS_MULTI_QUEUE | PAPPL_SOPTIONS_WEB_INTERFACE | PAPPL_SOPTIONS_WEB_LOG,
        "Corvanta Printer App", options_.listenPort, "_print,_universal", spool.c_str(), "-",
        LogLevelFrom(options_.logLevel), nullptr, false);
    if (!system || !papplSystemAddListeners(system, options_.listenHost.c_str())) {
        std::fprintf(stderr, "corvanta-printer-app: cannot listen on %s:%d\n",
                     options_.listenHost.c_str(), options_.listenPort);
        // The same branch serves a system that was not created, where there is nothing to delete,
        // and one that could not listen.
        if (system) papplSystemDelete(system);
        return 1;
    }
    // PAPPL 1.3's web pages crash while writing their footer when the system has none.
    papplSystemSetFooterHTML(system, kFooterHtml);
    ReceiptDriver::Install(system);
    // The result is not checked, so a first start without a state file goes on. Loading comes
    // before the loop below so that AddPrinter can find the printers already saved.
    papplSystemLoadState(system, stateFile.c_str());
    for (const PrinterOption& printer : options_.printers) {
        if (!AddPrinter(system, printer)) {
            papplSystemDelete(system);
            return 1;
        }
    }
    papplSystemAddTimerCallback(system, 0, kIdlePollSeconds, ReceiptDriver::PollIdlePrinters,
                                nullptr);
    // PAPPL keeps a pointer to the local stateFile. It stays valid because Run does not return
    // before the system is deleted.
    papplSystemSetSaveCallback(system, SaveState, const_cast<std::string*>(&stateFile));
    if (!AvahiAnswers())
        papplLog(system, PAPPL_LOGLEVEL_WARN,
                 "No DNS-SD daemon answers at %s: the printers work at their IPP addresses but "
                 "are not advertised (start avahi-daemon to have them found)",
                 kAvahiSocket);
    papplSystemRun(system);
    papplSystemDelete(system);
    return 0;
}
