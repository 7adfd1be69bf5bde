#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Parlo {
class IZoneFrame;
}

namespace Lyn {

// The session facade's device tables as the pickers and the test pages read them: counts, names and the
// switch of one kind of device. Names cross the facade as UTF-8 text in a 128-byte buffer the caller
// zeroes; the facade may fill every byte without a terminator, so a name is read up to the first zero
// or the 128th byte. GUI thread only; every call answers "nothing" while the facade does not exist.
class DeviceList {
public:
    enum Kind : int { Microphone = 0, Speaker = 1, Camera = 2 };
    static constexpr int kNameBytes = 128;

    // The facade of the session bridge, or null before it is created.
    static Parlo::IZoneFrame* zoneFrame();

    // The count the facade reports (below 1 when it has none, -1 without facade or video input).
    static int count(Kind kind);
    // Fills `buffer` (kNameBytes, zeroed first) with the name at `index` (-1: the device in use); the
    // facade's answer, non-zero when that index has no device or there is no facade.
    static int name(Kind kind, int index, char* buffer);
    // Switches the facade to `name` (its UTF-8 bytes, no terminator); the facade's answer, -1 without one.
    static int select(Kind kind, const QString& name);
    static int select(Kind kind, const char* name, unsigned length);
    // The name the facade reports as in use; empty when it answers non-zero.
    static QString current(Kind kind);

    // Microphone and speaker only (the camera has none): the volume 0..255 (-1 when it cannot be read),
    // the level 0..100 of the running test, and the test itself (0 when it started).
    static int volume(Kind kind);
    static void setVolume(Kind kind, int volume);
    static int level(Kind kind);
    static int startTest(Kind kind);
    static void stopTest(Kind kind);
    // Where the speaker test sound lies: the resources folder's "Assets/Sound/Test.wav", unless another
    // file was given (tests; empty: the resources folder's again).
    static QString testSoundPath();
    static void setTestSoundPath(const QString& path);

    // The text of a name buffer: UTF-8 up to the first zero byte, never beyond kNameBytes.
    static QString text(const char* buffer);
};

}  // namespace Lyn
