/*
 * Turns a device kind into the matching call on the session facade. The facade is fetched anew for
 * each call and checked for null, so no pointer to it is kept between calls. Names come in through
 * name and text, which current combines, and go out through select as UTF-8 bytes with a length.
 * The only state kept here is the replacement path for the test sound.
 */
#include "Common/Device/DeviceList.h"

#include <cstring>

#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Common/core/PPathManager.h"
#include "parlo/IZoneFrame.h"

namespace Lyn {

Parlo::IZoneFrame* DeviceList::zoneFrame() { return ZoneFrameWrapper::GetInstance()->GetZoneFrameInterface(); }

int DeviceList::count(Kind kind) {
    Parlo::IZoneFrame* frame = zoneFrame();
    if (!frame) return -1;
    switch (kind) {
        case Microphone:
            return frame->get_audio_in_dev_count();
        case Speaker:
            return frame->get_audio_out_dev_count();
        case Camera:
            return frame->get_video_dev_count();
    }
    // Reached only by a value outside the three kinds. Without a default label, compilers that
    // check enum switches can report a kind added later.
    return -1;
}

int DeviceList::name(Kind kind, int index, char* buffer) {
    // Zeroed before the facade is checked, so the buffer reads as an empty name when there is no
    // facade. It must really hold kNameBytes.
    std::memset(buffer, 0, kNameBytes);
    Parlo::IZoneFrame* frame = zoneFrame();
    if (!frame) return -1;
    switch (kind) {
        case Microphone:
            return frame->get_audio_in_dev_name(index, buffer);
        case Speaker:
            return frame->get_audio_out_dev_name(index, buffer);
        case Camera:
            return frame->get_video_dev_name(index, buffer);
    }
    return -1;
}

int DeviceList::select(Kind kind, const QString& name) {
    const QByteArray bytes = name.toUtf8();
    // The length counts bytes, not characters: "Größe" has 5 characters but 7 bytes.
    return select(kind, bytes.constData(), static_cast<unsigned>(bytes.size()));
}

int DeviceList::select(Kind kind, const char* name, unsigned length) {
    Parlo::IZoneFrame* frame = zoneFrame();
    if (!frame) return -1;
    switch (kind) {
        case Microphone:
            return frame->set_audio_in_device(name, length);
        case Speaker:
            return frame->set_audio_ou_device(name, length);
        case Camera:
            return frame->set_video_device(name, length);
    }
    return -1;
}

int DeviceList::volume(Kind kind) {
    Parlo::IZoneFrame* frame = zoneFrame();
    if (!frame || kind == Camera) return -1;
    return kind == Microphone ? frame->get_mic_volume() : frame->get_speaker_volume();
}

void DeviceList::setVolume(Kind kind, int volume) {
    Parlo::IZoneFrame* frame = zoneFrame();
    // Negative values stop here, since the cast would turn -1 into 4294967295 with a 32-bit
    // unsigned.
    if (!frame || kind == Camera || volume < 0) return;
    const auto value = static_cast<unsigned>(volume);
    if (kind == Microphone) {
        frame->set_mic_volume(value);
    } else {
        frame->set_speaker_volume(value);
    }
}

int DeviceList::level(Kind kind) {
    Parlo::IZoneFrame* frame = zoneFrame();
    // Answers 0 instead of -1, so a level meter simply shows silence.
    if (!frame || kind == Camera) return 0;
    return kind == Microphone ? frame->get_in_audio_level() : frame->get_out_audio_level();
}

int DeviceList::startTest(Kind kind) {
    Parlo::IZoneFrame* frame = zoneFrame();
    if (!frame || kind == Camera) return -1;
    // The microphone test plays the captured sound back, so the user hears the microphone.
    if (kind == Microphone) return frame->start_detect_mic(true);
    // Owns the bytes behind the pointer passed below, which is valid only until this function
    // returns.
    const QByteArray path = testSoundPath().toUtf8();
    return frame->start_detect_speaker(path.constData());
}

void DeviceList::stopTest(Kind kind) {
    Parlo::IZoneFrame* frame = zoneFrame();
    if (!frame || kind == Camera) return;
    if (kind == Microphone) {
        frame->stop_detect_mic();
    } else {
        frame->stop_detect_speaker();
    }
}

namespace {

QString& givenTestSound() {
    // Created on first use, so it does not depend on the order in which static objects are
    // initialised.
    static QString path;
    return path;
}

}  // namespace

QString DeviceList::testSoundPath() {
    if (!givenTestSound().isEmpty()) return givenTestSound();
    return PPathManager::getInstance()->getResourceDir() + QStringLiteral("/Assets/Sound/Test.wav");
}

void DeviceList::setTestSoundPath(const QString& path) { givenTestSound() = path; }

QString DeviceList::current(Kind kind) {
    char buffer[kNameBytes];
    if (name(kind, -1, buffer) != 0) return QString();
    return text(buffer);
}

QString DeviceList::text(const char* buffer) {
    const void* zero = std::memchr(buffer, 0, kNameBytes);
    // "Mic" gives length 3; 128 bytes without a zero give 128. memchr never looks past the buffer,
    // as strlen could, and a character cut off at the end decodes to a replacement character.
    const int length = zero ? static_cast<int>(static_cast<const char*>(zero) - buffer) : kNameBytes;
    return QString::fromUtf8(buffer, length);
}

}  // namespace Lyn
