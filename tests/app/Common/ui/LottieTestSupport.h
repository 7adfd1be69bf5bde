/*
 * Supplies the animation tests with input: an ILottie that hands back the frame range and JSON it
 * was built with, a reader for resource files, and a generator of one-square animations. The bytes
 * from either function can go into a FakeLottie or be written to a file that a real view opens.
 * Nothing here is shared between calls.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include "Common/ui/BatchRenderer.h"
#include "Common/ui/ILottie.h"

namespace LottieTest {

// An animator for the render thread alone, without a view.
struct FakeLottie : Lyn::ILottie {
    FakeLottie(int start_frame, int end_frame, QByteArray json)
        : start(start_frame), end(end_frame), content(std::move(json)) {}
    int getEndFrame() const override { return end; }
    int getStartFrame() const override { return start; }
    QByteArray getSourceContent() const override { return content; }
    int start;
    int end;
    QByteArray content;
};

// A path that can't be opened gives an empty array, the same as an empty file.
inline QByteArray readResource(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QByteArray();
    return file.readAll();
}

// A small animation: one square whose opacity rises over the frame range.
inline QByteArray squareAnimation(int ip, int op, int frame_rate, int side = 20) {
    // The layer's op is %5, one past the animation's, so squareAnimation(0, 0, 1000) still has a
    // layer covering frame 0. The square is placed by its centre: side 20 gives 10, which fills
    // the canvas.
    const QString json = QStringLiteral(
        R"({"v":"5.5.2","fr":%1,"ip":%2,"op":%3,"w":%4,"h":%4,"ddd":0,"assets":[],"layers":[
{"ddd":0,"ind":1,"ty":4,"nm":"square","sr":1,"ao":0,"ip":%2,"op":%5,"st":0,"bm":0,
"ks":{"o":{"a":1,"k":[{"t":%2,"s":[10],"e":[100],"i":{"x":[1],"y":[1]},"o":{"x":[0],"y":[0]}},{"t":%3}]},
"r":{"a":0,"k":0},"p":{"a":0,"k":[0,0,0]},"a":{"a":0,"k":[0,0,0]},"s":{"a":0,"k":[100,100,100]}},
"shapes":[{"ty":"gr","nm":"g","it":[
{"ty":"rc","nm":"r","d":1,"s":{"a":0,"k":[%4,%4]},"p":{"a":0,"k":[%6,%6]},"r":{"a":0,"k":0}},
{"ty":"fl","nm":"f","c":{"a":0,"k":[1,0,0,1]},"o":{"a":0,"k":100},"r":1},
{"ty":"tr","p":{"a":0,"k":[0,0]},"a":{"a":0,"k":[0,0]},"s":{"a":0,"k":[100,100]},"r":{"a":0,"k":0},"o":{"a":0,"k":100}}]}]}]})")
                             .arg(frame_rate)
                             .arg(ip)
                             .arg(op)
                             .arg(side)
                             .arg(op + 1)
                             .arg(side / 2.0);
    return json.toUtf8();
}

}  // namespace LottieTest
