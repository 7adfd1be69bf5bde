#pragma once

#include <QSet>
#include <QString>

// The extension sets that tell what kind of file the program is dealing with, by extension alone.
// Members are lower case without the dot; the sets are disjoint, built before main runs and never
// changed afterwards, so any thread may read them. Ask them through PFileType (which lower-cases
// first) or lower-case the extension yourself before a membership test.
inline const QSet<QString> pictureSuffixSet{QStringLiteral("bmp"), QStringLiteral("png"), QStringLiteral("jpg"),
                                            QStringLiteral("jpeg")};
inline const QSet<QString> audioSuffixSet{QStringLiteral("mp3"),  QStringLiteral("wav"), QStringLiteral("wma"),
                                          QStringLiteral("aac"),  QStringLiteral("flac"), QStringLiteral("m4a"),
                                          QStringLiteral("oga"),  QStringLiteral("opus")};
inline const QSet<QString> videoSuffixSet{
    QStringLiteral("mp4"), QStringLiteral("3gp"),  QStringLiteral("mpg"), QStringLiteral("mpeg"), QStringLiteral("3g2"),
    QStringLiteral("avi"), QStringLiteral("flv"),  QStringLiteral("wmv"), QStringLiteral("h264"), QStringLiteral("m4v"),
    QStringLiteral("mj2"), QStringLiteral("mov"),  QStringLiteral("ogg"), QStringLiteral("ogv"),  QStringLiteral("rm"),
    QStringLiteral("qt"),  QStringLiteral("vob"),  QStringLiteral("webm")};
inline const QSet<QString> pptSuffixSet{QStringLiteral("pptx"), QStringLiteral("ppt"), QStringLiteral("pptm"),
                                        QStringLiteral("zip")};
inline const QSet<QString> docSuffixSet{QStringLiteral("docx"), QStringLiteral("doc")};
inline const QSet<QString> pdfSuffixSet{QStringLiteral("pdf")};
inline const QSet<QString> htmlSuffixSet{QStringLiteral("html")};
inline const QSet<QString> boardSuffixSet{QStringLiteral("bs")};

// The one classification over the sets, shared by local files, cloud files and courseware.
class PFileType {
public:
    enum Kind {
        None = 0,
        Picture,
        Audio,
        Video,
        Presentation,
        Document,
        Pdf,
        Html,
        Board,
    };

    // The kind of an extension (without the dot, any case); None when it is in no set.
    static Kind kindOfSuffix(const QString& suffix);
    // The kind of a file name or path by the part after its last dot (QFileInfo::suffix).
    static Kind kindOfFile(const QString& fileName);
};
