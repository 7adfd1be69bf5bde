#include "ClassroomWindow/Board/Object/Dynamic/Picture/BoardImageBound.h"

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QImageReader>

namespace Lyn {

namespace {

// Markers read before giving up on finding the first scan (APPn and ICC pieces come first; a file has a
// few dozen at most).
constexpr int kMaxMarkers = 512;

constexpr int kSoi = 0xD8;
constexpr int kEoi = 0xD9;
constexpr int kSos = 0xDA;
constexpr int kSof0 = 0xC0;  // baseline
constexpr int kSof1 = 0xC1;  // extended sequential, Huffman coded
constexpr int kDht = 0xC4;
constexpr int kJpg = 0xC8;
constexpr int kDac = 0xCC;
constexpr int kTem = 0x01;
constexpr int kRst0 = 0xD0;
constexpr int kRst7 = 0xD7;

bool readByte(QIODevice* device, int* value) {
    char c = 0;
    if (!device->getChar(&c)) return false;
    *value = static_cast<uchar>(c);
    return true;
}

bool isFrameHeader(int marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != kDht && marker != kJpg && marker != kDac;
}

}  // namespace

bool BoardImageBound::admitsRead(QImageReader& reader, const QSize& read) {
    const QSize base = reader.size();
    if (admits(base)) return true;
    if (base.width() < 0 || base.height() < 0 || base.width() > kMaxSide || base.height() > kMaxSide) return false;
    // Read whole (or larger): the file's own size is what it costs.
    if (read.width() <= 0 || read.height() <= 0 || (read.width() >= base.width() && read.height() >= base.height())) {
        return false;
    }
    const QByteArray format = reader.format().toLower();
    if (format != "jpeg" && format != "jpg") return false;
    // libjpeg reduces by M/8, the smallest M that keeps the size asked for along the smaller ratio, so in the
    // file's own shape its picture is less than an eighth of the file's size beyond it.
    const QSize reduced(read.width() + base.width() / 8 + 1, read.height() + base.height() / 8 + 1);
    if (!admits(reduced)) return false;
    QFile file(reader.fileName());
    if (!file.open(QIODevice::ReadOnly)) return false;
    return isSingleScanJpeg(&file);
}

bool BoardImageBound::isSingleScanJpeg(QIODevice* device) {
    if (!device) return false;
    int first = 0;
    int second = 0;
    if (!readByte(device, &first) || !readByte(device, &second) || first != 0xFF || second != kSoi) return false;
    int components = 0;
    bool sequential = false;
    for (int count = 0; count < kMaxMarkers; ++count) {
        int marker = 0;
        if (!readByte(device, &marker) || marker != 0xFF) return false;
        // Any number of fill bytes may stand before a marker's code.
        do {
            if (!readByte(device, &marker)) return false;
        } while (marker == 0xFF);
        if (marker == kTem || (marker >= kRst0 && marker <= kRst7)) continue;  // no length
        if (marker == kSoi || marker == kEoi || marker == 0) return false;
        int high = 0;
        int low = 0;
        if (!readByte(device, &high) || !readByte(device, &low)) return false;
        const int length = (high << 8) | low;  // counts its own two bytes
        if (length < 2) return false;
        if (isFrameHeader(marker) || marker == kSos) {
            const QByteArray body = device->read(length - 2);
            if (body.size() != length - 2) return false;
            if (marker == kSos) {
                if (!sequential || body.isEmpty()) return false;
                return static_cast<uchar>(body.at(0)) == components;
            }
            // One frame: precision, height, width, then the number of components.
            if (components != 0 || body.size() < 6) return false;
            sequential = marker == kSof0 || marker == kSof1;
            components = static_cast<uchar>(body.at(5));
            if (components == 0) return false;
            continue;
        }
        if (device->skip(length - 2) != length - 2) return false;
    }
    return false;
}

}  // namespace Lyn
