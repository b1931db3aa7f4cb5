// Writes that keep the system's reason, against /dev/full (every write
// fails as on a full disk) and folders that cannot hold a file.
#include "service/DiskWrites.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace ludora;
using namespace Qt::StringLiterals;

// Checks that the disk helpers return the system's errno value, or 0 on success, and that such a
// value becomes the right sentence for the user. The failures are provoked with a device that
// refuses writes and with a plain file used as a folder.
TEST(DiskWrites, KeepTheReasonOfAFailedWrite) {
    QTemporaryDir dir;
    const QString source = dir.path() + u"/source"_s;
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();

    // Opening this device succeeds and only writing to it fails, so the error comes from the write
    // itself.
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    EXPECT_EQ(writeAllTo(full, "abc", 3), ENOSPC);
    ::close(full);

    // A file where a folder should be.
    EXPECT_EQ(writeFileReplacing(source + u"/inside"_s, "x"), ENOTDIR);
    EXPECT_EQ(makeFolder(source + u"/sub"_s), ENOTDIR);

    // And when all goes well, the bytes and no temporary file.
    const QString target = dir.path() + u"/a/b/target"_s;
    // The folders a and b do not exist yet, so the write has to create them.
    EXPECT_EQ(writeFileReplacing(target, "first"), 0);
    EXPECT_EQ(writeFileReplacing(target, "second"), 0);
    QFile t(target);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    EXPECT_EQ(t.readAll(), "second");
    // Hidden files are listed too, so a leftover temporary file with a leading dot would show up.
    EXPECT_EQ(QDir(dir.path() + u"/a/b"_s).entryList(QDir::Files | QDir::Hidden), QStringList{u"target"_s});
}

TEST(DiskWrites, MessagesSayWhatHappenedAndWhere) {
    // Used for both places, since the place only picks the wording and the path is inserted as
    // given.
    const QString downloads = u"/home/u/.local/share/Ludora/downloads"_s;
    struct Case {
        int error;
        DiskPlace place;
        QString message;
    } cases[] = {
        {ENOSPC, DiskPlace::Downloads,
         u"The disk is full: Ludora cannot save to its downloads folder ("_s + downloads + u")."_s},
        {EDQUOT, DiskPlace::PictureCache,
         u"The disk is full: Ludora cannot save to its picture cache ("_s + downloads + u")."_s},
        {EROFS, DiskPlace::Downloads,
         u"Ludora cannot write to its downloads folder ("_s + downloads + u")."_s},
        {EACCES, DiskPlace::PictureCache,
         u"Ludora cannot write to its picture cache ("_s + downloads + u")."_s},
        {EIO, DiskPlace::Downloads,
         u"Ludora could not write to its downloads folder ("_s + downloads + u"): "_s + qt_error_string(EIO) +
             u'.'},
    };
    // A full disk and a used-up quota share one sentence, as do a read-only disk and denied
    // access. Another error, here EIO, has the system's own text added.
    for (const Case& c : cases)
        EXPECT_EQ(diskWriteMessage(c.error, c.place, downloads), c.message) << c.error;
}
