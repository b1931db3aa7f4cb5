// The sound-effect thump: the exact bytes of its WAV data, and playing it
// where there may be no audio device at all.
#include "platform/ThumpSound.h"
#include "../support/TestSupport.h"

#include <QCryptographicHash>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace ludora;

namespace {

quint32 u32(const QByteArray& data, int at) {
    return qFromLittleEndian<quint32>(data.constData() + at);
}
quint16 u16(const QByteArray& data, int at) {
    return qFromLittleEndian<quint16>(data.constData() + at);
}
qint16 sample(const QByteArray& data, int index) {
    return qFromLittleEndian<qint16>(data.constData() + 44 + 2 * qsizetype(index));
}

} // namespace

TEST(ThumpSound, TheWavBytes) {
    const QByteArray wav = makeThumpWav();
    ASSERT_EQ(wav.size(), 44 + 15434);
    EXPECT_EQ(wav.left(4), QByteArray("RIFF"));
    EXPECT_EQ(u32(wav, 4), 15470u);
    EXPECT_EQ(wav.mid(8, 4), QByteArray("WAVE"));
    EXPECT_EQ(wav.mid(12, 4), QByteArray("fmt "));
    EXPECT_EQ(u32(wav, 16), 16u);
    EXPECT_EQ(u16(wav, 20), 1u);
    EXPECT_EQ(u16(wav, 22), 1u);
    EXPECT_EQ(u32(wav, 24), 22050u);
    EXPECT_EQ(u32(wav, 28), 44100u);
    EXPECT_EQ(u16(wav, 32), 2u);
    EXPECT_EQ(u16(wav, 34), 16u);
    EXPECT_EQ(wav.mid(36, 4), QByteArray("data"));
    EXPECT_EQ(u32(wav, 40), 15434u);

    // The samples, worked out apart from this program: the generator from
    // state 7, the 0.08 low pass, the cubic envelope, truncation toward zero.
    const qint16 first[] = {-78, 5181, 9450, 6073, 2894, -1500, -2496, -4343};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(sample(wav, i), first[i]) << i;
    EXPECT_EQ(sample(wav, kThumpSamples - 1), 0);
    EXPECT_EQ(QCryptographicHash::hash(wav, QCryptographicHash::Sha256).toHex(),
              QByteArray("9b4326a2bb6b7445994233e4f42200d42136d83c745d1dd5bc34a8360afb5c17"));
    EXPECT_EQ(makeThumpWav(), wav) << "the same on every call";
}

TEST(ThumpSound, PlaysOrStaysSilentWithoutAFuss) {
    // Offscreen there may be no audio device: then nothing plays, nothing
    // fails, and the next call tries again. With one, a second call restarts
    // the one player.
    playThump();
    const bool ready = thumpPlayerReady();
    playThump();
    test::drainEvents();
    EXPECT_EQ(thumpPlayerReady(), ready);
}
