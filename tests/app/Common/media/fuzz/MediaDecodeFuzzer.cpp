// libFuzzer target: the player's open and decode of arbitrary bytes, read from memory as the player reads a
// memory source. Opened as media, every stream it has is decoded for a bounded number of packets; nothing
// may crash, read out of bounds or hand out a picture outside the player's size limit.
#include <QByteArray>
#include <QImage>
#include <cstdint>

extern "C" {
#include <libavcodec/packet.h>
}

#include "Common/Log/RuvLog.h"
#include "Common/media/MediaAudioDecoder.h"
#include "Common/media/MediaInput.h"
#include "Common/media/MediaSource.h"
#include "Common/media/MediaVideoDecoder.h"

namespace {

// Together these bound the work on one input: at most 96 packets are read, and at most 16 results
// taken after each.
constexpr int kMaxPackets = 96;
constexpr int kMaxFramesPerPacket = 16;

void check(bool condition) {
    // A trap stops the process in every build, where an assert would vanish under NDEBUG.
    if (!condition) __builtin_trap();
}

// Takes pictures until the decoder gives something else or 16 have come. Arbitrary bytes may well
// fail to decode, but a failure has to carry an error.
void drainVideo(Lyn::MediaVideoDecoder& decoder) {
    for (int i = 0; i < kMaxFramesPerPacket; ++i) {
        QImage picture;
        qint64 ms = 0;
        Lyn::MediaError error;
        const Lyn::MediaVideoDecoder::Result result = decoder.receive(&picture, &ms, &error);
        if (result != Lyn::MediaVideoDecoder::Result::Frame) {
            if (result == Lyn::MediaVideoDecoder::Result::Failed) check(error.isError());
            return;
        }
        check(!picture.isNull());
        check(picture.width() <= Lyn::MediaError::kMaxPictureSide &&
              picture.height() <= Lyn::MediaError::kMaxPictureSide);
        check(picture.format() == QImage::Format_RGB32);
    }
}

// Any result but samples ends the loop, a failure included; unlike for pictures, its error is not
// checked.
void drainAudio(Lyn::MediaAudioDecoder& decoder) {
    for (int i = 0; i < kMaxFramesPerPacket; ++i) {
        QByteArray samples;
        qint64 ms = 0;
        Lyn::MediaError error;
        const Lyn::MediaAudioDecoder::Result result = decoder.receive(&samples, &ms, &error);
        // Two channels of two bytes make 4 bytes a frame, so 4096 bytes pass and 4098 trap.
        if (result != Lyn::MediaAudioDecoder::Result::Samples) return;
        // Whole sample frames of 16-bit stereo.
        check(samples.size() % 4 == 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A static initializer runs once, so the log is silenced at the first input and stays so for
    // the rest.
    static const bool quiet = [] {
        Ruv::setLogLevel(Ruv::LOG_LEVEL_FATAL + 1);
        return true;
    }();
    (void)quiet;
    Lyn::MediaInput input;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const Lyn::MediaError opened = input.open(Lyn::MediaSource::fromData(bytes));
    // Refusing the bytes is a normal outcome, as long as the error has a text.
    if (opened.isError()) {
        check(!opened.string().isEmpty());
        return 0;
    }
    check(input.audioStreamIndex() >= 0 || input.videoStreamIndex() >= 0);
    Lyn::MediaVideoDecoder video;
    Lyn::MediaAudioDecoder audio;
    // A stream whose decoder does not open is skipped, and its packets are dropped below; the
    // other stream is still decoded.
    const bool hasVideo = input.videoStream() && !video.open(input.videoCopy(), 1).isError();
    const bool hasAudio = input.audioStream() && !audio.open(input.audioCopy(), 48000, 2).isError();
    AVPacket* packet = av_packet_alloc();
    for (int i = 0; i < kMaxPackets; ++i) {
        Lyn::MediaError error;
        if (input.read(packet, &error) != Lyn::MediaInput::ReadStatus::Packet) break;
        if (hasVideo && packet->stream_index == input.videoStreamIndex()) {
            video.send(packet);
            drainVideo(video);
        } else if (hasAudio && packet->stream_index == input.audioStreamIndex()) {
            audio.send(packet);
            drainAudio(audio);
        }
        // The one packet is reused, so its data is released before the next read.
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    if (hasVideo) {
        // The null packet marks the end of the stream, which lets the decoder hand out what it
        // held back for later packets.
        video.send(nullptr);
        drainVideo(video);
    }
    if (hasAudio) {
        audio.send(nullptr);
        drainAudio(audio);
        audio.drainResampler();
    }
    return 0;
}
