#pragma once
// One I420 picture in three separate planes, the record every video component and the main program
// exchange. It has no constructor or destructor of its own: whoever fills a frame owns its planes and
// frees them; a frame handed to a receiver is only borrowed for the duration of the call.
#include <cstdint>

namespace Parlo {

struct VideoFrame {
    uint8_t* data_y = nullptr;
    uint8_t* data_u = nullptr;
    uint8_t* data_v = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
    int32_t stride_y = 0;  // luma plane: stride_y x height bytes
    int32_t stride_u = 0;  // chroma planes: stride x ((height + 1) / 2) bytes
    int32_t stride_v = 0;
    uint64_t reserved = 0;
};

}  // namespace Parlo
