// The settings both windows bind: their defaults from an empty store, what a
// value of the wrong kind or out of range reads as, and the notice a write
// gives to everything bound to the key.
#include "profile/BoundSettings.h"
#include "../service/StoredSettings.h"
#include "../support/QtPrinters.h"
#include "reader/model/ReaderSettings.h"
#include "service/PrefsWatch.h"

#include <QSettings>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace ludora;
using namespace Qt::StringLiterals;
namespace B = ludora::BoundSettings;

namespace {

// Clears the settings before each test, so that nothing stored earlier hides a default, and after
// it, so that nothing leaks into the next. No test here can rely on a value stored by another.
class BoundSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { QSettings().clear(); }
    void TearDown() override { QSettings().clear(); }
};

} // namespace

TEST_F(BoundSettingsTest, DefaultsFromAnEmptyStore) {
    const std::pair<B::Switch, bool> switches[] = {
        {B::kPaged, false},       {B::kRightToLeft, false}, {B::kSpreads, true},
        {B::kCrop, false},        {B::kTapZones, true},     {B::kAutoNext, true},
        {B::kKeepScreenOn, true}, {B::kAlerts, false},      {B::kCommute, false},
    };
    for (const auto& [setting, expected] : switches)
        EXPECT_EQ(B::value(setting), expected) << setting.key;
    EXPECT_EQ(B::value(B::kFit), 0);
    EXPECT_EQ(B::value(B::kLook), 0);
    // The level is stored from 0 but shown from 1: a stored 3 reads `4 of 10`.
    EXPECT_EQ(B::value(B::kSpeed), 3);
    EXPECT_EQ(B::speedLabel(B::value(B::kSpeed)), u"Auto-scroll speed: 4 of 10"_s);
    EXPECT_EQ(B::theme(), u"dark"_s);
    EXPECT_EQ(B::lookTitles().value(0), u"Original"_s);
    // Ten titles make 0 to 9 the valid choices, which is why 9 is kept and 10 falls back in the
    // test of bad values.
    EXPECT_EQ(B::lookTitles().size(), 10);
    EXPECT_EQ(B::fitTitles(), (QStringList{u"Whole page"_s, u"Width"_s, u"Height"_s}));
    EXPECT_EQ(B::themeTitles(), (QStringList{u"Dark"_s, u"Light"_s, u"Match the system"_s}));
}

TEST_F(BoundSettingsTest, TheReaderReadsTheSameKeysWithTheSameDefaults) {
    // Compares the characters, not the pointers: both sides declare their own constant. With two
    // different keys, a switch in the settings would change nothing in the reader.
    EXPECT_STREQ(B::kSpreads.key, ReaderSettings::kSpreads);
    EXPECT_STREQ(B::kCrop.key, ReaderSettings::kCrop);
    EXPECT_STREQ(B::kTapZones.key, ReaderSettings::kTapZones);
    EXPECT_STREQ(B::kAutoNext.key, ReaderSettings::kAutoNext);
    EXPECT_STREQ(B::kKeepScreenOn.key, ReaderSettings::kKeepScreenOn);
    EXPECT_STREQ(B::kFit.key, ReaderSettings::kFit);
    EXPECT_STREQ(B::kLook.key, ReaderSettings::kFilter);
    EXPECT_STREQ(B::kSpeed.key, ReaderSettings::kScrollLevel);
    EXPECT_EQ(ReaderSettings::load().speed, B::value(B::kSpeed));
    EXPECT_EQ(ReaderSettings::autoNext(), B::value(B::kAutoNext));
    EXPECT_EQ(ReaderSettings::keepScreenOn(), B::value(B::kKeepScreenOn));
}

TEST_F(BoundSettingsTest, WrongKindsAndOutOfRangeReadAsTheDefault) {
    // `read` is a function and not a value, because it is called twice for each case, before and
    // after the reload.
    struct Case {
        const char* key;
        QVariant stored;
        std::function<QVariant()> read;
        QVariant expected;
    };
    // These wrap a setting into a reader that returns a QVariant, so switches, choices and the
    // theme fit one table. The setting is captured as a copy, so the reader does not depend on the
    // reference passed in.
    const auto sw = [](const B::Switch& s) { return [s] { return QVariant(B::value(s)); }; };
    const auto ch = [](const B::Choice& c) { return [c] { return QVariant(B::value(c)); }; };
    // A refused value gives the default of its own setting: `banana` reads as true for the tap
    // zones but `yes please` as false for the alerts. QVariant's own toBool() would call both
    // true. For the speed a number must be whole and within range, so 4.0 reads as 4, while 4.5,
    // 12 and `7px` give 3.
    const std::vector<Case> cases{
        {B::kTapZones.key, u"banana"_s, sw(B::kTapZones), true},
        {B::kTapZones.key, u"Tuesday"_s, sw(B::kTapZones), true},
        {B::kTapZones.key, QVariantList{false}, sw(B::kTapZones), true},
        {B::kTapZones.key, u"false"_s, sw(B::kTapZones), false},
        {B::kTapZones.key, u"0"_s, sw(B::kTapZones), false},
        {B::kAlerts.key, u"TRUE"_s, sw(B::kAlerts), true},
        {B::kAlerts.key, 1, sw(B::kAlerts), true},
        {B::kAlerts.key, u"yes please"_s, sw(B::kAlerts), false},
        {B::kSpeed.key, u"fast"_s, ch(B::kSpeed), 3},
        {B::kSpeed.key, u"7px"_s, ch(B::kSpeed), 3},
        {B::kSpeed.key, 12, ch(B::kSpeed), 3},
        {B::kSpeed.key, -1, ch(B::kSpeed), 3},
        {B::kSpeed.key, u" 9 "_s, ch(B::kSpeed), 9},
        {B::kSpeed.key, 4.0, ch(B::kSpeed), 4},
        {B::kSpeed.key, 4.5, ch(B::kSpeed), 3},
        {B::kSpeed.key, true, ch(B::kSpeed), 3},
        {B::kLook.key, 10, ch(B::kLook), 0},
        {B::kLook.key, 9, ch(B::kLook), 9},
        {B::kFit.key, 3, ch(B::kFit), 0},
        {B::kFit.key, 2, ch(B::kFit), 2},
        {B::kThemeKey, u"purple"_s, [] { return QVariant(B::theme()); }, u"dark"_s},
        {B::kThemeKey, 5, [] { return QVariant(B::theme()); }, u"dark"_s},
        {B::kThemeKey, u"system"_s, [] { return QVariant(B::theme()); }, u"system"_s},
    };
    for (const Case& c : cases) {
        // Starts each case from an empty store, so a value from the case before cannot answer for
        // this one.
        QSettings().clear();
        QSettings().setValue(QString::fromLatin1(c.key), c.stored);
        EXPECT_EQ(c.read(), c.expected) << c.key << " stored as " << c.stored.toString().toStdString();
        // The same after a fresh start, where every value comes back as text.
        test::reloadSettingsFromDisk();
        // The list is read only before the reload, since the text form on the disk need not bring
        // it back as a list.
        if (c.stored.typeId() != QMetaType::QVariantList) {
            EXPECT_EQ(c.read(), c.expected) << c.key << " reloaded";
        }
    }
}

TEST_F(BoundSettingsTest, AWriteTellsEveryoneBoundToTheKey) {
    // The spy must exist before the writes, because it records only what is emitted after it was
    // connected.
    QSignalSpy spy(&PrefsWatch::shared(), &PrefsWatch::changed);
    B::set(B::kCrop, true);
    B::set(B::kSpeed, 8);
    B::setTheme(u"light"_s);
    // One notice for each write, in the order of the writes, with the key as its first argument.
    ASSERT_EQ(spy.size(), 3);
    EXPECT_EQ(spy.at(0).at(0).toString(), u"reader_crop"_s);
    EXPECT_EQ(spy.at(1).at(0).toString(), u"scroll_level"_s);
    EXPECT_EQ(spy.at(2).at(0).toString(), u"theme"_s);
    // Reads the file again, so the values below come from the disk and not from memory.
    test::reloadSettingsFromDisk();
    EXPECT_TRUE(B::value(B::kCrop));
    EXPECT_EQ(B::value(B::kSpeed), 8);
    EXPECT_EQ(B::theme(), u"light"_s);
}
