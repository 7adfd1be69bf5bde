/*
 * Decoder defaults: a stored callback pointer, and codec number 0 unless overridden.
 */
#include "VideoDecoder.h"

namespace Parlo {

void VideoDecoder::SetDecodeDataCb(IVideoDecodeDataCb* cb) { decode_data_cb_ = cb; }

int VideoDecoder::GetCodecType() { return 0; }

}  // namespace Parlo
