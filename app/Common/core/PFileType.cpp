#include "Common/core/PFileType.h"

#include <QFileInfo>

PFileType::Kind PFileType::kindOfSuffix(const QString& suffix) {
    const QString key = suffix.toLower();
    if (key.isEmpty()) return None;
    // The sets are disjoint, so the order of the tests does not change the answer.
    if (pictureSuffixSet.contains(key)) return Picture;
    if (audioSuffixSet.contains(key)) return Audio;
    if (videoSuffixSet.contains(key)) return Video;
    if (pptSuffixSet.contains(key)) return Presentation;
    if (docSuffixSet.contains(key)) return Document;
    if (pdfSuffixSet.contains(key)) return Pdf;
    if (htmlSuffixSet.contains(key)) return Html;
    if (boardSuffixSet.contains(key)) return Board;
    return None;
}

PFileType::Kind PFileType::kindOfFile(const QString& fileName) {
    return kindOfSuffix(QFileInfo(fileName).suffix());
}
