#pragma once

#include <QString>
#include <functional>

namespace Lyn {

// What a completed login needs of the session bridge (Lyn::ZoneFrameWrapper and its facade
// Parlo::IZoneFrame), which the login does not own, as replaceable calls named after the calls they
// stand for. The session bridge plugs the real ones in when it exists; tests plug in fakes. Unset,
// there is no facade and the facade calls are skipped. GUI thread only.
class ZoneFrameHooks {
public:
    // The facade switches a login hands on, as Parlo::IZoneFrame names them.
    class ZoneFrame {
    public:
        virtual ~ZoneFrame();
        virtual void set_face_beauty_enabled(bool enabled) = 0;
        virtual void set_face_mirror_enabled(bool enabled) = 0;
    };

    // Lyn::ZoneFrameWrapper::GetInstance()->Init(path): creates the facade unless one exists; true
    // when this call created it.
    static std::function<bool(const QString& path)> Init;
    // Lyn::ZoneFrameWrapper::GetInstance()->GetZoneFrameInterface(): the facade, null when none exists.
    static std::function<ZoneFrame*()> GetZoneFrameInterface;

    static bool callInit(const QString& path);
    static ZoneFrame* callGetZoneFrameInterface();
    // Back to the unset state (tests).
    static void reset();
};

}  // namespace Lyn
