#pragma once

#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "JobSink.h"
#include "MonoCanvas.h"
#include "SdkBytes.h"
#include "VirtualPrinter.h"
#include "kvsdk.h"

// Keeps every finished job's paper and every log line in memory.
class CollectedJobs : public JobSink {
  public:
    void Log(const LogEntry& entry) override {
        log.push_back(std::to_string(entry.offset) + " " + LogEntryText(entry));
        json.push_back(LogEntryJson(entry));
    }
    void JobStarted() override {}
    void JobFinished(const MonoCanvas& paper, const std::string& text) override {
        pages.push_back(paper);
        texts.push_back(text);
    }
    void NothingPrinted() override {}
    // A held job needs no name here: once it prints it is kept like any other, in its turn;
    // one dropped leaves no page.
    int JobHeld() override { return 0; }
    void HeldJobPrinted(int, const MonoCanvas& paper, const std::string& text) override {
        JobFinished(paper, text);
    }
    void HeldJobDropped(int, const std::string&) override {}
    void JobDropped(const std::string&, bool) override {}
    void PaperGrew(const MonoCanvas& paper) override { growing.push_back(paper.Height()); }
    std::string SaveProblem() const override { return ""; }

    std::vector<std::string> log;
    std::vector<std::string> json;  // the same entries as JSON lines
    std::vector<MonoCanvas> pages;
    std::vector<std::string> texts;  // what each job printed as text
    std::vector<int> growing;        // heights of the job in progress as it was shown
};

// A printer of the given width rendering into memory, with the answers it sends collected.
struct MemoryPrinter {
    explicit MemoryPrinter(int width = 576)
        : printer(
              width, &jobs, &conditions,
              [this](const uint8_t* bytes, size_t length) {
                  answers.append(reinterpret_cast<const char*>(bytes), length);
              },
              &font) {}

    void Print(const std::string& bytes) {
        printer.Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    // Renders `bytes` as one whole connection and returns its only page.
    MonoCanvas Render(const std::string& bytes) {
        Print(bytes);
        printer.EndOfStream();
        EXPECT_EQ(jobs.pages.size(), 1u);
        return jobs.pages.empty() ? MonoCanvas() : jobs.pages.back();
    }
    bool Logged(const std::string& part) const {
        for (const std::string& line : jobs.log) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }

    GlyphFont font;
    PrinterConditions conditions;
    CollectedJobs jobs;
    std::string answers;
    VirtualPrinter printer;
};

// A temporary folder, removed with everything in it at the end of the test.
class TemporaryFolder {
  public:
    TemporaryFolder() {
        char pattern[] = "/tmp/kvvirtual-XXXXXX";
        path_ = ::mkdtemp(pattern) ? pattern : "";
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

// The whole file, "" when it cannot be read.
inline std::string FileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The bounding box of the black dots; all -1 when there are none.
struct Box {
    int left = -1, top = -1, right = -1, bottom = -1;
};
inline Box BlackBox(const MonoCanvas& canvas) {
    Box box;
    for (int y = 0; y < canvas.Height(); ++y) {
        for (int x = 0; x < canvas.Width(); ++x) {
            if (!canvas.Dot(x, y)) continue;
            if (box.left < 0 || x < box.left) box.left = x;
            if (box.top < 0) box.top = y;
            box.right = std::max(box.right, x);
            box.bottom = y;
        }
    }
    return box;
}

// Reads a 1-bit or 8-bit grey PNG (black = dot); an empty canvas when it cannot.
inline MonoCanvas ReadPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_GRAY;
    std::vector<png_byte> grey(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, grey.data(), 0, nullptr)) return {};
    MonoCanvas canvas(int(image.width), int(image.height));
    for (int y = 0; y < int(image.height); ++y) {
        for (int x = 0; x < int(image.width); ++x) {
            if (grey[size_t(y) * image.width + size_t(x)] < 128) canvas.SetDot(x, y);
        }
    }
    return canvas;
}

// Everything a shell command line writes on its standard output (the readers tests run on the
// pictures: barcode readers, OCR).
inline std::string OutputOf(const std::string& command) {
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return output;
    char buffer[4096];
    size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, count);
    ::pclose(pipe);
    return output;
}

// What Tesseract reads in a picture of one line (`--psm 7`) or of a block of lines (`--psm 6`),
// with the language data named ("eng", "ara+eng").
inline std::string Ocr(const std::string& png, const std::string& language, int pageMode = 7) {
    return OutputOf("OMP_THREAD_LIMIT=1 tesseract '" + png + "' stdout -l " + language + " --psm " +
                    std::to_string(pageMode) + " 2>/dev/null");
}

// The words of a text, split at white space, the punctuation around them taken off.
inline std::vector<std::string> WordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream stream(text);
    for (std::string word; stream >> word;) {
        while (!word.empty() && std::ispunct(static_cast<unsigned char>(word.back())))
            word.pop_back();
        while (!word.empty() && std::ispunct(static_cast<unsigned char>(word.front())))
            word.erase(0, 1);
        if (!word.empty()) words.push_back(word);
    }
    return words;
}

inline bool SameDots(const MonoCanvas& a, const MonoCanvas& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) {
            if (a.Dot(x, y) != b.Dot(x, y)) return false;
        }
    }
    return true;
}
