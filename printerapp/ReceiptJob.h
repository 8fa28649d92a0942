#pragma once

#include <kvsdk.h>
#include <pappl/pappl.h>

#include <memory>
#include <string>

#include "JobPrinterCheck.h"
#include "ReceiptModel.h"
#include "ReceiptPage.h"

// One raster job on a receipt printer: the settings it asked for, the page being built, and the
// bytes, composed by the SDK on a memory port and handed to the printer's PAPPL device page by
// page (so any device PAPPL opens can print; a device of ours also answers queries).
class ReceiptJob {
  public:
    // Where cuts go: "none", "page" (each page is a receipt) or "job".
    enum class CutAfter { None, Page, Job };

    ReceiptJob(const ReceiptModel& model, pappl_job_t* job, pappl_pr_options_t* options,
               pappl_device_t* device);
    ~ReceiptJob();
    ReceiptJob(const ReceiptJob&) = delete;
    ReceiptJob& operator=(const ReceiptJob&) = delete;

    // Each step takes the options PAPPL hands that call: a raster job's options are made anew
    // for each page, so those the job started with may be gone by a later page or its end.
    bool Start();
    void StartPage(pappl_pr_options_t* options);
    void AddLine(const unsigned char* line) { page_->AddLine(line); }
    bool EndPage(pappl_pr_options_t* options);
    bool End(pappl_pr_options_t* options);

    // The binarization and density the job's options ask for, as the SDK numbers them.
    static int MethodForQuality(ipp_quality_t quality);
    static int DensityForDarkness(int configured, int requested);

  private:
    bool Cut();
    bool Send();
    const char* Vendor(const char* name, const char* fallback) const;

    const ReceiptModel& model_;
    pappl_job_t* job_;
    pappl_pr_options_t* options_;
    pappl_device_t* device_;
    JobPrinterCheck check_;
    KVPrinterHandle* memory_;
    CutAfter cutAfter_ = CutAfter::Page;
    bool fullCut_ = false;
    int compression_ = 0;
    std::unique_ptr<ReceiptPage> page_;
    // What went to the printer for the pages, against the plain raster of the same dots.
    long long rows_ = 0;
    long long pageBytes_ = 0;
};
