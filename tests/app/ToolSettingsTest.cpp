/*
 * Checks that ToolSettings and a plain QSettings object see the same values under the same fixed
 * keys, in both directions. The fixture points XDG_CONFIG_HOME at a temporary directory before the
 * first settings object is made, and empties the store before each test. A table drives the values
 * that are both written and read; separate tests cover a value that is only read, the fallbacks
 * and the fields of a port kind.
 */
#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>
#include <functional>

#include "port/PortKinds.h"
#include "settings/ToolSettings.h"

namespace {

// Settings files already written rely on these keys and on the form of their values: each case
// writes through the class and reads the file's key, then writes the key and reads through the
// class.
struct KeyCase {
    const char* key;
    // The text expected in the store after the write, and also what `read` must return once it has
    // been put there.
    QString stored;
    std::function<void(ToolSettings&)> write;
    // Gives the value as text whatever its type, so that one comparison serves every row.
    std::function<QString(const ToolSettings&)> read;
};

// A new setting needs a row here. The fallback "unused" would show up in the comparison if the
// path's key were not read.
const KeyCase kKeyCases[] = {
    {"SaveRecv", "true", [](ToolSettings& s) { s.setSaveReceived(true); },
     [](const ToolSettings& s) { return QVariant(s.saveReceived()).toString(); }},
    {"RecvSavePath", "/tmp/in.bin", [](ToolSettings& s) { s.setReceivedSavePath("/tmp/in.bin"); },
     [](const ToolSettings& s) { return s.receivedSavePath("unused"); }},
    {"lineEditFile3", "/tmp/three.bin",
     [](ToolSettings& s) { s.setFileSlotPath(3, "/tmp/three.bin"); },
     [](const ToolSettings& s) { return s.fileSlotPath(3); }},
    {"LastPort/Kind", "tcp", [](ToolSettings& s) { s.setLastPortKind("tcp"); },
     [](const ToolSettings& s) { return s.lastPortKind(); }},
    {"StatusWatch", "Polling", [](ToolSettings& s) { s.setStatusWatch("Polling"); },
     [](const ToolSettings& s) { return s.statusWatch(); }},
    {"CheckPrinted", "true", [](ToolSettings& s) { s.setCheckPrinted(true); },
     [](const ToolSettings& s) { return QVariant(s.checkPrinted()).toString(); }},
    {"TextPictureWidthDots", "384", [](ToolSettings& s) { s.setTextPaperWidth(384); },
     [](const ToolSettings& s) { return QString::number(s.textPaperWidth()); }},
};

class ToolSettingsTest : public ::testing::Test {
  protected:
    // The variable must be set before any QSettings is built, because the path of the file depends
    // on it.
    static void SetUpTestSuite() {
        configHome_ = new QTemporaryDir;
        qputenv("XDG_CONFIG_HOME", configHome_->path().toLocal8Bit());
    }
    static void TearDownTestSuite() { delete configHome_; }
    void SetUp() override { file().clear(); }

    static QSettings& file() {
        // Built on the first call, thus after SetUpTestSuite; a static at namespace scope would be
        // built before it. Both names must be those ToolSettings opens, or the tests would look
        // into another store.
        static QSettings settings("Orvek", "Corvanta");
        return settings;
    }

  private:
    static QTemporaryDir* configHome_;
};

QTemporaryDir* ToolSettingsTest::configHome_ = nullptr;

TEST_F(ToolSettingsTest, KeepsEveryValueUnderItsKey) {
    for (const KeyCase& c : kKeyCases) {
        SCOPED_TRACE(c.key);
        file().clear();
        ToolSettings settings;
        c.write(settings);
        // No sync is needed: QSettings objects for the same file in one process see each other's
        // changes at once.
        EXPECT_EQ(file().value(c.key).toString(), c.stored);
        // Without this second clearing, the read below could succeed on what the class itself has
        // just written.
        file().clear();
        file().setValue(c.key, c.stored);
        EXPECT_EQ(c.read(ToolSettings()), c.stored);
    }
}

// The argument is only a fallback, so the stored 3 wins over 10000.
TEST_F(ToolSettingsTest, ReadsTheTraceRowsItNeverWrites) {
    file().setValue("TraceRows", 3);
    EXPECT_EQ(ToolSettings().traceRows(10000), 3);
}

TEST_F(ToolSettingsTest, GivesTheFallbacksWhenNothingIsKept) {
    const ToolSettings settings;
    EXPECT_FALSE(settings.saveReceived());
    EXPECT_EQ(settings.receivedSavePath("/home/me/Desktop/recv.bin"), "/home/me/Desktop/recv.bin");
    EXPECT_EQ(settings.fileSlotPath(1), "");
    EXPECT_EQ(settings.lastPortKind(), "");
    EXPECT_EQ(settings.statusWatch(), "");
    EXPECT_FALSE(settings.checkPrinted());
    EXPECT_EQ(settings.traceRows(10000), 10000);
    EXPECT_EQ(settings.textPaperWidth(), ToolSettings::kWidePaperDots);
}

// The texts are in the order of the kind's fields, host before port, and come back in that order.
TEST_F(ToolSettingsTest, KeepsAPortKindsFieldsUnderTheKeysItsRowNames) {
    const PortKind* tcp = portKindOfNameKind(KV_PORT_TCP);
    ASSERT_NE(tcp, nullptr);
    ToolSettings().setPortFieldTexts(*tcp, {"printer.local", "9100"});
    EXPECT_EQ(file().value("LastPort/TcpHost").toString(), "printer.local");
    EXPECT_EQ(file().value("LastPort/TcpPort").toString(), "9100");
    EXPECT_EQ(ToolSettings().portFieldTexts(*tcp), QStringList({"printer.local", "9100"}));
}

// The data bits are kept, but a field before them is not, so the list ends after the device.
// Skipping the gap would move "8" into the wrong place, as a text is known only by its position.
TEST_F(ToolSettingsTest, ReadsAKindsFieldsUpToTheFirstNoneIsKeptFor) {
    const PortKind* com = portKindOfNameKind(KV_PORT_COM);
    ASSERT_NE(com, nullptr);
    file().setValue("LastPort/ComDevice", "/dev/ttyUSB0");
    file().setValue("LastPort/ComDataBits", "8");
    EXPECT_EQ(ToolSettings().portFieldTexts(*com), QStringList({"/dev/ttyUSB0"}));
}

}  // namespace
