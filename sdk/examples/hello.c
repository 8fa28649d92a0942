/* A first program: one line of text and a cut, printed on a network printer.
 * Usage: hello [ADDRESS [PORT]], by default the virtual printer on 127.0.0.1:9100. */
#include <kvsdk.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char* argv[]) {
    const char* address = argc > 1 ? argv[1] : "127.0.0.1";
    unsigned short port = (unsigned short)(argc > 2 ? atoi(argv[2]) : 9100);

    KVPrinterHandle* printer = Port_OpenTcp(address, port, 3000);
    if (!printer) {
        fprintf(stderr, "%s\n", Port_GetLastErrorText());
        return 1;
    }
    int printed = Pos_ResetPrinter(printer) && Pos_PrintText(printer, "Hello, printer\n") &&
                  Pos_FeedAndHalfCutPaper(printer);
    /* 0 once the printer has printed the job: the bytes reached the paper, not just the port. */
    int result = Pos_QueryPrintResult(printer, 3000);
    Port_Close(printer);
    if (!printed || result != 0) {
        fprintf(stderr, "not printed (%d)\n", result);
        return 1;
    }
    return 0;
}
