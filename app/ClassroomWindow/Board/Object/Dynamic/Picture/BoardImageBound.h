#pragma once

#include <QSize>
#include <QtGlobal>

class QIODevice;
class QImageReader;

namespace Lyn {

// What decoding a picture from a room may cost every member: board pictures and video covers are named by
// whoever places a file on the service's host, and a small, highly compressible file can claim any size.
// Qt decodes PNG (and progressive JPEG) whole before it scales, so the file's own size is what decoding
// takes, at four bytes a pixel; only the header is read to learn it. A JPEG of one sequential scan is the
// exception: libjpeg reduces it by up to eight in its DCT as it reads, so a reader asked for a smaller size
// never holds the whole picture.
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

    // Whether the reader's picture may be decoded at `read`, the reader's scaled size (its own size when it
    // is read whole): a picture the bound admits always; a larger one only when it is a single-scan JPEG
    // read smaller, whose reduced picture the bound admits. libjpeg reduces by M/8, M taken from the smaller
    // of the two ratios, so read in the file's own shape (a board picture) the reduced picture is at most
    // `read` plus an eighth of the file's size, the estimate used. Read in another shape (a cover's card) it
    // can come out larger on its other side; a file the bound refuses has both sides of at least 3,355
    // pixels, so for the card it still reduces to about 12 MP at most. Reads headers only.
    static bool admitsRead(QImageReader& reader, const QSize& read);

    // The device holds, from its current position, a JPEG whose frame is sequential (baseline or extended,
    // Huffman coded) and whose first scan carries every component: its decoder keeps no buffer of the
    // whole picture. Reads up to the first scan's header.
    static bool isSingleScanJpeg(QIODevice* device);
};

}  // namespace Lyn
