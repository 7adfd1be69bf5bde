#pragma once

#include <QSize>
#include <QtGlobal>

namespace Lyn {

// What decoding a picture from a room may cost every member: board pictures and video covers are named by
// whoever places a file on the service's host, and a small, highly compressible file can claim any size.
// Qt decodes PNG (and progressive JPEG) whole before it scales, so the file's own size is what decoding
// takes, at four bytes a pixel; only the header is read to learn it.
class BoardImageBound {
public:
    // No side longer than this is decoded.
    static constexpr int kMaxSide = 20000;
    // Nor more pixels than this (256 MiB decoded).
    static constexpr qint64 kMaxPixels = 8192LL * 8192;

    // A picture of this size (as its header gives it) may be decoded; an unknown size (negative) may not.
    static bool admits(const QSize& size) {
        if (size.width() < 0 || size.height() < 0) return false;
        if (size.width() > kMaxSide || size.height() > kMaxSide) return false;
        return static_cast<qint64>(size.width()) * size.height() <= kMaxPixels;
    }
};

}  // namespace Lyn
