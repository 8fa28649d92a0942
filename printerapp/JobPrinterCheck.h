#pragma once

#include <pappl/pappl.h>

#include "SdkDeviceSchemes.h"

// What a job asks its printer before and after printing, on ports that carry answers: before,
// it waits while the paper is out, the cover open or the printer off line (the printer's
// printer-state-reasons say which); after, the print-result query says whether it printed.
// On other ports (a file, a parallel port, a CUPS queue, PAPPL's own schemes) it asks nothing.
class JobPrinterCheck {
  public:
    JobPrinterCheck(pappl_job_t* job, pappl_device_t* device);

    // False when the job was cancelled while it waited.
    bool WaitUntilReady();
    // False when the printer says the job did not print; true also when it gives no answer.
    bool Printed();
    // The port to ask, or NULL when the port carries no answers.
    KVPrinterHandle* AskingHandle() const;

  private:
    // Asks the printer's status and shows it as the printer's reasons.
    pappl_preason_t Ask();

    pappl_job_t* job_;
    pappl_printer_t* printer_;
    SdkDeviceSchemes::SdkDevice* device_;
};
