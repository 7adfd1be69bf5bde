#include "Common/core/PFileType.h"

#include <gtest/gtest.h>

TEST(PFileTypeTest, ClassifiesByTheLastExtensionInAnyCase) {
    struct Case {
        QString name;
        PFileType::Kind kind;
    };
    const Case cases[] = {
        {QStringLiteral("Lecture.PPTX"), PFileType::Presentation},
        {QStringLiteral("clip.MOV"), PFileType::Video},
        {QStringLiteral("song.OGA"), PFileType::Audio},
        {QStringLiteral("notes.bs"), PFileType::Board},
        {QStringLiteral("course.zip"), PFileType::Presentation},
        {QStringLiteral("a.ogg"), PFileType::Video},
        {QStringLiteral("第一课 课件.PDF"), PFileType::Pdf},
        {QStringLiteral("照片.JPeG"), PFileType::Picture},
        {QStringLiteral("讲义.Docx"), PFileType::Document},
        {QStringLiteral("/home/老师/资料/首页.HTML"), PFileType::Html},
        {QStringLiteral("录音.v1.Opus"), PFileType::Audio},
        {QStringLiteral("archive.tar.gz"), PFileType::None},
        {QStringLiteral("page.htm"), PFileType::None},
        {QStringLiteral("anim.GIF"), PFileType::None},
        {QStringLiteral("表格.xls"), PFileType::None},
        {QStringLiteral("name."), PFileType::None},
        {QStringLiteral("说明"), PFileType::None},
        {QString(), PFileType::None},
    };
    for (const Case& c : cases) EXPECT_EQ(PFileType::kindOfFile(c.name), c.kind) << c.name.toStdString();
    EXPECT_EQ(PFileType::kindOfSuffix(QStringLiteral("MP4")), PFileType::Video);
    EXPECT_EQ(PFileType::kindOfSuffix(QString()), PFileType::None);
}

TEST(PFileTypeTest, SetsAreDisjointAndLowerCase) {
    const QSet<QString>* sets[] = {&pictureSuffixSet, &audioSuffixSet, &videoSuffixSet, &pptSuffixSet,
                                   &docSuffixSet,     &pdfSuffixSet,   &htmlSuffixSet,  &boardSuffixSet};
    int total = 0;
    QSet<QString> all;
    for (const QSet<QString>* set : sets) {
        total += set->size();
        for (const QString& suffix : *set) EXPECT_EQ(suffix, suffix.toLower());
        all.unite(*set);
    }
    EXPECT_EQ(all.size(), total);
    EXPECT_EQ(total, 4 + 8 + 18 + 4 + 2 + 1 + 1 + 1);
}
