/*
 * Forwards each public call to the private object, which holds the document state and the read
 * schedule; nothing is checked or cached here.
 */
#include "LynPdfReader.h"

#include "LynPdfReaderPrivate.h"

LynPdfReader::LynPdfReader(QObject* parent) : QObject(parent), d(std::make_unique<LynPdfReaderPrivate>(this)) {}

LynPdfReader::~LynPdfReader() {
    // Closes while d still points to the private object, whose own destructor closes once more and
    // then finds nothing left to release.
    d->close();
    d.reset();
}

bool LynPdfReader::open(const QString& filePath) { return d->open(filePath); }

void LynPdfReader::close() { d->close(); }

QImage LynPdfReader::getPagePixmap(int page, const QSize& size, bool isFocus) {
    return d->getPagePixmap(page, size, isFocus);
}

int LynPdfReader::getPageCount() const { return d->getPageCount(); }

QSizeF LynPdfReader::getDefaultPageSize() const { return d->getDefaultPageSize(); }

QSizeF LynPdfReader::getPageSize(int page) const { return d->getPageSize(page); }

bool LynPdfReader::isOpen() const { return d->isOpen(); }

QString LynPdfReader::getFilePath() const { return d->getFilePath(); }

QString LynPdfReader::getVersion() const { return d->getVersion(); }
