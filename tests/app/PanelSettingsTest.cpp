/*
 * Checks which key each panel setting is kept under and in what form, by pairing PanelSettings
 * with a second QSettings opened on the same store. QSettings objects of one process with the same
 * organization and application names share their values, so a write on one side is seen at once on
 * the other. The suite points the configuration folder at a temporary one first, and each test
 * starts from an emptied store.
 */
#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>
#include <functional>

#include "panels/PanelSettings.h"
#include "port/PortKinds.h"

namespace {

// Settings files already written rely on these keys and on the form of their values: each case
// writes through the class and reads the file's key, then writes the key and reads through the
// class.
struct KeyCase {
    const char* key;
    // The value as text, so one table serves strings and booleans: a stored true reads back
    // through QVariant as "true".
    QString stored;
    std::function<void(PanelSettings&)> write;
    std::function<QString(const PanelSettings&)> read;
};

const KeyCase kKeyCases[] = {
    {"SaveRecv", "true", [](PanelSettings& s) { s.setSaveReceived(true); },
     [](const PanelSettings& s) { return QVariant(s.saveReceived()).toString(); }},
    {"RecvSavePath", "/tmp/in.bin", [](PanelSettings& s) { s.setReceivedSavePath("/tmp/in.bin"); },
     [](const PanelSettings& s) { return s.receivedSavePath("unused"); }},
    {"lineEditFile3", "/tmp/three.bin",
     [](PanelSettings& s) { s.setFileSlotPath(3, "/tmp/three.bin"); },
     [](const PanelSettings& s) { return s.fileSlotPath(3); }},
    {"LastPort/Kind", "tcp", [](PanelSettings& s) { s.setLastPortKind("tcp"); },
     [](const PanelSettings& s) { return s.lastPortKind(); }},
    {"StatusWatch", "Polling", [](PanelSettings& s) { s.setStatusWatch("Polling"); },
     [](const PanelSettings& s) { return s.statusWatch(); }},
    {"CheckPrinted", "true", [](PanelSettings& s) { s.setCheckPrinted(true); },
     [](const PanelSettings& s) { return QVariant(s.checkPrinted()).toString(); }},
};

class PanelSettingsTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        configHome_ = new QTemporaryDir;
        // Must come before the first QSettings of the process is built, because Qt settles the
        // configuration folder then; later, the tests would clear and write the user's own
        // settings.
        qputenv("XDG_CONFIG_HOME", configHome_->path().toLocal8Bit());
    }
    static void TearDownTestSuite() { delete configHome_; }
    void SetUp() override { file().clear(); }

    static QSettings& file() {
        // Built on the first call, which SetUp makes after the folder is set; a namespace-level
        // object would be built too early.
        static QSettings settings("Orvek", "Corvanta");
        return settings;
    }

  private:
    static QTemporaryDir* configHome_;
};

QTemporaryDir* PanelSettingsTest::configHome_ = nullptr;

TEST_F(PanelSettingsTest, KeepsEveryValueUnderItsKey) {
    for (const KeyCase& c : kKeyCases) {
        SCOPED_TRACE(c.key);
        file().clear();
        PanelSettings settings;
        c.write(settings);
        EXPECT_EQ(file().value(c.key).toString(), c.stored);
        // Drops what the class wrote, so the read below can succeed only from the key set here by
        // hand.
        file().clear();
        file().setValue(c.key, c.stored);
        EXPECT_EQ(c.read(PanelSettings()), c.stored);
    }
}

TEST_F(PanelSettingsTest, ReadsTheTraceRowsItNeverWrites) {
    file().setValue("TraceRows", 3);
    // The fallback differs from the stored 3, so a missed key would show as 10000.
    EXPECT_EQ(PanelSettings().traceRows(10000), 3);
}

TEST_F(PanelSettingsTest, GivesTheFallbacksWhenNothingIsKept) {
    const PanelSettings settings;
    EXPECT_FALSE(settings.saveReceived());
    EXPECT_EQ(settings.receivedSavePath("/home/me/Desktop/recv.bin"), "/home/me/Desktop/recv.bin");
    EXPECT_EQ(settings.fileSlotPath(1), "");
    EXPECT_EQ(settings.lastPortKind(), "");
    EXPECT_EQ(settings.statusWatch(), "");
    EXPECT_FALSE(settings.checkPrinted());
    EXPECT_EQ(settings.traceRows(10000), 10000);
}

TEST_F(PanelSettingsTest, KeepsAPortKindsFieldsUnderTheKeysItsRowNames) {
    const PortKind* tcp = portKindOfNameKind(KV_PORT_TCP);
    ASSERT_NE(tcp, nullptr);
    PanelSettings().setPortFieldTexts(*tcp, {"printer.local", "9100"});
    EXPECT_EQ(file().value("LastPort/TcpHost").toString(), "printer.local");
    EXPECT_EQ(file().value("LastPort/TcpPort").toString(), "9100");
    EXPECT_EQ(PanelSettings().portFieldTexts(*tcp), QStringList({"printer.local", "9100"}));
}

TEST_F(PanelSettingsTest, ReadsAKindsFieldsUpToTheFirstNoneIsKeptFor) {
    const PortKind* com = portKindOfNameKind(KV_PORT_COM);
    ASSERT_NE(com, nullptr);
    file().setValue("LastPort/ComDevice", "/dev/ttyUSB0");
    // Kept but not returned: a field between the device and the data bits has no value, so the
    // list ends after the device and later texts cannot shift into the wrong position.
    file().setValue("LastPort/ComDataBits", "8");
    EXPECT_EQ(PanelSettings().portFieldTexts(*com), QStringList({"/dev/ttyUSB0"}));
}

}  // namespace
