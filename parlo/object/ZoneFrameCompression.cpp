// The compression of chat texts and key-value values, live and in the replay (which needs nothing else of
// the facade).
#include <zstd.h>
#include <zstd_errors.h>

#include "ZoneFrame.h"
#include "parlo/SdkLog.h"

namespace Parlo {

bool WBZoneFrame::compress(const unsigned char* data, int len, std::vector<uint8_t>& out) {
    if (len <= 0 || !data) return false;
    // Sized for the worst case, so compression cannot fail for lack of room; the buffer is cut to
    // the real length afterwards.
    out.resize(ZSTD_compressBound(size_t(len)));
    size_t n = ZSTD_compress(out.data(), out.size(), data, size_t(len), ZSTD_maxCLevel());
    if (ZSTD_isError(n)) return false;
    out.resize(n);
    return true;
}

// Unpacks one frame and succeeds only if it yields exactly the size its header declares. That size
// is checked against limit before memory is reserved, so a small input cannot demand a huge
// buffer: with a limit of 1000, a declared 5000 is refused unread.
bool WBZoneFrame::decompress(const uint8_t* data, size_t len, size_t limit, std::vector<uint8_t>& out) {
    if (!data || len == 0) return false;
    unsigned long long size = ZSTD_getFrameContentSize(data, len);
    size_t error = 0;
    // Empty content is refused without a log line.
    if (size == 0) return false;
    if (size == ZSTD_CONTENTSIZE_ERROR)
        error = size_t(-ZSTD_error_prefix_unknown);
    else if (size == ZSTD_CONTENTSIZE_UNKNOWN)
        error = size_t(-ZSTD_error_frameParameter_unsupported);
    else if (size > limit)
        error = size_t(-ZSTD_error_dstSize_tooSmall);
    if (error == 0) {
        out.resize(size_t(size));
        size_t n = ZSTD_decompress(out.data(), out.size(), data, len);
        if (!ZSTD_isError(n) && n == out.size()) return true;
        error = ZSTD_isError(n) ? n : size_t(-ZSTD_error_corruption_detected);
    }
    Error("zstd_decompress: failed, len=%d, ret=%u, detail=%s", int(len), unsigned(ZSTD_getErrorCode(error)),
          ZSTD_getErrorName(error));
    out.clear();
    return false;
}

}  // namespace Parlo
