/*
 * Maps element types to names and byte sizes, and turns a tensor's dims and type into the zeroed,
 * float-backed storage that kernels read and write.
 */
#include "lite/LiteTensor.h"

namespace Lyn {
namespace Plugin {
namespace Lite {

const char* TensorTypeName(TensorType type) {
    switch (type) {
        case TensorType::UInt8:
            return "uint8";
        case TensorType::Float32:
            return "float32";
        case TensorType::NoType:
            break;
    }
    return "none";
}

TensorType TensorTypeFromName(const std::string& name) {
    if (name == "uint8") {
        return TensorType::UInt8;
    }
    if (name == "float32") {
        return TensorType::Float32;
    }
    return TensorType::NoType;
}

std::size_t TensorTypeSize(TensorType type) {
    switch (type) {
        case TensorType::UInt8:
            return 1;
        case TensorType::Float32:
            return sizeof(float);
        case TensorType::NoType:
            break;
    }
    return 0;
}

std::size_t Tensor::ElementCount() const {
    // No dims means no elements here, rather than a scalar of one.
    if (dims.empty()) {
        return 0;
    }
    std::size_t count = 1;
    for (int d : dims) {
        count *= d > 0 ? static_cast<std::size_t>(d) : 0;
    }
    return count;
}

void Tensor::Allocate() {
    const std::size_t bytes = ByteCount();
    // Rounds up to whole floats so a byte tensor's tail fits: five uint8 elements take (5 + 3) / 4
    // = 2 floats.
    m_storage.assign((bytes + sizeof(float) - 1) / sizeof(float), 0.0f);
}

}  // namespace Lite
}  // namespace Plugin
}  // namespace Lyn
