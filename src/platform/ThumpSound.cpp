/*
 * Synthesises a short noise burst as a WAV in memory and plays it through one audio sink that is
 * kept and reused. makeThumpWav() writes header and samples; makePlayer() cuts the header off
 * again, because the sink takes raw samples, and playThump() rewinds the buffer for each play.
 */
#include "platform/ThumpSound.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <memory>

namespace ludora {

namespace {

void put16(QByteArray& out, quint16 v) {
    char bytes[2];
    qToLittleEndian(v, bytes);
    out.append(bytes, 2);
}

void put32(QByteArray& out, quint32 v) {
    char bytes[4];
    qToLittleEndian(v, bytes);
    out.append(bytes, 4);
}

constexpr int kHeaderBytes = 44;

// The player outlives every window: it is kept for the life of the process
// and never torn down after the application object.
struct ThumpPlayer {
    QByteArray pcm;
    QBuffer buffer;
    std::unique_ptr<QAudioSink> sink;
};

ThumpPlayer* player = nullptr;

ThumpPlayer* makePlayer() {
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return nullptr;
    QAudioFormat format;
    format.setSampleRate(kThumpRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format))
        return nullptr;
    auto* made = new ThumpPlayer;
    made->pcm = makeThumpWav().mid(kHeaderBytes);
    made->buffer.setData(made->pcm);
    made->sink = std::make_unique<QAudioSink>(device, format);
    made->sink->setVolume(0.8);
    return made;
}

} // namespace

QByteArray makeThumpWav() {
    const quint32 dataBytes = kThumpSamples * 2;
    QByteArray out;
    out.reserve(kHeaderBytes + int(dataBytes));
    out.append("RIFF", 4);
    // Counts what follows this field: 36 header bytes and 7717 * 2 = 15434 sample bytes give
    // 15470.
    put32(out, 36 + dataBytes);
    out.append("WAVE", 4);
    out.append("fmt ", 4);
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, kThumpRate);
    put32(out, kThumpRate * 2);
    put16(out, 2);
    put16(out, 16);
    out.append("data", 4);
    put32(out, dataBytes);

    // The fixed start value makes the samples the same on every call; the unsigned arithmetic
    // below wraps at 64 bits.
    quint64 state = 7;
    double filtered = 0;
    for (int i = 0; i < kThumpSamples; ++i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The top 53 bits fit a double exactly and give a value from 0 to just under 1.
        const double uniform = double(state >> 11) * 0x1.0p-53;
        const double noise = 2 * uniform - 1;
        filtered += (noise - filtered) * 0.08;
        // Falls from 1 to nearly 0; halfway through it is about 0.125.
        const double envelope = std::pow(1 - double(i) / kThumpSamples, 3);
        // Clamped before the cast, since converting an out-of-range double to qint16 is undefined.
        const double v = std::clamp(envelope * (filtered * 32767 * 2.2), -32768.0, 32767.0);
        put16(out, quint16(qint16(std::trunc(v))));
    }
    return out;
}

void playThump() {
    if (!player)
        player = makePlayer();
    if (!player)
        return;
    player->sink->stop();
    // Reopening puts the read position back at 0; the sink is stopped first so that it doesn't
    // read from a closed buffer.
    player->buffer.close();
    player->buffer.open(QIODevice::ReadOnly);
    player->sink->start(&player->buffer);
}

bool thumpPlayerReady() {
    return player != nullptr;
}

} // namespace ludora
