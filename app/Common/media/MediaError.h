#pragma once

#include <QMetaType>
#include <QString>

namespace Lyn {

// What went wrong with a media source, as a value: a code the callers branch on and a text for the log
// (FFmpeg's own wording where FFmpeg gave one). A default-constructed error is "no error".
class MediaError {
public:
    enum Code : int {
        NoError = 0,
        OpenFailed = 1,       // the source could not be opened or is not a media file we can read
        ProtocolRefused = 2,  // the source's protocol is not one a player may open
        StreamNotFound = 3,   // no audio or video stream in the source
        CodecNotFound = 4,    // a stream whose codec this build cannot decode
        CodecOpenFailed = 5,  // the decoder refused the stream's parameters
        SizeUnsupported = 6,  // a picture wider or higher than kMaxPictureSide
        DecodeFailed = 7,     // the decoder gave up on the data
        ReadFailed = 8,       // reading a local source failed
        Stalled = 9,          // a stream ran dry or did not answer within the interrupt time-out
        OutputFailed = 10,    // the audio output could not be opened (the player goes on with a wall clock)
    };

    // Largest picture side the player decodes; larger streams are refused before any frame is made.
    static constexpr int kMaxPictureSide = 8192;

    MediaError() = default;
    MediaError(Code code, const QString& text) : m_code(code), m_text(text) {}

    Code error() const { return m_code; }
    QString string() const { return m_text; }
    bool isError() const { return m_code != NoError; }

    // "code=<n>,text=<text>" for log lines.
    QString toLogString() const;
    // The text FFmpeg gives for one of its error numbers.
    static QString ffmpegText(int averror);

    bool operator==(const MediaError& other) const { return m_code == other.m_code && m_text == other.m_text; }

private:
    Code m_code = NoError;
    QString m_text;
};

}  // namespace Lyn

Q_DECLARE_METATYPE(Lyn::MediaError)
