// The virtual printer's refused commands: a marked note on the paper where the command's print
// would have gone.
#include <algorithm>

#include "RefusalNote.h"
#include "VirtualPrinter.h"

MonoCanvas VirtualPrinter::RefusalMark(const std::string& what, const std::string& data,
                                       const std::string& reason, int maxWidth) {
    const RefusalNote note(what, data, reason);
    paper_.AddTextLine(note.Text());
    return note.Drawn(std::max(1, maxWidth),
                      [this](MonoCanvas* canvas, int x, int y, const std::string& line) {
                          DrawTextRun(canvas, x, y, line, RefusalNote::kCellHeight);
                      });
}

void VirtualPrinter::MarkRefusal(const std::string& what, const std::string& data,
                                 const std::string& reason) {
    PlaceObject(RefusalMark(what, data, reason, RoomAcross()), 0);
}
