// Any bytes as a word-list file (up to the first NUL) and as a message after it: the loader reads the
// file on its thread, the matcher answers, and the answer is always a piece of the message.
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ClassroomWindow/Canvas/ChatView/SensityWordUtility.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "chat_words_fuzzer";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    // An object, not a pointer: the folder goes at the run's end (libFuzzer ends it with exit()).
    static QTemporaryDir dir;
    (void)app;
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const int split = input.indexOf('\0');
    const QByteArray list = split < 0 ? input : input.left(split);
    const QString text = QString::fromUtf8(split < 0 ? input : input.mid(split + 1));

    const QString path = dir.filePath(QStringLiteral("list.txt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    file.write(list);
    file.close();

    Lyn::SensityWordUtility utility;
    utility.setListPath(path);
    utility.LoadSensityWordFile();
    utility.wait();
    const QString hit = utility.ContainSensityWord(text);
    if (!hit.isEmpty() && !text.contains(hit)) std::abort();
    return 0;
}
