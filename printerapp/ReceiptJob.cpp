/*
 * Turns one raster job into printer commands. Commands gather in a memory port, and Send passes
 * them to the PAPPL device and empties the port: once at the start, after each page and at the
 * end. Lines collect in a ReceiptPage between StartPage and EndPage, where they become a raster
 * image. The cut and compression chosen in Start hold for the whole job, while the options pointer
 * is renewed at each page and at the end.
 */
#include "ReceiptJob.h"

#include <algorithm>
#include <cstring>

#include "SdkDeviceSchemes.h"

namespace {

// A picture taller than a page may be goes out in bands; 255 rows fit every raster form.
constexpr int kBandRows = 255;
// Room for the largest page the media allow (2 m at 576 dots, one bit a dot) and its commands.
constexpr unsigned kMemoryCapacity = 64u << 20;
// From the head to the blade, fed before a full cut (the half cut command feeds by itself).
constexpr int kCutterFeedDots = 96;
constexpr int kHighestDensity = 8;
constexpr int kRasterStandard = 0;
constexpr int kRasterRunLength = 1;
constexpr int kPixelsGrey = 3;
constexpr int kMethodOrdered = 0;
constexpr int kMethodThreshold = 1;
constexpr int kMethodErrorDiffusion = 2;

ReceiptJob::CutAfter CutAfterFrom(const char* value) {
    if (!std::strcmp(value, "none")) return ReceiptJob::CutAfter::None;
    if (!std::strcmp(value, "job")) return ReceiptJob::CutAfter::Job;
    return ReceiptJob::CutAfter::Page;
}

}  // namespace

ReceiptJob::ReceiptJob(const ReceiptModel& model, pappl_job_t* job, pappl_pr_options_t* options,
                       pappl_device_t* device)
    : model_(model),
      job_(job),
      options_(options),
      device_(device),
      check_(job, device),
      memory_(Port_OpenMemory(kMemoryCapacity)) {}

ReceiptJob::~ReceiptJob() {
    Port_Close(memory_);
}

int ReceiptJob::MethodForQuality(ipp_quality_t quality) {
    if (quality == IPP_QUALITY_DRAFT) return kMethodThreshold;
    if (quality == IPP_QUALITY_HIGH) return kMethodErrorDiffusion;
    return kMethodOrdered;
}

// Adds the job's darkness to the printer's, limits the sum to 0 to 100 and rounds to a density of
// 0 to 8: 50 + 0 gives 450 / 100 = 4, and 50 + 100 is held at 100 and gives 8.
int ReceiptJob::DensityForDarkness(int configured, int requested) {
    const int darkness = std::clamp(configured + requested, 0, 100);
    return (darkness * kHighestDensity + 50) / 100;
}

const char* ReceiptJob::Vendor(const char* name, const char* fallback) const {
    const char* value = cupsGetOption(name, options_->num_vendor, options_->vendor);
    return value ? value : fallback;
}

bool ReceiptJob::Start() {
    if (!memory_ || !check_.WaitUntilReady()) return false;
    cutAfter_ = CutAfterFrom(Vendor("cut-after", "page"));
    // A requested trim finishing overrides "none" and cuts after each page; "job" stays as chosen.
    if ((options_->finishings & PAPPL_FINISHINGS_TRIM) && cutAfter_ == CutAfter::None)
        cutAfter_ = CutAfter::Page;
    fullCut_ = !std::strcmp(Vendor("cut-type", "partial"), "full");
    // Run-length rows only for printers that prove they read them; every printer takes the
    // standard form.
    KVPrinterHandle* printer = check_.AskingHandle();
    // A port that carries no answers has no handle, so it gets the standard form without being
    // asked.
    compression_ = printer && Pos_CheckPrinter(printer, SdkDeviceSchemes::kQueryTimeoutMs) == 0
                       ? kRasterRunLength
                       : kRasterStandard;
    const int density = DensityForDarkness(options_->darkness_configured, options_->print_darkness);
    // The density goes out at once, ahead of the first page, so a device that refuses data fails
    // the job here.
    return Pos_SetPrintDensity(memory_, density) == 1 && Send();
}

void ReceiptJob::StartPage(pappl_pr_options_t* options) {
    options_ = options;
    const cups_page_header2_t& header = options->header;
    ReceiptPage::LineFormat format;
    format.width = static_cast<int>(header.cupsWidth);
    format.bitsPerPixel = static_cast<int>(header.cupsBitsPerPixel);
    // In the K colour space a high value means ink; in the grey one it means white.
    format.highIsInk = header.cupsColorSpace == CUPS_CSPACE_K;
    page_ = std::make_unique<ReceiptPage>(model_.headDots, format);
}

bool ReceiptJob::EndPage(pappl_pr_options_t* options) {
    options_ = options;
    page_->TrimBlankEnds();
    bool ok = true;
    rows_ += page_->rows();
    // A page left without rows by the trimming sends no image, but is still cut when cuts follow
    // pages.
    if (page_->rows() > 0) {
        ok = Pos_PrintRasterImage(memory_, page_->grey().data(),
                                  static_cast<int>(page_->grey().size()), page_->width(),
                                  page_->rows(), page_->width(), kBandRows, kPixelsGrey,
                                  MethodForQuality(options_->print_quality), compression_) == 1;
    }
    page_.reset();
    if (ok && cutAfter_ == CutAfter::Page) ok = Cut();
    return ok && Send();
}

bool ReceiptJob::End(pappl_pr_options_t* options) {
    options_ = options;
    bool ok = true;
    if (cutAfter_ == CutAfter::Job) ok = Cut();
    const char* drawer = Vendor("cash-drawer", "none");
    // "pin-5" selects drawer output 1 and another value than "none" selects 0. A failed cut leaves
    // the drawer shut.
    if (ok && std::strcmp(drawer, "none") != 0)
        ok = Pos_KickOutDrawer(memory_, !std::strcmp(drawer, "pin-5") ? 1 : 0, 25, 250) == 1;
    ok = ok && Send();
    // The last figure is the size without compression, for comparison: a 576-dot head takes (576 +
    // 7) / 8 = 72 bytes a row.
    papplLogJob(job_, PAPPL_LOGLEVEL_INFO,
                "%lld rows of %d dots: %lld bytes sent, %lld in plain raster rows", rows_,
                model_.headDots, pageBytes_, rows_ * ((model_.headDots + 7) / 8));
    return ok && check_.Printed();
}

bool ReceiptJob::Cut() {
    if (!fullCut_) return Pos_FeedAndHalfCutPaper(memory_) == 1;
    return Pos_FeedDot(memory_, kCutterFeedDots) == 1 && Pos_FullCutPaper(memory_) == 1;
}

// An empty port counts as sent. The port is cleared even after a failed or short write, so those
// bytes are not sent again with the next page.
bool ReceiptJob::Send() {
    const int length = Port_GetMemoryLength(memory_);
    // Adds up over the whole job, since pageBytes_ is not reset between pages; a negative length
    // counts as 0.
    pageBytes_ += std::max(length, 0);
    const bool sent = length <= 0 || papplDeviceWrite(device_, Port_GetMemoryData(memory_),
                                                      static_cast<size_t>(length)) == length;
    Port_ClearMemory(memory_);
    papplDeviceFlush(device_);
    return sent;
}
