// A page of text on an 80 mm roll through the printer application: from the IPP Print-Job to
// the virtual printer's last byte (the job's picture on disk), and the bytes the printer was
// sent against the plain raster rows of the same dots. Both programs run as they do in use, on
// loopback.
#include <benchmark/benchmark.h>
#include <cups/cups.h>
#include <cups/raster.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The log pattern that fills the counters spells this width out as "576 dots", so the two must
// change together. As a multiple of four it also makes a grey row exactly this many bytes, since
// QImage pads its rows to 4-byte boundaries.
constexpr int kHeadDots = 576;

std::string ReadFile(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The child's output goes to `log`, which is how the benchmark learns that a program is ready and
// what it sent. execv searches no PATH, so the first word must be a path to the program.
pid_t Spawn(const std::vector<std::string>& command, const std::string& log) {
    const pid_t pid = fork();
    if (pid == 0) {
        std::freopen(log.c_str(), "w", stdout);
        std::freopen(log.c_str(), "a", stderr);
        std::vector<char*> argv;
        // The pointers reach into the strings of `command`, which stay alive until execv replaces
        // the process; execv also needs the closing null.
        for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and the stdio buffers that
        // the fork copied from the benchmark.
        _exit(127);
    }
    return pid;
}

// Polls every millisecond, so a wait inside the timed loop can add about that much to the figure.
// The condition is tried before the clock, and false means a minute passed without it holding.
template <typename Condition>
bool WaitFor(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// 40 lines of a receipt in 24-dot text, as one page of 8-bit grey PWG raster.
std::string TextPage(const std::string& dir) {
    // Baselines run from 30 to 30 + 39 * 30 = 1200, so the 1220 rows leave 20 below the last line
    // for descenders.
    QImage page(kHeadDots, 40 * 30 + 20, QImage::Format_Grayscale8);
    page.fill(255);
    QPainter painter(&page);
    QFont font("DejaVu Sans Mono");
    font.setPixelSize(24);
    painter.setFont(font);
    for (int line = 0; line < 40; ++line)
        painter.drawText(4, 30 + line * 30,
                         QString("Item %1  espresso x2 ....... %2.50").arg(line + 1, 2).arg(line));
    painter.end();
    const std::string path = dir + "/text-page.pwg";
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    cups_raster_t* raster = cupsRasterOpen(fd, CUPS_RASTER_WRITE_PWG);
    cups_page_header2_t header;
    cupsRasterInitPWGHeader(&header, pwgMediaForPWG("om_receipt-72x200mm_72x200mm"), "sgray_8", 203,
                            203, "one-sided", nullptr);
    // The media name alone would give 72 / 25.4 * 203, about 575 dots, and a 200 mm length. The
    // header has to state the size of the picture instead, as its rows are written next; at 8 bits
    // a dot, bytes per line equal the width.
    header.cupsWidth = kHeadDots;
    header.cupsBytesPerLine = kHeadDots;
    header.cupsHeight = static_cast<unsigned>(page.height());
    cupsRasterWriteHeader2(raster, &header);
    for (int y = 0; y < page.height(); ++y)
        cupsRasterWritePixels(raster, const_cast<uchar*>(page.constScanLine(y)), kHeadDots);
    cupsRasterClose(raster);
    // cupsRasterClose leaves the descriptor open, so it is closed here.
    close(fd);
    return path;
}

// True means the application accepted the job, not that it is printed; the caller watches the
// printer's saved pictures for that.
bool PrintJob(int port, const std::string& document) {
    http_t* http =
        httpConnect2("127.0.0.1", port, nullptr, AF_INET, HTTP_ENCRYPTION_NEVER, 1, 30000, nullptr);
    if (!http) return false;
    const std::string uri = "ipp://127.0.0.1:" + std::to_string(port) + "/ipp/print/receipt";
    ipp_t* request = ippNewRequest(IPP_OP_PRINT_JOB);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 "bench");
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr,
                 "image/pwg-raster");
    // cupsDoFileRequest frees the request, so only the response is deleted below.
    ipp_t* response = cupsDoFileRequest(http, request, "/ipp/print/receipt", document.c_str());
    // The successful statuses run from 0 to IPP_STATUS_OK_CONFLICTING; no response at all counts
    // as failure.
    const bool ok = response && ippGetStatusCode(response) <= IPP_STATUS_OK_CONFLICTING;
    ippDelete(response);
    httpClose(http);
    return ok;
}

// Counts only names that start with "job-" and end in ".png", so other files in the folder don't
// pass for a finished job.
size_t SavedJobs(const std::string& dir) {
    size_t count = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename();
        if (name.rfind("job-", 0) == 0 && entry.path().extension() == ".png") ++count;
    }
    return count;
}

// The port is left at zero, so bind has the kernel pick a free one and getsockname reads it back.
// The socket never listens or connects, so the number can be bound again as soon as it is closed.
int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

void BM_TextPageToLastByte(benchmark::State& state) {
    char pattern[] = "/tmp/printerapp-bench-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    fs::create_directories(dir + "/jobs");
    const std::string document = TextPage(dir);
    // The printer starts first because the application's command line needs its port. Port 0 lets
    // the printer choose, and the choice is read from its log.
    const pid_t printer = Spawn(
        {KV_VIRTUAL_PRINTER, "--headless", "--no-discovery", "--port", "0", "--out", dir + "/jobs"},
        dir + "/printer.log");
    std::smatch found;
    const std::regex listening("Listening on [0-9.]+:([0-9]+)");
    std::string printerLog;
    WaitFor([&] {
        // `found` points into `printerLog`, so the text is kept in a variable that outlives the
        // wait and stays unchanged until the port is taken from it.
        return std::regex_search(printerLog = ReadFile(dir + "/printer.log"), found, listening);
    });
    const int appPort = FreePort();
    const pid_t app =
        Spawn({KV_PRINTER_APP, "--listen", "127.0.0.1:" + std::to_string(appPort), "--state-dir",
               dir + "/state", "--printer", "receipt=tcp:127.0.0.1:" + found[1].str()},
              dir + "/app.log");
    WaitFor(
        [&] { return ReadFile(dir + "/app.log").find("Starting system") != std::string::npos; });
    size_t printed = 0;
    for (auto _ : state) {
        if (!PrintJob(appPort, document)) {
            state.SkipWithError("Print-Job failed");
            break;
        }
        ++printed;
        // The jobs folder starts empty and pictures add up, so the third iteration waits for three
        // of them. Each job is therefore on disk before the next is sent.
        if (!WaitFor([&] { return SavedJobs(dir + "/jobs") >= printed; })) {
            state.SkipWithError("the page never reached the printer");
            break;
        }
    }
    std::smatch bytes;
    const std::string appLog = ReadFile(dir + "/app.log");
    // The search stops at the first match, so the counters describe one job, not the sum; every
    // iteration sends the same document.
    if (std::regex_search(appLog, bytes,
                          std::regex("([0-9]+) rows of 576 dots: ([0-9]+) bytes sent, ([0-9]+) "
                                     "in plain raster rows"))) {
        state.counters["rows"] = std::stod(bytes[1]);
        state.counters["bytes_sent"] = std::stod(bytes[2]);
        state.counters["plain_raster_bytes"] = std::stod(bytes[3]);
    }
    kill(app, SIGTERM);
    kill(printer, SIGTERM);
    // Both programs must have ended before their folder is removed, as they keep logs, state and
    // pictures in it.
    waitpid(app, nullptr, 0);
    waitpid(printer, nullptr, 0);
    fs::remove_all(dir);
}
// Wall time is what counts, since the work is done in two other processes whose CPU time this
// one's clock doesn't include.
BENCHMARK(BM_TextPageToLastByte)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    // Must precede the application object, which picks its platform when constructed; the final 0
    // keeps a value already set in the environment. The object itself is needed for drawing text
    // with QPainter.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
