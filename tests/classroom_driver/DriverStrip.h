#pragma once
// A driver's camera strip (the program's Lyn::CameraView, wherever the driver holds it).
//
// Commands: strip | page <fwd|back> | wheel <dy>
// Output: STRIP <json> ({"tiles": [the tile JSON of PeerViewTestAccess], "row": [uid or "seat" of each place
// of the strip's row], "seats": [uids of the seats held], "first", "last" (visible indices), "left", "right"
// (page buttons shown), "toolbar" (the rotating-stage toolbar shown), "rotating", "levelPolls" (turns of
// the level poll so far; the tiles' levels are those of the last one)}), OK page, OK wheel;
// video <uid> once a tile first shows its member's picture.
#include <QJsonObject>

#include <functional>

#include "DriverScript.h"

class QObject;
namespace Lyn {
class CameraView;
}

namespace ClassroomDriver {

using StripGetter = std::function<Lyn::CameraView*()>;

// Empty without a strip.
QJsonObject stripState(const Lyn::CameraView* strip, bool toolbarShown);
void addStripCommands(DriverScript& script, StripGetter strip, std::function<bool()> toolbarShown);
// "video <uid>" for each tile of the strip the first time it shows its picture; tiles added to the stage
// later are watched too. Under context's life.
void reportStripVideo(QObject* context, StripGetter strip);

}  // namespace ClassroomDriver
