/*
 * Turns errors into text: a code and message pair for the log, and FFmpeg's error numbers into its
 * own wording.
 */
#include "Common/media/MediaError.h"

extern "C" {
#include <libavutil/error.h>
}

namespace Lyn {

QString MediaError::toLogString() const {
    return QStringLiteral("code=%1,text=%2").arg(static_cast<int>(m_code)).arg(m_text);
}

QString MediaError::ffmpegText(int averror) {
    char buffer[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(averror, buffer, sizeof(buffer));
    return QString::fromUtf8(buffer);
}

}  // namespace Lyn
