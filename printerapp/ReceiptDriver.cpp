/*
 * Describes the receipt printers to PAPPL and carries its callbacks over to the printing code.
 * Install registers the models, and DescribeDriver fills in the capabilities and callbacks of one
 * of them. A raster job lives in a ReceiptJob that StartJob creates, the page and line callbacks
 * reach through the job's data, and EndJob deletes. Raw jobs skip that object and are copied from
 * the spooled file to the device. Status is refreshed both by PAPPL's callback and by the idle
 * poll, through UpdateStatus.
 */
#include "ReceiptDriver.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "JobPrinterCheck.h"
#include "PrinterReasons.h"
#include "ReceiptJob.h"
#include "ReceiptModel.h"

namespace ReceiptDriver {
namespace {

// Nine levels match the densities 0 to 8 that ReceiptJob sends; the default darkness of 50 becomes
// density 4 there.
constexpr int kDarknessLevels = 9;
constexpr int kDefaultDarkness = 50;
constexpr int kIdentifyBeeps = 2;
constexpr int kIdentifyBeepMs = 200;

// A driver name that is not among the models falls back to the default model, so a job has a model
// to print with in either case.
const ReceiptModel& ModelOf(pappl_job_t* job) {
    const ReceiptModel* model =
        ReceiptModel::Find(papplPrinterGetDriverName(papplJobGetPrinter(job)));
    return model ? *model : ReceiptModel::Default();
}

ReceiptJob* JobOf(pappl_job_t* job) {
    return static_cast<ReceiptJob*>(papplJobGetData(job));
}

// On success the job's data owns the ReceiptJob until EndJob. The data is set after Start
// succeeds, so a failed start leaves no pointer to the deleted object.
bool StartJob(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t* device) {
    auto* receipt = new ReceiptJob(ModelOf(job), job, options, device);
    if (receipt->Start()) {
        papplJobSetData(job, receipt);
        return true;
    }
    // PAPPL abandons a job that did not start without ending it.
    delete receipt;
    return false;
}

// This and the other page callbacks use the job's data unchecked; they rely on StartJob having
// succeeded and EndJob not having run yet.
bool StartPage(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t*, unsigned) {
    JobOf(job)->StartPage(options);
    return true;
}

bool WriteLine(pappl_job_t* job, pappl_pr_options_t*, pappl_device_t*, unsigned,
               const unsigned char* line) {
    JobOf(job)->AddLine(line);
    return true;
}

bool EndPage(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t*, unsigned) {
    return JobOf(job)->EndPage(options);
}

bool EndJob(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t*) {
    // PAPPL ends a job whose end failed a second time, by then without the job's data.
    ReceiptJob* receipt = JobOf(job);
    if (!receipt) return false;
    const bool ok = receipt->End(options);
    delete receipt;
    // Clearing the data is what lets a second call see NULL and return false, instead of using the
    // deleted object.
    papplJobSetData(job, nullptr);
    return ok;
}

// A job in the printer's own bytes goes out exactly as it came.
bool PrintRaw(pappl_job_t* job, pappl_pr_options_t*, pappl_device_t* device) {
    JobPrinterCheck check(job, device);
    if (!check.WaitUntilReady()) return false;
    const int fd = open(papplJobGetFilename(job), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        papplLogJob(job, PAPPL_LOGLEVEL_ERROR, "Unable to open the job's file: %s",
                    std::strerror(errno));
        return false;
    }
    std::vector<unsigned char> buffer(65536);
    ssize_t count;
    bool ok = true;
    // A write that takes fewer bytes than were read ends the loop with ok false. Otherwise the
    // loop ends with count 0 at the end of the file or -1 on a read error.
    while (ok && (count = read(fd, buffer.data(), buffer.size())) > 0)
        ok = papplDeviceWrite(device, buffer.data(), static_cast<size_t>(count)) == count;
    close(fd);
    papplDeviceFlush(device);
    // The bytes are not interpreted, so pages cannot be counted: a raw job is reported as one
    // impression.
    papplJobSetImpressions(job, 1);
    papplJobSetImpressionsCompleted(job, 1);
    // The printer is asked for its result only when the whole file was read and written; a failure
    // before that already decides the job.
    return ok && count == 0 && check.Printed();
}

// Without a device, as when a job holds it, the reasons stay as they were and the call still
// succeeds. Otherwise the whole set this application manages is replaced, so a condition that has
// passed does not linger.
bool UpdateStatus(pappl_printer_t* printer) {
    pappl_device_t* device = papplPrinterOpenDevice(printer);
    if (!device) return true;
    papplPrinterSetReasons(printer, papplDeviceGetStatus(device), kConditionReasons);
    papplPrinterCloseDevice(printer);
    return true;
}

// "Identify Printer" beeps: a receipt printer has no display, and most have a buzzer.
void Identify(pappl_printer_t* printer, pappl_identify_actions_t, const char*) {
    pappl_device_t* device = papplPrinterOpenDevice(printer);
    if (!device) return;
    // The SDK writes its beep command into a memory port, and the bytes then go out through
    // PAPPL's device. The memory port is closed after the write because the data belongs to it.
    KVPrinterHandle* memory = Port_OpenMemory(64);
    if (Pos_Beep(memory, kIdentifyBeeps, kIdentifyBeepMs) == 1)
        papplDeviceWrite(device, Port_GetMemoryData(memory),
                         static_cast<size_t>(Port_GetMemoryLength(memory)));
    Port_Close(memory);
    papplDeviceFlush(device);
    papplPrinterCloseDevice(printer);
}

// Sizes are in hundredths of a millimetre. When the PWG name is not recognised, the roll's width
// and a length of 20000, which is 200 mm, stand in. The top and bottom margins keep the 0 from
// memset.
pappl_media_col_t DefaultMedia(const ReceiptModel& model) {
    pappl_media_col_t media;
    std::memset(&media, 0, sizeof media);
    pwg_media_t* size = pwgMediaForPWG(model.defaultMedia.c_str());
    std::snprintf(media.size_name, sizeof media.size_name, "%s", model.defaultMedia.c_str());
    media.size_width = size ? size->width : model.rollWidth;
    media.size_length = size ? size->length : 20000;
    media.left_margin = media.right_margin = model.sideMargin;
    std::snprintf(media.source, sizeof media.source, "main-roll");
    std::snprintf(media.type, sizeof media.type, "continuous");
    media.tracking = PAPPL_MEDIA_TRACKING_CONTINUOUS;
    return media;
}

void FillMedia(const ReceiptModel& model, pappl_pr_driver_data_t* data) {
    data->num_media = static_cast<int>(model.media.size());
    // PAPPL's data borrows these strings, so the model must outlive it and its media list must not
    // change.
    for (int i = 0; i < data->num_media; ++i) data->media[i] = model.media[i].c_str();
    data->media_default = DefaultMedia(model);
    data->media_ready[0] = data->media_default;
    data->num_source = 1;
    data->source[0] = "main-roll";
    data->num_type = 1;
    data->type[0] = "continuous";
    data->tracking_supported = PAPPL_MEDIA_TRACKING_CONTINUOUS;
    data->left_right = model.sideMargin;
    data->bottom_top = 0;
}

void FillCallbacks(pappl_pr_driver_data_t* data) {
    data->printfile_cb = PrintRaw;
    data->rstartjob_cb = StartJob;
    data->rstartpage_cb = StartPage;
    data->rwriteline_cb = WriteLine;
    data->rendpage_cb = EndPage;
    data->rendjob_cb = EndJob;
    data->status_cb = UpdateStatus;
    data->identify_cb = Identify;
    data->identify_supported = PAPPL_IDENTIFY_ACTIONS_SOUND;
    data->identify_default = PAPPL_IDENTIFY_ACTIONS_SOUND;
}

// Offers one resolution in both directions and one-sided printing. Of the raster types it accepts,
// 8-bit grey is the one forced, so WriteLine gets one byte a pixel.
void FillRaster(pappl_pr_driver_data_t* data) {
    data->format = kRawFormat;
    data->num_resolution = 1;
    data->x_resolution[0] = data->y_resolution[0] = ReceiptModel::kDotsPerInch;
    data->x_default = data->y_default = ReceiptModel::kDotsPerInch;
    // Grey lines, so that the SDK's binarization chosen by the print quality makes the dots.
    data->raster_types = PAPPL_PWG_RASTER_TYPE_BLACK_1 | PAPPL_PWG_RASTER_TYPE_BLACK_8 |
                         PAPPL_PWG_RASTER_TYPE_SGRAY_8;
    data->force_raster_type = PAPPL_PWG_RASTER_TYPE_SGRAY_8;
    data->color_supported =
        PAPPL_COLOR_MODE_AUTO | PAPPL_COLOR_MODE_MONOCHROME | PAPPL_COLOR_MODE_BI_LEVEL;
    data->color_default = PAPPL_COLOR_MODE_MONOCHROME;
    data->quality_default = IPP_QUALITY_NORMAL;
    // A roll has no landscape: pictures print upright across the paper, never turned.
    data->orient_default = IPP_ORIENT_PORTRAIT;
    data->sides_supported = PAPPL_SIDES_ONE_SIDED;
    data->sides_default = PAPPL_SIDES_ONE_SIDED;
    data->finishings = PAPPL_FINISHINGS_TRIM;
    data->darkness_supported = kDarknessLevels;
    data->darkness_configured = kDefaultDarkness;
}

// The first value becomes the default, so the list must not be empty and its order matters:
// "cut-after" yields "cut-after-supported" with page, job and none, and "cut-after-default" with
// page.
void AddKeywords(ipp_t* attrs, const char* name, std::vector<const char*> values) {
    const std::string supported = std::string(name) + "-supported";
    const std::string fallback = std::string(name) + "-default";
    ippAddStrings(attrs, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, supported.c_str(),
                  static_cast<int>(values.size()), nullptr, values.data());
    ippAddString(attrs, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, fallback.c_str(), nullptr, values[0]);
}

// Options of this driver beside IPP's own: where the cuts go, their kind, the cash drawer.
void FillVendorOptions(pappl_pr_driver_data_t* data, ipp_t** attrs) {
    *attrs = ippNew();
    AddKeywords(*attrs, "cut-after", {"page", "job", "none"});
    AddKeywords(*attrs, "cut-type", {"partial", "full"});
    AddKeywords(*attrs, "cash-drawer", {"none", "pin-2", "pin-5"});
    // What IPP Everywhere asks every printer to state; these are true of a receipt printer
    // (no colour management, one side, no "preferred attributes" answers).
    AddKeywords(*attrs, "print-rendering-intent", {"auto"});
    ippAddString(*attrs, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "pwg-raster-document-sheet-back",
                 nullptr, "normal");
    ippAddBoolean(*attrs, IPP_TAG_PRINTER, "preferred-attributes-supported", 0);
    // ReceiptJob looks these names up in the job's options, and its fallbacks (page, partial,
    // none) equal the defaults above. Change both places together, and keep the count in step with
    // the array.
    data->num_vendor = 3;
    data->vendor[0] = "cut-after";
    data->vendor[1] = "cut-type";
    data->vendor[2] = "cash-drawer";
}

// Returning false for an unknown name refuses the driver; nothing has been written to data or
// attrs by then.
bool DescribeDriver(pappl_system_t*, const char* driverName, const char*, const char*,
                    pappl_pr_driver_data_t* data, ipp_t** attrs, void*) {
    const ReceiptModel* model = ReceiptModel::Find(driverName);
    if (!model) return false;
    std::snprintf(data->make_and_model, sizeof data->make_and_model, "Corvanta %s",
                  model->description);
    data->kind = PAPPL_KIND_RECEIPT | PAPPL_KIND_ROLL;
    data->ppm = 30;
    FillCallbacks(data);
    FillRaster(data);
    FillMedia(*model, data);
    FillVendorOptions(data, attrs);
    return true;
}

// Printers found on a device list get the 80 mm driver, the common receipt roll.
const char* DriverForDevice(const char*, const char*, const char*, void*) {
    return ReceiptModel::Default().driverName;
}

}  // namespace

bool PollIdlePrinters(pappl_system_t* system, void*) {
    papplSystemIteratePrinters(
        system, [](pappl_printer_t* printer, void*) { UpdateStatus(printer); }, nullptr);
    return true;
}

void Install(pappl_system_t* system) {
    // Static because PAPPL keeps the pointer to the array after this call returns. A second call
    // would append the models again.
    static std::vector<pappl_pr_driver_t> drivers;
    for (const ReceiptModel& model : ReceiptModel::All())
        drivers.push_back({model.driverName, model.description, nullptr, nullptr});
    papplSystemSetPrinterDrivers(system, static_cast<int>(drivers.size()), drivers.data(),
                                 DriverForDevice, nullptr, DescribeDriver, nullptr);
}

}  // namespace ReceiptDriver
