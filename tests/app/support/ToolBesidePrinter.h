#pragma once

#include <QDir>
#include <QHBoxLayout>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <string>

#include "EmbeddedFont.h"
#include "JobFiles.h"
#include "Widget.h"
#include "WindowPrinter.h"

// The tool beside the virtual printer's roll, as the README's pictures show them: the printer
// served on 127.0.0.1:9100 (so run it in a private network) with its jobs in ./jobs of a
// temporary folder, as scripts/run.sh names them, and the tool's settings in a temporary folder.
// Construct it once the QApplication exists; `started` says whether the printer listens.
class ToolBesidePrinter {
  public:
    explicit ToolBesidePrinter(int rollWidth) {
        qputenv("XDG_CONFIG_HOME", configHome_.path().toLocal8Bit());
        registerEmbeddedFont();
        QDir::setCurrent(workFolder_.path());
        std::string error;
        if (!JobFiles::MakeFolder("jobs", &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return;
        }
        roll = new PaperRollWindow(&conditions, "Listening on 127.0.0.1:9100; jobs go to jobs",
                                   "jobs");
        VirtualPrinterServer::Options options;
        options.port = 9100;
        options.answerDiscovery = false;
        printer_ = std::make_unique<WindowPrinter>(roll, "jobs", 576, &conditions, &font_, options);
        started = printer_->server.Start(&error);
        if (!started) std::fprintf(stderr, "%s\n", error.c_str());
        tool = new Widget;
        auto* layout = new QHBoxLayout(&both);
        layout->addWidget(tool);
        layout->addWidget(roll);
        roll->setMinimumWidth(rollWidth);
    }
    ~ToolBesidePrinter() {
        if (printer_) printer_->server.Stop();
    }

    int port() const { return printer_->server.Port(); }
    // The two windows, drawn and scaled to `width`, saved as a PNG at `path`.
    bool save(const QString& path, int width) {
        return both.grab().scaledToWidth(width, Qt::SmoothTransformation).save(path);
    }

    bool started = false;
    PrinterConditions conditions;
    QWidget both;
    PaperRollWindow* roll = nullptr;
    Widget* tool = nullptr;

  private:
    QTemporaryDir configHome_;
    QTemporaryDir workFolder_;
    GlyphFont font_;
    std::unique_ptr<WindowPrinter> printer_;
};
