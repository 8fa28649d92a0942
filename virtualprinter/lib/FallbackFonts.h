#pragma once

#include <string>
#include <vector>

// A face in a font file: the file's path and the face's index in it (collections hold several).
struct FontFile {
    std::string path;
    int face = 0;
};

// The fonts the virtual printer draws a character from when its own font lacks it, in the order
// it tries them: a monospaced Latin, Greek and Cyrillic font first (its letters fit the
// half-width cell), then fonts for the other scripts the code tables and UTF-8 text carry.
// Each is looked up by family through fontconfig; where fontconfig does not know it, the file
// Debian's package puts it in is used when present. A family found nowhere is left out.
class FallbackFonts {
  public:
    // The chain on this machine, found once per process.
    static const std::vector<FontFile>& Installed();
    // The Debian packages that hold the chain, for a warning when none of it is there.
    static constexpr const char* kPackages = "fonts-dejavu-core fonts-noto-core";

  private:
    static std::vector<FontFile> Find();
};
