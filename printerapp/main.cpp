/*
 * Parses the command line, then prints the version, the help or an error, or lets PrinterApp run
 * and returns its exit status. A version request wins over help, and both win over a parse error,
 * which exits with 2.
 */
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "AppOptions.h"
#include "CommandFields.h"
#include "PrinterApp.h"

int main(int argc, char** argv) {
    // Without this call the process would stay in the "C" locale whatever the environment says.
    std::setlocale(LC_ALL, "");
    const AppOptions options = ParseAppOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (options.showVersion) {
        std::printf("corvanta-printer-app %s\n", KV_VERSION);
        return 0;
    }
    if (options.showHelp) {
        std::fputs(AppUsage(), stdout);
        return 0;
    }
    if (!options.error.empty()) {
        std::fprintf(stderr, "corvanta-printer-app: %s\n%s",
                     CommandFields::VisibleText(options.error).c_str(), AppUsage());
        return 2;
    }
    return PrinterApp(options).Run();
}
